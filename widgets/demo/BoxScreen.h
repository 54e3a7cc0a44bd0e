// The widgets demo's text-box screen: boxes in each layout mode and alignment on the overlay
// background, an editable box that takes the keys (its caret blinking), a box of eight lines
// and the sample button that scrolls it by lines. Page Up goes back to the text screen, Page
// Down shows the markup screen; Escape quits. The demo prints what the editable box holds
// after each key it takes, where its caret went after each press, and where the button
// scrolled to.
#pragma once
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/text/CTextBox.h"

#include <memory>
#include <vector>

namespace widgetsdemo {

class BoxScreenModule;

class BoxScreenPane : public SKindaPane {
 public:
  BoxScreenPane(XPane* parent, BoxScreenModule& module);
  int OnKeyDown(XEvent& event) override;
  int OnMouseDown(const XEvent& event) override;
  int OnKeyDownUnhandled(XEvent& event) override;

 private:
  BoxScreenModule& module_;
  // No box took the key: the screen's own keys.
  bool unhandled_ = false;
};

// The sample button: a fixed frame with a centred label whose press scrolls a box on by one
// line, back to its first line after the last.
class ScrollButton : public CTextBox {
 public:
  ScrollButton(const XRect& frame, const CTextBuffer& label, CTextBox& target);
  int OnMouseDown(const XEvent& event) override;

 private:
  CTextBox& target_;
};

class BoxScreenModule : public SBaseModule {
 public:
  explicit BoxScreenModule(XWindow* window);
  ~BoxScreenModule() override;

  std::string GetName() override { return "WidgetsDemo"; }
  std::unique_ptr<XColors> CreatePalette() override;
  XLayerPane* GetLayerPane(XTopPane* top) override;
  void OnOpen() override;
  void OnAfterOpen() override;
  // The boxes go before the base class closes the layers and the text environment.
  void OnClose() override;

  CTextBox* GetEditBox() const { return edit_; }

 private:
  CTextBox& Keep(std::unique_ptr<CTextBox> box);
  // A fixed frame with a background and a border of one colour, the text inset by kInset.
  CTextBox& Framed(const XRect& frame, const CTextBuffer& text, BYTE justification, BYTE background, BYTE border,
                   SHORT borderWidth, LONG editable = 0);

  std::vector<std::unique_ptr<CTextBox>> boxes_;
  CTextBox* edit_ = nullptr;
};

}  // namespace widgetsdemo
