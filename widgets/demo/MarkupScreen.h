// The widgets demo's markup screen: texts whose markup uses every keyword of the markup
// reader and of the geometry reader (installed as the module's reader): pictures, a text box
// and the animation, 'none' and unknown fields in a line; fractions; segments, rays, lines,
// arcs and square roots; two hyperlinks whose commands the screen counts. Page Up goes back
// to the text-box screen; Escape quits. The demo prints where each object of the texts was
// drawn (its rectangle and offset below the baseline), each press and each link's command.
#pragma once
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/text/CTextBox.h"

#include <memory>
#include <vector>

namespace widgetsdemo {

class MarkupScreenModule;

class MarkupScreenPane : public SKindaPane {
 public:
  MarkupScreenPane(XPane* parent, MarkupScreenModule& module);
  int OnMouseDown(const XEvent& event) override;
  int OnKeyDownUnhandled(XEvent& event) override;
  // The links' commands.
  int OnPaneCommand(LONG id, LPARAM data) override;

 private:
  MarkupScreenModule& module_;
};

class MarkupScreenModule : public SBaseModule {
 public:
  explicit MarkupScreenModule(XWindow* window);
  ~MarkupScreenModule() override;

  std::string GetName() override { return "WidgetsDemo"; }
  std::unique_ptr<XColors> CreatePalette() override;
  XLayerPane* GetLayerPane(XTopPane* top) override;
  void OnOpen() override;
  void OnAfterOpen() override;
  // The boxes (and the objects of their texts) go before the base class closes the layers and
  // the text environment.
  void OnClose() override;

  // A link's command: counted and shown in the status line.
  void LinkPressed(LONG command);

 private:
  CTextBox& Keep(std::unique_ptr<CTextBox> box);
  CTextBox& Framed(const XRect& frame, LONG textId);
  // Every object of the box's text, where it was drawn (pane coordinates).
  static void ReportObjects(const char* name, const CTextBox& box);
  void ShowStatus();

  std::vector<std::unique_ptr<CTextBox>> boxes_;
  CTextBox* status_ = nullptr;
  int hereCount_ = 0;
  int restCount_ = 0;
};

}  // namespace widgetsdemo
