/*
 * Builds one screen of sample widgets and prints what each of them reports. The pane receives
 * mouse, key and command events and holds just a reference to the module, which it asks for the
 * widgets at each event. The module makes the widgets in OnOpen, once the base class has opened
 * and pane_ is set, and drops them in OnClose before the base class closes. Button presses and the
 * dialog's closing arrive as commands in OnPaneCommand. The progress record is shared: the ladder
 * dialog gets a pointer to it, and the pane reads topic and slide from it.
 */
#include "widgets/demo/ControlsScreen.h"

#include "framework/core/XString.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XEvent.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XTopPane.h"
#include "framework/resources/XColors.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/demo/DemoIds.h"
#include "widgets/demo/TextScreen.h"
#include "widgets/kit/KSpriteButton.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/text/CTextBuffer.h"

#include <string>

namespace widgetsdemo {

namespace {

// The slider tells its value.
class DemoSlider : public SSlider {
 public:
  using SSlider::SSlider;
  void OnValueChanged(LONG value) override { Say("slider: " + std::to_string(value)); }
};

// The zones tell when the speed's direction changes.
class DemoZones : public SCheese {
 public:
  void Move(int horizontal, int vertical, LONG speedX, LONG speedY) override {
    // A speed of zero leaves its axis out: speedX nonzero with kRight and speedY nonzero with kUp
    // give "right and up", speedY zero gives just "right", and both zero give an empty string.
    const std::string way = std::string(speedX == 0 ? "" : horizontal == kRight ? "right" : "left") +
                            (speedX != 0 && speedY != 0 ? " and " : "") +
                            (speedY == 0 ? "" : vertical == kUp ? "up" : "down");
    // Repeated moves in one direction print once. last_ starts empty, so standing still is told
    // only after some movement.
    if (way == last_) return;
    last_ = way;
    Say("pointer zone: " + (way.empty() ? std::string("still") : way));
  }

