// The program's own buttons: sprite animations on an animation layer, each made from a small
// constant spec record, that report a click by posting a command id to a command target (after
// the current input event); they never call their owner. SButtonBase holds what every button
// shares: the enabled and disabled looks, being on or off the stage, the click sound, the hit
// test on the union of its two state pictures and the press that starts the tracking.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/display/XSpriteAnimation.h"
#include "platform/base/WinTypes.h"

#include <memory>

class XCmdTarget;
class XPooledChannel;
class XSoundChannel;

// Where a button taken off the stage goes: this far away, out of every pane.
inline constexpr XPoint kOffStageOffset{16000, 16000};

class SButtonBase : public XSpriteAnimation {
 public:
  // On the layer when one is given (owned by it), else on none; enabled, on stage.
  SButtonBase(XCmdTarget* target, XAnimationHost* layer);
  ~SButtonBase() override;

  // Off stage the button stands kOffStageOffset away; putting it on or off twice moves it once.
  virtual void SetOnStage(int onStage);
  // Enabled: the current picture; disabled: the disabled picture.
  virtual void SetEnabled(int enabled);
  // The picture of the current state when not pressed: the up picture.
  virtual LONG GetCurrentSprite();
  virtual LONG GetUpSprite() = 0;
  virtual LONG GetDownSprite() = 0;
  // The command a release on the button posts (a toggle flips its state here). 0 here.
  virtual LONG GetCommand();
  // Makes the tracker of the press.
  virtual void StartTracking(const XEvent& event) = 0;

  // The shown picture's opaque pixels, and, while enabled, those of the other state's picture.
  bool HitTest(LONG x, LONG y) override;
  // Always taken. Enabled and accepting clicks: the tracking starts and the click sounds.
  int OnMouseDown(const XEvent& event) override;

  // Shows the picture and sets the other state's picture to match it.
  void ShowSprite(LONG imageId);
  // Shows the current picture (enabled) or the disabled one.
  void ShowCurrent();
  // The other picture follows the shown one: the down picture while the up one shows, the up
  // picture while the down one shows, else the shown one.
  void UpdateOtherSprite();

  XCmdTarget* GetTarget() const { return target_; }
  void SetTarget(XCmdTarget* target) { target_ = target; }
  bool IsEnabled() const { return enabled_ != 0; }
  bool IsOnStage() const { return onStage_ != 0; }
  bool AcceptsClicks() const { return acceptsClicks_ != 0; }
  void SetAcceptsClicks(int accepts) { acceptsClicks_ = accepts != 0 ? 1 : 0; }
  LONG GetDisabledSprite() const { return disabledSprite_; }
  void SetDisabledSprite(LONG id) { disabledSprite_ = id; }
  LONG GetOtherSpriteId() const { return otherSprite_.GetId(); }

  // How the click sounds, as the owner sets it: on its pooled channel, else on its sound
  // channel, else as a pooled one-shot sound. 0: no click.
  LONG GetClickSound() const { return clickSound_; }
  void SetClickSound(LONG soundId) { clickSound_ = soundId; }
  void SetPooledChannel(XPooledChannel* channel) { pooledChannel_ = channel; }
  void SetSoundChannel(XSoundChannel* channel) { soundChannel_ = channel; }
  void PlayClickSound();

 private:
  XCmdTarget* target_;
  LONG disabledSprite_ = 0;
  int enabled_ = 1;
  int acceptsClicks_ = 1;
  int onStage_ = 1;
  XSprite otherSprite_;
  XPooledChannel* pooledChannel_ = nullptr;
  XSoundChannel* soundChannel_ = nullptr;
  LONG clickSound_ = 0;
};
