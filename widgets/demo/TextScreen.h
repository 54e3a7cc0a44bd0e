// The widgets demo's screen, built on the activity bases the way an activity builds its own:
// an SBaseModule named after its archive, an activity pane (SKindaPane) as its main pane, the
// overlay background, and lines of text drawn with the bitmap fonts of its text environment
// into text sprites: left, centred, justified, clipped, and one in the shared font 200012 with
// a colour map. Page Down shows the text-box screen, Tab the dialog screen; Escape quits.
#pragma once
#include "framework/display/XApplication.h"
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SKindaPane.h"

#include <initializer_list>

class CTextFont;
class CTextBuffer;
class CTextSpriteAnimation;

namespace widgetsdemo {

// A line on the standard output with the virtual time: what the demo's test reads.
void Say(const std::string& text);

// A key that leaves a screen for another, and what the demo says when it does.
struct ScreenWay {
  LONG key;  // its virtual-key code
  const char* said;
  ModuleId screen;
};
// The keys a screen leaves on: each of `ways` asks for its screen, Escape quits; answers 1 when
// the key was one of them, else 0.
int LeaveScreenOnKey(const XEvent& event, std::initializer_list<ScreenWay> ways);

class TextScreenPane : public SKindaPane {
 public:
  using SKindaPane::SKindaPane;
  int OnKeyDownUnhandled(XEvent& event) override;
};

class TextScreenModule : public SBaseModule {
 public:
  explicit TextScreenModule(XWindow* window);

  std::string GetName() override { return "WidgetsDemo"; }
  std::unique_ptr<XColors> CreatePalette() override;
  XLayerPane* GetLayerPane(XTopPane* top) override;
  void OnOpen() override;
  void OnAfterOpen() override;

 private:
  enum class Align { kLeft, kCentre, kJustify };
  // A text sprite of one line's height from left to right at top, with the text drawn into it
  // in the font, aligned in the box; colour 0 keeps the font's own ink.
  CTextSpriteAnimation* Line(LONG left, LONG top, LONG right, CTextFont& font, const CTextBuffer& text, Align align,
                             BYTE colour);
};

// The demo's application: the factory of its module, the archives in D:\Data, and the
// resource manager's messages on the standard error stream too.
class WidgetsDemoApp : public XApplication {
 public:
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override;
  void InitPaths() override;
  int Alert(const XString& text) override;
};

}  // namespace widgetsdemo
