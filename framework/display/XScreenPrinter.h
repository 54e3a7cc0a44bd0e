// Prints what a layer pane shows (or a part of it) as one page: enlarged by the largest whole
// factor that fits the printable area (scaled down to fit when it is larger than the area),
// centred, and sent in bands.
#pragma once
#include "framework/display/XLayerPane.h"
#include "framework/graphics/XPrinter.h"

class XScreenPrinter : public XPrinter {
 public:
  // `source` null: the pane's whole local rectangle.
  explicit XScreenPrinter(XLayerPane* pane, const XRect* source = nullptr);
  ~XScreenPrinter() override;

  bool DrawPage(XDrawer& drawer, int page) override;
  XRect GetPlacement();
  const XRect& GetSource() const { return source_; }

 private:
  XLayerPane* pane_;  // not owned
  XRect source_;
};
