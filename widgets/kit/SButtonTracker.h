// The press of a program-drawn button: the down picture shows while the pointer is on the
// button, the up picture while it is off; a release on the button posts the button's command
// (GetCommand, which flips a toggle) to its target, and in every case the button shows its
// current picture again. The repeat tracker posts the command at the press, after 550 ms and
// then every 100 ms while the pointer stays on the button, and nothing at the release.
#pragma once
#include "framework/display/XAnimationButtonTracker.h"
#include "framework/display/XTimer.h"

class SButtonBase;

class SButtonTracker : public XAnimationButtonTracker {
 public:
  // With the button's up and down pictures of the moment.
  explicit SButtonTracker(SButtonBase& button);

  int OnEnd(const XEvent& event) override;

  // Null once the button went away.
  SButtonBase* GetButton() const;

 protected:
  // Posts the button's command of the moment to its target.
  void PostCommandOf(SButtonBase& button);
  // The button shows its current picture again.
  void RestoreButton();
};

class SRepeatButtonTracker : public SButtonTracker, public XTimer {
 public:
  static constexpr int kFirstDelayMs = 550;
  static constexpr int kRepeatMs = 100;

  // The timer counts from the press.
  explicit SRepeatButtonTracker(SButtonBase& button);

  // The command goes out at once when the press is on the button.
  void OnBegin(const XEvent& event) override;
  // Off the button the timer waits; back on it the command goes out at once and every 100 ms.
  void OnMove(const XEvent& event) override;
  // The up picture; nothing posted.
  int OnEnd(const XEvent& event) override;
  void Fire() override;

  int GetFireCount() const { return fires_; }

 private:
  int fires_ = 0;
};
