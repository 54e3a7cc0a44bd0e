/*
 * Shows a sample modal dialog with shape buttons, a colour menu, a row of stars and a counter, and
 * prints each choice. The module makes the open button and one dialog in OnOpen; a press sends
 * kOpenDialogCommand to the pane, which calls OpenDialog. The same dialog object serves every
 * opening, and nothing here resets its counter in between. While it is open, OnCommand consumes
 * the widgets' commands and leaves the rest, such as OK and Cancel, to the base class. The pane
 * tells of opening and closing and handles the switch to the text screen.
 */
#include "widgets/demo/DialogScreen.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XApplication.h"
#include "framework/display/XEvent.h"
#include "framework/display/XTopPane.h"
#include "framework/resources/XColors.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/demo/DemoIds.h"
#include "widgets/demo/TextScreen.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/kit/SButton.h"
#include "widgets/kit/SDragGroup.h"
#include "widgets/kit/SMenuOwnerButton.h"
#include "widgets/kit/SRadioGroup.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/CTextSpriteAnimation.h"

#include <array>
#include <string>

namespace widgetsdemo {

namespace {

// Indexed by command id minus kShapeCommand, so the order must follow Shape(0) to Shape(2).
const char* const kShapeNames[] = {"circle", "square", "triangle"};
// Indexed by the chooser's index, so the order must follow the menu's items.
const char* const kColourNames[] = {"red", "green", "blue"};

constexpr BYTE kTitleInk = 245;  // the lightest grey, on the title band
// Zero makes DrawText skip its colour mapping, so palette index 0 can't be asked for as a colour.
constexpr BYTE kCountInk = 0;    // the font's own ink

// The description records of the dialog's widgets, in dialog coordinates (the menu's in its own).
constexpr SButtonSpec kOk{SModalDialog::kOkCommand, win::kOkUp, win::kOkDown, kOkX, kButtonsY, win::kOkDisabled};
constexpr SButtonSpec kCancel{SModalDialog::kCancelCommand, win::kCancelUp, win::kCancelDown, kCancelX, kButtonsY,
                              win::kCancelDisabled};
constexpr SButtonSpec kMinus{kMinusCommand, win::kMinusUp, win::kMinusDown, kMinusX, kCounterY, win::kMinusDisabled};
constexpr SButtonSpec kPlus{kPlusCommand, win::kPlusUp, win::kPlusDown, kPlusX, kCounterY, win::kPlusDisabled};

// The pictures go in as on up, off up, off down, on down, which is not their order in the archive.
// Shape(1) has command 932211, pictures 200136, 200134, 200135 and 200137, and its left edge at 24
// + 50 = 74.
constexpr SToggleSpec Shape(int s) {
  return SToggleSpec{kShapeCommand + s,         0,
                     win::kShapes + 4 * s + 2,  win::kShapes + 4 * s,
                     win::kShapes + 4 * s + 1,  win::kShapes + 4 * s + 3,
                     kShapeLeft + s * kShapeStep, kShapeTop,
                     win::kShapeDisabled};
}
constexpr std::array<SToggleSpec, 3> kShapeSpecs{Shape(0), Shape(1), Shape(2)};

// All stars share one set of pictures; only the command and the left edge differ. Star(4) has
// command 932234 and stands at 24 + 4 * 40 = 184.
constexpr SToggleSpec Star(int i) {
  return SToggleSpec{kStarCommand + i, 0, win::kStarOnUp, win::kStarOffUp, win::kStarOffDown, win::kStarOnDown,
                     kStarLeft + i * kStarStep, kStarTop, win::kStarDisabled};
}
constexpr std::array<SToggleSpec, kStarCount> kStarSpecs{Star(0), Star(1), Star(2), Star(3), Star(4)};

// Only the state that is off and up shows the plain picture; the other three use the lit one.
// Item(2) has command 932222, pictures 200164 plain and 200165 lit, and its top at 3 + 48 = 51
// inside the menu.
constexpr SToggleSpec Item(int c) {
  return SToggleSpec{kColourCommand + c, 0, win::kItems + 2 * c + 1, win::kItems + 2 * c, win::kItems + 2 * c + 1,
                     win::kItems + 2 * c + 1, 3, 3 + 24 * c, 0};
}
constexpr std::array<SToggleSpec, 3> kItemSpecs{Item(0), Item(1), Item(2)};
// The menu's place is set when the dialog opens (below the chooser).
constexpr SMenuSpec kColourMenu{0, 0, 3, kItemSpecs.data(), win::kMenuPanel};
// One chooser picture for each colour, in the order of the menu's items: green is 200172 raised
// and 200173 sunk. The chooser's record takes the pressed table before the normal one.
constexpr std::array<LONG, 3> kNormal{win::kChoosers, win::kChoosers + 2, win::kChoosers + 4};
constexpr std::array<LONG, 3> kPressed{win::kChoosers + 1, win::kChoosers + 3, win::kChoosers + 5};
constexpr SMenuStateSpec kChooser{0, 0, kChooserX, kChooserY, kPressed.data(), kNormal.data(), 0, 0};

}  // namespace

// --- SampleDialog ---

SampleDialog::SampleDialog(SKindaPane* pane, XAnimationLayer* layer)
    : SModalDialog(pane, layer, win::kShade, win::kDialogFrame) {
  title_ = TextChild(kTitleBox);
  // The title is drawn just this once, so a current font list with a default font must be there
  // when the dialog is built.
  DrawText(*title_, CTextBuffer(kDialogTitleText, nullptr, 1), kTitleInk);
  shapes_ = AddGroup(std::make_unique<SRadioGroup>(3, kShapeSpecs.data(), this, 1));
  shapes_->Select(0);
  chooser_ = AddChild(std::make_unique<SMenuStateButton>(kChooser, kColourMenu, pane, nullptr));
  // The menu belongs to the chooser, but it needs the layer and has to be registered as an inner
  // dialog; the destructor undoes the registration.
  chooser_->GetOwnedMenu().SetLayer(layer);
  AddInnerDialog(&chooser_->GetOwnedMenu());
  auto stars = std::make_unique<SDragGroup>(kStarCount, kStarSpecs.data(), this, nullptr);
  // The pointer is taken before the move, which leaves the local handle empty.
  stars_ = stars.get();
  AddGroup(std::move(stars));
  for (const SButtonSpec* spec : {&kMinus, &kPlus}) {
    SButton* button = AddChild<SButton>(std::make_unique<SRepeatButton>(*spec, this, nullptr));
    button->SetClickSound(kClickSound);
  }
  counter_ = TextChild(kCounterBox);
  ShowCount();
  for (const SButtonSpec* spec : {&kOk, &kCancel})
    AddChild(std::make_unique<SButton>(*spec, this, nullptr))->SetClickSound(kClickSound);
}

// This runs before the base class's destructor, while the chooser and the menu it owns can still
// be reached.
SampleDialog::~SampleDialog() { RemoveInnerDialog(&chooser_->GetOwnedMenu()); }

CTextSpriteAnimation* SampleDialog::TextChild(const XRect& box) {
  return AddChild(std::make_unique<CTextSpriteAnimation>(nullptr, box));
}

// Replaces the sprite's picture with one centred line in the default font. Without a font it
// returns early and the old picture stays.
void SampleDialog::DrawText(CTextSpriteAnimation& sprite, const CTextBuffer& buffer, BYTE colour) {
  CTextFontList* fonts = GetCurrentFontList();
  if (fonts == nullptr || fonts->GetDefaultFont() == nullptr) return;
  CTextFont& font = *fonts->GetDefaultFont();
  const XRect box = sprite.GetRect();
  // The old text goes (the map becomes transparent) and the layers below show again there.
  sprite.Invalidate(0);
  sprite.Resize(XSize(box.Width(), box.Height()));
  font.SetTarget(sprite.GetPixelMap(), box.TopLeft());
  // The font is shared through the current list, so a mapping left by another user is cleared
  // before this text sets its own.
  font.DrawingMap().Clear();
  if (colour != 0) {
    // Every colour the glyphs use is sent to the one asked for, so the whole text comes out in
    // that colour.
    for (int i = 0; i < font.GetGlyphColorMap().GetPairCount(); ++i)
      font.DrawingMap().SetMapping(font.GetGlyphColorMap().GetFrom(i), colour);
    font.DrawingMap().SetCount(-1);
  }
  // The pen stands on the baseline, hence the added ascent. In the 44 by 24 counter box, a text 10
  // wide with ascent 12 and descent 3 has height 16, so the pen goes to x 17 and y 4 + 12 = 16. A
  // text wider than the box gets a negative x and sticks out evenly on both sides.
  const LONG width = font.TextWidth(buffer, 0, buffer.GetLength());
  const LONG height = font.GetLargestAscent() + font.GetLargestDescent() + 1;
  font.SetPen((box.Width() - width) / 2, (box.Height() - height) / 2 + font.GetLargestAscent());
  font.DrawText(buffer);
  // The shared font is handed back without the mapping or the target; otherwise the next text
  // drawn with it could take this colour or land in this sprite.
  font.DrawingMap().Clear();
  font.SetTarget(nullptr, XPoint());
  sprite.Invalidate(1);
}

// The temporary string lives until DrawText returns. The count has no lower limit: minus at 0
// shows -1.
void SampleDialog::ShowCount() { DrawText(*counter_, CTextBuffer(std::to_string(count_).c_str()), kCountInk); }

void SampleDialog::DoOpen() {
  // The menu is placed in the pane's coordinates, so its place is worked out anew at each opening.
  // With the dialog at (140, 120) it goes to (370, 214).
  const XPoint at = GetPosition();
  chooser_->GetOwnedMenu().SetPosition(at.x + kMenuX, at.y + kMenuY);
  SModalDialog::DoOpen();
}

int SampleDialog::OnCommand(LONG id, LPARAM data) {
  if (IsOpen()) {
    // The dialog's own commands end here (the pane would give them back to it).
    if (id == kMinusCommand || id == kPlusCommand) {
      count_ += id == kPlusCommand ? 1 : -1;
      ShowCount();
      Say("the counter shows " + std::to_string(count_));
      return 1;
    }
    if (id >= kShapeCommand && id < kShapeCommand + 3) {
      Say(std::string("shape: ") + kShapeNames[id - kShapeCommand]);
      return 1;
    }
    if (id >= kStarCommand && id < kStarCommand + kStarCount) {
      // Commands count from 0 and the printed stars from 1: 932232 prints "star 3".
      Say("star " + std::to_string(id - kStarCommand + 1));
      return 1;
    }
    if (id == SMenuOwnerButton::kChangeCommand) {
      // The colour is told from the chooser's index, not from the item's command. An index outside
      // 0 to 2 prints nothing, but the command still ends here.
      const int index = chooser_->GetIndex();
      if (index >= 0 && index < 3) Say(std::string("colour: ") + kColourNames[index]);
      return 1;
    }
  }
  return SModalDialog::OnCommand(id, data);
}

int SampleDialog::OnKeyDown(XEvent& event) {
  if (!IsOpen()) return 0;
  // For key events where.y holds the virtual key. While the colour menu is open, arrows and Tab
  // skip this switch and go to the base class.
  if (!GetChooser().GetOwnedMenu().IsOpen()) {
    switch (event.where.y) {
      case VK_LEFT:
      case VK_UP:
        shapes_->SelectPrevious();
        return 1;
      case VK_RIGHT:
      case VK_DOWN:
        shapes_->SelectNext();
        return 1;
      case VK_TAB:
        // This id lies in the pane's own command range, so the pane switches the screen even
        // though the dialog is modal. With the dialog closed, Tab reaches the pane's
        // OnKeyDownUnhandled instead.
        SendCommand(kSwitchScreenCommand);
        return 1;
      default:
        break;
    }
  }
  return SModalDialog::OnKeyDown(event);
}

// --- DialogScreenPane ---

DialogScreenPane::DialogScreenPane(XPane* parent, DialogScreenModule& module)
    : SKindaPane(parent, XRect(0, 0, 640, 480)), module_(module) {
  // The range 932100 to 932199 covers the open and switch commands but not the dialog's own, which
  // start at 932201.
  SetOwnCommandRange(kFirstScreenCommand, kLastScreenCommand);
}

int DialogScreenPane::OnPaneCommand(LONG id, LPARAM) {
  switch (id) {
    case kOpenDialogCommand:
      module_.OpenDialog();
      return 1;
    case kSwitchScreenCommand:
      Say("Tab: the text screen");
      if (XApplication* app = GetApplication()) app->RequestModule(kTextScreen);
      return 1;
    case SKindaDialog::kOpenCommand:
      Say("the dialog is open");
      return 1;
    case SKindaDialog::kCloseCommand:
      // A close notice that comes while the sample dialog is still open is consumed without a
      // line. A result that is neither OK nor Cancel is told as closed with the screen.
      if (SampleDialog* dialog = module_.GetDialog(); dialog != nullptr && !dialog->IsOpen()) {
        const LONG result = dialog->GetResult();
        Say(result == SModalDialog::kOkCommand       ? "the dialog is closed with OK"
            : result == SModalDialog::kCancelCommand ? "the dialog is closed with Cancel"
                                                     : "the dialog is closed with the screen");
      }
      return 1;
    default:
      return 0;
  }
}

int DialogScreenPane::OnKeyDownUnhandled(XEvent& event) {
  return LeaveScreenOnKey(event, {{VK_TAB, "Tab: the text screen", kTextScreen}});
}

// --- DialogScreenModule ---

DialogScreenModule::DialogScreenModule(XWindow* window) : SBaseModule(window, kDialogScreen) {}

DialogScreenModule::~DialogScreenModule() = default;

std::unique_ptr<XColors> DialogScreenModule::CreatePalette() { return std::make_unique<XColors>(kPalette); }

XLayerPane* DialogScreenModule::GetLayerPane(XTopPane* top) {
  // The dialog and the open button are given this pane later, so it must be set before OnOpen
  // builds them. The module never deletes it.
  pane_ = new DialogScreenPane(top, *this);
  SetPane(pane_);
  return pane_;
}

void DialogScreenModule::OnOpen() {
  SBaseModule::OnOpen();
  GetBackground()->SetOverlay(kOverlay);
  auto* layer = static_cast<XAnimationLayer*>(GetAnimationLayer());
  // The open button belongs to the layer.
  auto* open = new SButton(SButtonSpec{kOpenDialogCommand, kOpenButtonUp, kOpenButtonDown, kOpenButtonX, kOpenButtonY,
                                       kOpenButtonDisabled},
                           pane_, layer);
  open->SetClickSound(kClickSound);
  dialog_ = std::make_unique<SampleDialog>(pane_, layer);
}

void DialogScreenModule::OnAfterOpen() {
  SBaseModule::OnAfterOpen();
  Say("the dialog screen is shown: its button opens the sample dialog");
}

void DialogScreenModule::OpenDialog() {
  // A press while the dialog is already open does nothing.
  if (dialog_ == nullptr || dialog_->IsOpen()) return;
  // Centring comes first because the warp below takes its end position from GetPosition.
  dialog_->CenterInPane();
  // The warp starts from (320, 438), a point on the open button.
  const XPoint origin(kOpenButtonX + 70, kOpenButtonY + 18);
  dialog_->OpenWithWarp(dialog_->GetPosition(), origin, kWarpSteps, 1, 1, 1, nullptr, kOpenSound, kCloseSound);
  Say("the dialog opens");
}

}  // namespace widgetsdemo
