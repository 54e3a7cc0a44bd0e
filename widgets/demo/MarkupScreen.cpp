/*
 * Builds a screen of text boxes that the module owns in one list, and prints where the objects
 * inside their texts were drawn. OnOpen installs the reader before it makes a box, then adds the
 * title, the four framed boxes, the status line and the help in that order; OnAfterOpen finds the
 * framed ones by their place in the list. A link's command arrives at the pane, which passes it to
 * the module to be counted and shown in the status line. OnClose drops the boxes, after which the
 * status line must not be touched.
 */
#include "widgets/demo/MarkupScreen.h"

#include "framework/display/XEvent.h"
#include "framework/display/XTopPane.h"
#include "framework/resources/XColors.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/demo/DemoIds.h"
#include "widgets/demo/TextScreen.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextColorMap.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/EmbedRaveraziReader.h"
#include "widgets/text/FourCharCode.h"

#include <string>

namespace widgetsdemo {

namespace {

CTextBuffer Text(LONG id) { return CTextBuffer(id, nullptr, 1); }

// Takes the highest byte first, so 0x73707274 reads "sprt".
std::string TagText(FourCharCode tag) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((tag >> shift) & 0xFF);
  return s;
}

}  // namespace

MarkupScreenPane::MarkupScreenPane(XPane* parent, MarkupScreenModule& module)
    : SKindaPane(parent, XRect(0, 0, 640, 480)), module_(module) {}

int MarkupScreenPane::OnMouseDown(const XEvent& event) {
  Say("press at " + std::to_string(event.where.x) + "," + std::to_string(event.where.y));
  return SKindaPane::OnMouseDown(event);
}

int MarkupScreenPane::OnKeyDownUnhandled(XEvent& event) {
  return LeaveScreenOnKey(event, {{VK_PRIOR, "Page Up: the text-box screen", kBoxScreen},
                                  {VK_NEXT, "Page Down: the controls screen", kControlsScreen}});
}

// Answers 1 for the two link commands, which stop here; other ids go on to the base pane.
int MarkupScreenPane::OnPaneCommand(LONG id, LPARAM data) {
  if (id != kHereCommand && id != kRestCommand) return SKindaPane::OnPaneCommand(id, data);
  module_.LinkPressed(id);
  return 1;
}

MarkupScreenModule::MarkupScreenModule(XWindow* window) : SBaseModule(window, kMarkupScreen) {}

MarkupScreenModule::~MarkupScreenModule() = default;

std::unique_ptr<XColors> MarkupScreenModule::CreatePalette() { return std::make_unique<XColors>(kPalette); }

XLayerPane* MarkupScreenModule::GetLayerPane(XTopPane* top) {
  auto* pane = new MarkupScreenPane(top, *this);
  SetPane(pane);
  return pane;
}

// The list holds pointers, so the reference returned stays good when later boxes make the vector
// grow; it ends when OnClose clears the list.
CTextBox& MarkupScreenModule::Keep(std::unique_ptr<CTextBox> box) {
  boxes_.push_back(std::move(box));
  return *boxes_.back();
}

CTextBox& MarkupScreenModule::Framed(const XRect& frame, LONG textId) {
  // The text rectangle counts from the frame's own corner, not the pane's: with an inset of 4, a
  // frame 200 by 100 gives (4, 4)-(196, 96).
  const XRect inside(kInset, kInset, frame.Width() - kInset, frame.Height() - kInset);
  CTextBox& box = Keep(std::make_unique<CTextBox>(frame, 0, Text(textId), DefaultFontId, CTextBox::kLeft, inside));
  box.SetBackColour(kPaleSky);
  box.SetBorder(kBlueBorder, 1);
  box.Relayout(1, 0);
  return box;
}

void MarkupScreenModule::OnOpen() {
  SBaseModule::OnOpen();
  // The geometry reader reads every text of the module, the text arguments of its objects too.
  GetCurrentTextEnvironment()->SetReader(std::make_unique<EmbedRaveraziReader>());
  GetBackground()->SetOverlay(kOverlay);
  CTextBox& title = Keep(std::make_unique<CTextBox>(XPoint(0, kTitleTop), Text(kMarkupTitleText), kTitleFont));
  CTextColorMap light;
  MakeSolidColorMap(kTitleFont, light, kTitleColour);
  title.SetColorMap(light);
  title.Relayout(1, 0);
  // The title's width is known only after its layout, so it is made at x 0 and moved afterwards: a
  // title 200 wide goes to x 220.
  title.MoveTo(XPoint((640 - title.GetFrame().Width()) / 2, kTitleTop));

  Framed(kPicturesBox, kPicturesText);
  Framed(kFractionsBox, kFractionsText);
  Framed(kFiguresBox, kFiguresText);
  Framed(kLinksBox, kLinksText);
  status_ = &Keep(std::make_unique<CTextBox>(kStatusAt, CTextBuffer()));
  ShowStatus();
  Keep(std::make_unique<CTextBox>(kMarkupHelpAt, Text(kMarkupHelpText)));
}

void MarkupScreenModule::OnAfterOpen() {
  SBaseModule::OnAfterOpen();
  const char* names[] = {"pictures", "fractions", "figures", "links"};
  // Box 0 is the title, so name i belongs to box i + 1; a box added before the framed ones would
  // shift the names.
  for (std::size_t i = 0; i < 4; ++i) ReportObjects(names[i], *boxes_[i + 1]);
  Say("the markup screen is shown: pictures, a box, fractions, figures and links in texts");
}

void MarkupScreenModule::ReportObjects(const char* name, const CTextBox& box) {
  const CTextBuffer& text = box.GetText();
  const XPoint frame = box.GetFrame().TopLeft();
  for (LONG i = 0; i < text.GetLength(); ++i) {
    const EmbedRef* ref = text.FindEmbed(i);
    if (ref == nullptr || ref->GetObject() == nullptr) continue;
    EmbedObj& object = *ref->GetObject();
    // The drawn rectangle counts from the box's corner: an object at (30, 4) in a box at (100, 50)
    // is reported at 130,54.
    const XRect r = ref->GetDrawnRect().OffsetBy(frame);
    // The screen's test picks these lines apart with a regular expression, so the wording, the
    // order of the numbers and the four-character tag have to stay in step with it.
    Say(std::string("object ") + name + " " + TagText(object.GetTag()) + " at " + std::to_string(r.left) + "," +
        std::to_string(r.top) + " size " + std::to_string(r.Width()) + "x" + std::to_string(r.Height()) + " offset " +
        std::to_string(object.GetOffset()));
  }
}

void MarkupScreenModule::LinkPressed(LONG command) {
  if (command == kHereCommand) ++hereCount_;
  if (command == kRestCommand) ++restCount_;
  Say("link command " + std::to_string(command));
  ShowStatus();
}

void MarkupScreenModule::ShowStatus() {
  // There is no status line before OnOpen has made it or after OnClose.
  if (status_ == nullptr) return;
  status_->GetText() = ("Links followed: \"here\" " + std::to_string(hereCount_) + ", the rest of the text " +
                        std::to_string(restCount_) + ".")
                           .c_str();
  status_->Relayout(1, 1);
}

void MarkupScreenModule::OnClose() {
  // Points into the list cleared next, so it is reset first.
  status_ = nullptr;
  boxes_.clear();
  SBaseModule::OnClose();
}

}  // namespace widgetsdemo
