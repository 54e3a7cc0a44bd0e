// The two-state button: off or on, with an up and a down picture for each state. A release on
// it flips the state and posts the new state's command (onCommand when switched on, offCommand
// when switched off). The base of radio buttons and menu owner buttons.
#pragma once
#include "widgets/kit/SButtonBase.h"

// A toggle button's spec record, in this order.
struct SToggleSpec {
  LONG onCommand;
  LONG offCommand;
  LONG onUpSprite;
  LONG offUpSprite;
  LONG offDownSprite;
  LONG onDownSprite;
  LONG x;
  LONG y;
  LONG disabledSprite;
};

class SToggleButton : public SButtonBase {
 public:
  // Off, at (x, y), showing the off up picture; on the layer when one is given.
  SToggleButton(const SToggleSpec& spec, XCmdTarget* target, XAnimationHost* layer);

  LONG GetUpSprite() override { return state_ != 0 ? onUpSprite_ : offUpSprite_; }
  LONG GetDownSprite() override { return state_ != 0 ? onDownSprite_ : offDownSprite_; }
  // Toggle: what a release on the button does.
  LONG GetCommand() override { return Toggle(); }
  void StartTracking(const XEvent& event) override;
  // The click sound of the state (when the owner gave state sounds), then the base's press.
  int OnMouseDown(const XEvent& event) override;

  // Flips the state, shows the new state's up picture, and posts its command to the target.
  virtual void ToggleAndNotify();
  // Flips the state and answers the new state's command, posting nothing and changing no
  // picture (owners may call it directly).
  LONG Toggle();

  int GetState() const { return state_; }
  bool IsOn() const { return state_ != 0; }
  LONG GetOnCommand() const { return onCommand_; }
  LONG GetOffCommand() const { return offCommand_; }
  void SetStateSounds(LONG offClickSound, LONG onClickSound) {
    offClickSound_ = offClickSound;
    onClickSound_ = onClickSound;
  }

 protected:
  // A toggle whose own pictures are not used (a menu state button); all pictures 0.
  SToggleButton(LONG onCommand, LONG offCommand, LONG x, LONG y, LONG disabledSprite, XCmdTarget* target,
                XAnimationHost* layer);

 private:
  LONG onCommand_;
  LONG offCommand_;
  LONG onUpSprite_ = 0;
  LONG offUpSprite_ = 0;
  LONG offDownSprite_ = 0;
  LONG onDownSprite_ = 0;
  int state_ = 0;
  LONG offClickSound_ = 0;
  LONG onClickSound_ = 0;
};
