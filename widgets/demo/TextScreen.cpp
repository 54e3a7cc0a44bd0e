/*
 * Draws each line of the text screen once, into a sprite of its own, when the screen opens, and
 * holds what the demo's screens share. A screen hands its unhandled keys to LeaveScreenOnKey,
 * which prints a line and asks the application for another module by its id; CreateModule turns
 * the same ids into module objects. The fonts come from the font list and serve several lines, so
 * Line sets a font's target and colours before it draws and takes them back afterwards.
 */
#include "widgets/demo/TextScreen.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XEvent.h"
#include "framework/display/XTopPane.h"
#include "framework/resources/XColors.h"
#include "platform/base/Clock.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/demo/BoxScreen.h"
#include "widgets/demo/DemoIds.h"
#include "widgets/demo/DialogScreen.h"
#include "widgets/demo/ControlsScreen.h"
#include "widgets/demo/MarkupScreen.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/CTextSpriteAnimation.h"

#include <cstdio>
#include <string>

namespace widgetsdemo {

int TextScreenPane::OnKeyDownUnhandled(XEvent& event) {
  return LeaveScreenOnKey(event, {{VK_NEXT, "Page Down: the text-box screen", kBoxScreen},
                                  {VK_TAB, "Tab: the dialog screen", kDialogScreen}});
}

TextScreenModule::TextScreenModule(XWindow* window) : SBaseModule(window, kTextScreen) {}

std::unique_ptr<XColors> TextScreenModule::CreatePalette() { return std::make_unique<XColors>(kPalette); }

XLayerPane* TextScreenModule::GetLayerPane(XTopPane* top) {
  auto* pane = new TextScreenPane(top, XRect(0, 0, 640, 480));
  SetPane(pane);
  return pane;
}

CTextSpriteAnimation* TextScreenModule::Line(LONG left, LONG top, LONG right, CTextFont& font,
                                             const CTextBuffer& text, Align align, BYTE colour) {
  // The rows above the baseline, the baseline's own row and the rows below it: ascent 11 and
  // descent 3 make 15.
  const LONG height = font.GetLargestAscent() + font.GetLargestDescent() + 1;
  auto* layer = static_cast<XAnimationLayer*>(GetAnimationLayer());
  auto* sprite = new CTextSpriteAnimation(layer, XRect(left, top, right, top + height));
  const LONG width = right - left;
  font.SetTarget(sprite->GetPixelMap(), XPoint(left, top));
  font.DrawingMap().Clear();
  // Every ink index the glyphs use is mapped to the one colour, so the whole glyph comes out in
  // it; with 0 the map stays empty.
  if (colour != 0) {
    for (int i = 0; i < font.GetGlyphColorMap().GetPairCount(); ++i)
      font.DrawingMap().SetMapping(font.GetGlyphColorMap().GetFrom(i), colour);
    font.DrawingMap().SetCount(-1);
  }
  // Counted from the sprite's left edge: a text 200 wide in a line of 640 starts at 220. A text
  // wider than its line gets a negative start when centred, so it loses both ends. Justified text
  // starts at 0 like left-aligned text, as its spacing fills the width.
  const LONG x = align == Align::kCentre ? (width - font.TextWidth(text, 0, text.GetLength())) / 2 : 0;
  // The pen stands on the baseline, so with ascent 11 it goes to row 11 and leaves rows 0 to 10
  // for the glyphs above it.
  font.SetPen(x, font.GetLargestAscent());
  if (align == Align::kJustify) {
    font.DrawJustified(text, 0, text.GetLength(), width);
  } else {
    font.DrawText(text);
  }
  // The next line may use the same font, which must keep neither this line's colour nor a pointer
  // to this sprite's pixels.
  font.DrawingMap().Clear();
  font.SetTarget(nullptr, XPoint());
  sprite->Invalidate(1);
  return sprite;
}

void TextScreenModule::OnOpen() {
  SBaseModule::OnOpen();
  GetBackground()->SetOverlay(kOverlay);
  CTextFontList* fonts = GetCurrentFontList();
  CTextFont& body = *fonts->GetDefaultFont();
  CTextFont& title = *fonts->GetFont(kTitleFont);
  CTextFont& shared = *fonts->GetFont(kSharedFont);
  // The texts are the module's text resources, their markup read by the environment's reader.
  Line(0, kTitleTop, 640, title, CTextBuffer(kTitleText, nullptr, 1), Align::kCentre, kTitleColour);
  Line(kBoxLeft, kLeftTop, kBoxRight, body, CTextBuffer(kLeftText, nullptr, 1), Align::kLeft, 0);
  Line(kBoxLeft, kCentredTop, kBoxRight, body, CTextBuffer(kCentredText, nullptr, 1), Align::kCentre, 0);
  Line(kBoxLeft, kJustifiedTop, kBoxRight, body, CTextBuffer(kJustifiedText, nullptr, 1), Align::kJustify, 0);
  // This sprite ends at kClippedRight instead of the box's right edge; the text is longer, and the
  // sprite's edge cuts it.
  Line(kBoxLeft, kClippedTop, kClippedRight, body, CTextBuffer(kClippedText, nullptr, 1), Align::kLeft, 0);
  Line(kBoxLeft, kLatinTop, kBoxRight, shared, CTextBuffer(kLatinText, nullptr, 1), Align::kLeft, kLatinColour);
}

void TextScreenModule::OnAfterOpen() {
  SBaseModule::OnAfterOpen();
  Say("the text screen is shown: an overlay background and six lines of text in three fonts");
}

void Say(const std::string& text) {
  std::printf("[%6u ms] %s\n", static_cast<unsigned>(timeGetTime()), text.c_str());
  // Flushed line by line, so that output sent to a pipe or a file appears at once and is not lost
  // if the program stops early.
  std::fflush(stdout);
}

int LeaveScreenOnKey(const XEvent& event, std::initializer_list<ScreenWay> ways) {
  XApplication* app = GetApplication();
  for (const ScreenWay& way : ways) {
    // For a key event, where.y holds the virtual-key code. The ways are tried in order before
    // Escape, so a way listed for Escape would win over quitting.
    if (event.where.y != way.key) continue;
    Say(way.said);
    // Without an application the key is still announced and answered with 1, but no screen
    // changes.
    if (app != nullptr) app->RequestModule(way.screen);
    return 1;
  }
  if (event.where.y != VK_ESCAPE) return 0;
  Say("Escape: quitting");
  if (app != nullptr) app->QueryQuit();
  return 1;
}

// Each screen id needs its line here; an id that matches none gives null.
std::unique_ptr<XModule> WidgetsDemoApp::CreateModule(XWindow* window, ModuleId id) {
  if (id == kTextScreen) return std::make_unique<TextScreenModule>(window);
  if (id == kBoxScreen) return std::make_unique<BoxScreenModule>(window);
  if (id == kDialogScreen) return std::make_unique<DialogScreenModule>(window);
  if (id == kMarkupScreen) return std::make_unique<MarkupScreenModule>(window);
  if (id == kControlsScreen) return std::make_unique<ControlsScreenModule>(window);
  return nullptr;
}

void WidgetsDemoApp::InitPaths() { SetAppFolder(XFolderPath(kAppFolder)); }

int WidgetsDemoApp::Alert(const XString& text) {
  // Printed before the base class takes the alert, so the message is on the error stream whatever
  // the base does with it. The demo's tests expect that stream to be empty on a good run, so one
  // alert fails them.
  std::fprintf(stderr, "widgets_demo: %s\n", text.c_str());
  return XApplication::Alert(text);
}

}  // namespace widgetsdemo
