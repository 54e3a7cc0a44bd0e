/*
 * Builds a demo screen of text boxes and reports through Say what keys and clicks do to them. The
 * module makes the boxes in OnOpen, owns them in boxes_ through Keep and drops them in OnClose;
 * edit_ only points at one of them. The pane lets its base class deal with a key or press first,
 * then asks the module for the editable box and reports its caret. ScrollButton scrolls another
 * box that it reaches by reference, so that box must live as long as the button is used.
 */
#include "widgets/demo/BoxScreen.h"

#include "framework/display/XEvent.h"
#include "framework/display/XTopPane.h"
#include "framework/resources/XColors.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/demo/DemoIds.h"
#include "widgets/demo/TextScreen.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextColorMap.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"

#include <string>

namespace widgetsdemo {

namespace {

// The text as one line of output: returns shown as "\r".
std::string Shown(const CTextBuffer& text) {
  std::string out;
  for (LONG i = 0; i < text.GetLength(); ++i) {
    const char c = text.GetText()[i];
    out += c == '\r' ? std::string("\\r") : std::string(1, c);
  }
  return out;
}

CTextBuffer Text(LONG id) { return CTextBuffer(id, nullptr, 1); }

}  // namespace

BoxScreenPane::BoxScreenPane(XPane* parent, BoxScreenModule& module)
    : SKindaPane(parent, XRect(0, 0, 640, 480)), module_(module) {}

int BoxScreenPane::OnKeyDown(XEvent& event) {
  // OnKeyDownUnhandled sets the flag if it is called during the base call, so a key that ends up
  // there, such as Page Down, is not reported as typing.
  unhandled_ = false;
  const int answer = SKindaPane::OnKeyDown(event);
  CTextBox* edit = module_.GetEditBox();
  CTextBoxList* list = GetCurrentFocusList();
  if (answer != 0 && !unhandled_ && edit != nullptr && list != nullptr && list->GetFocused() == edit)
    Say("typed: \"" + Shown(edit->GetText()) + "\" caret " + std::to_string(edit->GetCaret()));
  return answer;
}

int BoxScreenPane::OnMouseDown(const XEvent& event) {
  const int answer = SKindaPane::OnMouseDown(event);
  // Read after the base class has had the press, so the caret reported is the one it left.
  CTextBox* edit = module_.GetEditBox();
  if (edit != nullptr && edit->GetFrame().Contains(event.where))
    Say("pressed the editable box: caret " + std::to_string(edit->GetCaret()));
  return answer;
}

int BoxScreenPane::OnKeyDownUnhandled(XEvent& event) {
  unhandled_ = true;
  return LeaveScreenOnKey(event, {{VK_NEXT, "Page Down: the markup screen", kMarkupScreen},
                                  {VK_PRIOR, "Page Up: the text screen", kTextScreen}});
}

ScrollButton::ScrollButton(const XRect& frame, const CTextBuffer& label, CTextBox& target)
    : CTextBox(frame, 0, label, DefaultFontId, kCentred | kMiddle), target_(target) {
  SetBackColour(kButtonColour);
  CTextColorMap light;
  MakeSolidColorMap(GetFont()->GetId(), light, kTitleColour);
  SetColorMap(light);
  Relayout(1, 0);
}

int ScrollButton::OnMouseDown(const XEvent&) {
  if (target_.ScrollLines(1) == 0) target_.ScrollLines(-target_.GetFirstLine());
  Say("scrolled: first line " + std::to_string(target_.GetFirstLine()));
  target_.UpdatePane();
  return 1;
}

BoxScreenModule::BoxScreenModule(XWindow* window) : SBaseModule(window, kBoxScreen) {}

BoxScreenModule::~BoxScreenModule() = default;

std::unique_ptr<XColors> BoxScreenModule::CreatePalette() { return std::make_unique<XColors>(kPalette); }

XLayerPane* BoxScreenModule::GetLayerPane(XTopPane* top) {
  auto* pane = new BoxScreenPane(top, *this);
  SetPane(pane);
  return pane;
}

// Takes ownership and returns a reference that stays good while more boxes are added, since a
// growing vector moves the pointers and not the boxes. The reference ends with boxes_.clear() in
// OnClose.
CTextBox& BoxScreenModule::Keep(std::unique_ptr<CTextBox> box) {
  boxes_.push_back(std::move(box));
  return *boxes_.back();
}

CTextBox& BoxScreenModule::Framed(const XRect& frame, const CTextBuffer& text, BYTE justification, BYTE background, BYTE border,
                                  SHORT borderWidth, LONG editable) {
  // Measured from the box's own corner, not from the screen's: a frame 200 wide with an inset of 4
  // would give 4 to 196.
  const XRect inside(kInset, kInset, frame.Width() - kInset, frame.Height() - kInset);
  CTextBox& box =
      Keep(std::make_unique<CTextBox>(frame, editable, text, DefaultFontId, justification, inside));
  box.SetBackColour(background);
  box.SetBorder(border, borderWidth);
  box.Relayout(1, 0);
  return box;
}

void BoxScreenModule::OnOpen() {
  SBaseModule::OnOpen();
  GetBackground()->SetOverlay(kOverlay);
  // The title, sized to its text in the bold font and light on the ribbon, then centred.
  CTextBox& title = Keep(std::make_unique<CTextBox>(XPoint(0, kTitleTop), Text(kBoxTitleText), kTitleFont));
  CTextColorMap light;
  MakeSolidColorMap(kTitleFont, light, kTitleColour);
  title.SetColorMap(light);
  title.Relayout(1, 0);
  // Centring has to wait for Relayout, because it needs the final width: a title 200 wide would go
  // to x = 220.
  title.MoveTo(XPoint((640 - title.GetFrame().Width()) / 2, kTitleTop));

  Framed(kLeftTopBox, Text(kLeftTopText), CTextBox::kLeft | CTextBox::kTop, kPaleSky, kBlueBorder, 1);
  Framed(kCentredBox, Text(kCentredText2), CTextBox::kCentred | CTextBox::kMiddle, kPaleSky, kBlueBorder, 1);
  Framed(kRightBottomBox, Text(kRightBottomText), CTextBox::kRight | CTextBox::kBottom, kPaleSky, kBlueBorder, 1);
  Framed(kSpreadBox, Text(kSpreadText), CTextBox::kSpread, kPaleSky, kBlueBorder, 1);
  Framed(kSpreadLinesBox, Text(kSpreadLinesText), CTextBox::kCentred | CTextBox::kSpreadLines, kPaleSky, kBlueBorder, 1);
  CTextBox& wide = Keep(std::make_unique<CTextBox>(kFixedWidthAt, kFixedWidth, Text(kFixedWidthText)));
  wide.SetBackColour(kPaleYellow);
  wide.Relayout(1, 0);
  CTextBox& sized = Keep(std::make_unique<CTextBox>(kSizedAt, Text(kSizedText)));
  sized.SetBackColour(kPaleGreen);
  sized.Relayout(1, 0);
  // This box has to be made before the button below, which takes a reference to it.
  CTextBox& scrolled = Framed(kScrollBox, Text(kScrollText), CTextBox::kLeft | CTextBox::kTop, kPaleSky, kBlueBorder, 1);
  Keep(std::make_unique<ScrollButton>(kScrollButton, Text(kButtonText), scrolled));
  Keep(std::make_unique<CTextBox>(kHelpAt, Text(kHelpText)));
  // The editable box last: it takes the focus, and its caret blinks.
  edit_ = &Framed(kEditBox, CTextBuffer(), CTextBox::kLeft | CTextBox::kTop, kPaleYellow, kOrangeBorder, 2, 1);
}

void BoxScreenModule::OnAfterOpen() {
  SBaseModule::OnAfterOpen();
  Say("the text-box screen is shown: boxes in three modes and seven alignments, a scrolled box, an editable box");
}

void BoxScreenModule::OnClose() {
  // Cleared before the box is destroyed, as the pane's handlers take an edit box that is not null
  // to be usable.
  edit_ = nullptr;
  boxes_.clear();
  SBaseModule::OnClose();
}

}  // namespace widgetsdemo
