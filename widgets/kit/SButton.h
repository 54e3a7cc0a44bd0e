// The push button, and the push button that repeats its command while it is held.
#pragma once
#include "widgets/kit/SButtonBase.h"

// A push button's spec record, in this order.
struct SButtonSpec {
  LONG command;
  LONG upSprite;
  LONG downSprite;
  LONG x;
  LONG y;
  LONG disabledSprite;
};

class SButton : public SButtonBase {
 public:
  // At (x, y) showing the up picture; on the layer when one is given.
  SButton(const SButtonSpec& spec, XCmdTarget* target, XAnimationHost* layer);

  LONG GetUpSprite() override { return upSprite_; }
  LONG GetDownSprite() override { return downSprite_; }
  LONG GetCommand() override { return command_; }
  void StartTracking(const XEvent& event) override;

  void SetCommand(LONG command) { command_ = command; }

 private:
  LONG command_;
  LONG upSprite_;
  LONG downSprite_;
};

// Posts its command at the press, after 550 ms and then every 100 ms while held on it.
class SRepeatButton : public SButton {
 public:
  using SButton::SButton;
  void StartTracking(const XEvent& event) override;
};
