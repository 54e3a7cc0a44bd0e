// A pane whose picture is composed by a chain of layers under its pane layer. Its child panes
// are drawn into the top buffer where the layers changed; the window's paint copies the top
// buffer to the screen.
#pragma once
#include "framework/display/XPane.h"
#include "framework/display/XPaneLayer.h"

#include <memory>

class XBufferedLayer;
class XPixelMap;

class XLayerPane : public XPane {
 public:
  static constexpr uint32_t kKind = MakeKind('P', 'i', 'x', 'M');

  XLayerPane(XPane* parent, const XRect& frame);
  // Deletes the pane layer and with it the whole chain, then the pane part.
  ~XLayerPane() override;

  // Hangs the chain whose top is `layer` under the pane layer and damages it whole. The chain
  // that was hung before is unhooked, not deleted.
  virtual void SetLayers(XBufferedLayer* layer);
  XPaneLayer* GetPaneLayer() const { return paneLayer_.get(); }
  XBufferedLayer* GetTopLayer() const { return topLayer_; }
  // The top buffer.
  XPixelMap* GetPixelMap();
  void SetAutoUpdate(bool on) { paneLayer_->SetAutoUpdate(on); }
  bool GetAutoUpdate() const { return paneLayer_->GetAutoUpdate(); }
  // One tick now.
  void TickLayers() { paneLayer_->Fire(); }
  // Every buffered layer damages its whole buffer.
  void InvalidateLayers() { paneLayer_->InvalidateAll(); }

  // Shown and rectangle tests, then DrawSelf, which draws the children into the top buffer.
  void Draw(XDrawer& drawer, const XRect* rect) override { XBasicPane::Draw(drawer, rect); }
  void UpdateNow() override;
  void DrawSelf(XDrawer& drawer, const XRect* rect) override;
  // Damage of the top layer (below: under the pane's own drawing), then the layers' update.
  void Invalidate(const XRect& rect, int below) override;
  int OnMouseDown(const XEvent& event) override;

  // The collected damage (local coordinates) as invalidation of the parent or the window;
  // nothing while the pane is not shown. Answers 1 when it was passed on.
  virtual int PropagateDamage(XRectListDamage& damage);

 private:
  // The children back to front into the drawer, for the pending child damage.
  void DrawChildrenForDamage(XDrawer& drawer);

  std::unique_ptr<XPaneLayer> paneLayer_;
  XBufferedLayer* topLayer_ = nullptr;
};