 private:
  std::string last_;
};

// The tool tips' texts come from the demo's archive (the program takes them from its string
// table).
bool TextFromArchive(UINT id, XString& text) {
  // A text that can't be loaded is answered with false and leaves the caller's string as it was;
  // the exception does not reach the caller.
  try {
    text = CTextBuffer(LONG(id), nullptr, 0).ToString();
    return true;
  } catch (const CException&) {
    return false;
  }
}

}  // namespace

ControlsScreenPane::ControlsScreenPane(XPane* parent, ControlsScreenModule& module)
    : SKindaPane(parent, XRect(0, 0, 640, 480)), module_(module) {}

int ControlsScreenPane::OnMouseMove(const XEvent& event) {
  // Tips() is null until OnOpen has made the manager and again after OnClose. The base class still
  // gets the event and decides the result.
  if (CToolTipManager* tips = module_.Tips()) tips->OnMouseMove(event.where);
  return SKindaPane::OnMouseMove(event);
}

int ControlsScreenPane::OnMouseDown(const XEvent& event) {
  if (CToolTipManager* tips = module_.Tips()) tips->OnMouseDown(event.where);
  return SKindaPane::OnMouseDown(event);
}

int ControlsScreenPane::OnHotRectEnter(int) {
  // MakeZones adds one hot rectangle, so the index is not looked at.
  if (SCheese* zones = module_.Zones()) zones->StartTracking();
  return 0;
}

int ControlsScreenPane::OnKeyDownUnhandled(XEvent& event) {
  // A key the button accepts is posted as its command and so takes the kLadderCommand path in
  // OnPaneCommand. Keys it refuses go on to the Page Up check.
  if (CTextBoxSpriteButton* button = module_.LadderButton(); button != nullptr && button->OnKey(event) != 0) {
    PostCommand(this, button->GetCommand());
    return 1;
  }
  return LeaveScreenOnKey(event, {{VK_PRIOR, "Page Up: the markup screen", kMarkupScreen}});
}

int ControlsScreenPane::OnPaneCommand(LONG id, LPARAM data) {
  switch (id) {
    case kLadderCommand:
      Say("the ladder button: the level-ladder dialog opens at topic " +
          std::to_string(module_.Record()->GetTopic()));
      module_.Ladder()->Open(1);
      return 1;
    case kSpriteCommand:
      Say("the sprite button");
      return 1;
    case CTextButtonBase::kFailedPress:
      Say("a press that ended off its button");
      return 1;
    case kLadderClosedCommand:
      // Any result but kOkCommand is told as Cancel. Topic and slide are read from the shared
      // record after the dialog has closed.
      Say(std::string("the ladder closed with ") +
          (module_.Ladder()->GetResult() == SModalDialog::kOkCommand ? "OK" : "Cancel") + ": topic " +
          std::to_string(module_.Record()->GetTopic()) + ", slide " + std::to_string(module_.Record()->GetSlide()));
      return 1;
    default:
      return SKindaPane::OnPaneCommand(id, data);
  }
}

ControlsScreenModule::ControlsScreenModule(XWindow* window) : SBaseModule(window, kControlsScreen) {}

ControlsScreenModule::~ControlsScreenModule() = default;

std::unique_ptr<XColors> ControlsScreenModule::CreatePalette() { return std::make_unique<XColors>(kPalette); }

XLayerPane* ControlsScreenModule::GetLayerPane(XTopPane* top) {
  pane_ = new ControlsScreenPane(top, *this);
  SetPane(pane_);
  return pane_;
}

void ControlsScreenModule::MakeZones(XAnimationLayer* layer) {
  zones_ = std::make_unique<DemoZones>();
  zones_->SetPane(pane_, layer);
  zones_->SetZoneFractions(0.25f, 0.5f, 0.25f, false);
  zones_->SetTrackRect(kZoneRect, true);
  for (int k = 0; k < 9; ++k) {
    SCheeseZone& zone = zones_->Zone(k);
    // Zones are numbered column by column: k / 3 picks the horizontal speed and k % 3 the vertical
    // one. Zone 0 gets across -0x20000 and speedY +0x20000, zone 4 stands still, and zone 5 gets
    // across 0 and speedY -0x20000.
    const LONG across = (k / 3 - 1) * 0x20000, down = (k % 3 - 1) * 0x20000;
    zone.speedXLeft = zone.speedXRight = across;
    zone.speedYBottom = zone.speedYTop = -down;
    zone.idleImage = kIdleZones + k;
    zone.activeImage = kActiveZones + k;
    zone.anchor = 5;
  }
  zones_->SetEnabled(1);
  zones_->BuildZoneSprites();
  // The same rectangle as the tracking one; entering it calls OnHotRectEnter, which starts the
  // tracking.
  pane_->AddHotRect(kZoneRect);
}

void ControlsScreenModule::OnOpen() {
  SBaseModule::OnOpen();
  SetXStringSource(TextFromArchive);
  GetBackground()->SetOverlay(kOverlay);
  auto* layer = static_cast<XAnimationLayer*>(GetAnimationLayer());
  MakeZones(layer);
  ladderButton_.reset(new CTextBoxSpriteButton(kLadderButtonAt, kLadderFaces, nullptr, kClickSound, kLadderCommand, 0, 'l'));
  // The module keeps no pointer to the sprite button or the slider and never deletes them; both
  // are handed the layer.
  auto* sprite = new KDimmableSpriteButton(kSpriteCommand, pane_, layer, kSpriteButtonAt, kSpriteUp, kSpriteDown,
                                           kSpriteDimmed, 0);
  auto* slider = new DemoSlider(layer, kSliderAt, kTrack, kThumb, XPoint(10, 2));
  slider->SetRange(0, 16);
  tips_ = std::make_unique<CToolTipManager>(kInk, kBalloons);
  tips_->CreateBalloon(layer, kControlsFont);
  tips_->AddTip(ladderButton_.get(), kLadderTip);
  tips_->AddTip(sprite, kSpriteTip);
  tips_->AddTip(slider, kSliderTip);
  help_ = std::make_unique<CTextBox>(kControlsHelpAt, CTextBuffer(kControlsHelpText, nullptr, 1));
  // Without a signed-in child (the demo has none) the record stays at its first rung.
  record_ = std::make_unique<RungwayProgress>(0, false, false);
  try {
    record_->Load();
  } catch (const CException&) {
  }
  // The dialog keeps working on record_ through a plain pointer, so the record is made first and
  // must outlive it.
  ladder_ = std::make_unique<FGrowDialog>(pane_, layer, 0, kLadderBase, kLadderClosedCommand, record_.get());
}

void ControlsScreenModule::OnAfterOpen() {
  SBaseModule::OnAfterOpen();
  Say("the controls screen is shown: a text button, a sprite button, a slider, tool tips and the pointer zones");
}

void ControlsScreenModule::OnClose() {
  // The order matters: the ladder goes before the record it was given, and the tips go before the
  // ladder button they were registered for. The text source is taken away once the tips are gone.
  ladder_.reset();
  tips_.reset();
  zones_.reset();
  ladderButton_.reset();
  help_.reset();
  record_.reset();
  SetXStringSource(nullptr);
  SBaseModule::OnClose();
}

}  // namespace widgetsdemo
