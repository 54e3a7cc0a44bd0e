// A volume fade of 21 levels, one every 50 ms, on a logarithmic curve between a high and a low
// level (per cent). Subclasses say what the volume is and what happens when a fade ends.
#pragma once
#include "framework/display/XTimer.h"

class SSoundFader : public XTimer {
 public:
  // Starts fading at once: direction 0 fades in (low up to high), any other value out.
  explicit SSoundFader(int direction);
  SSoundFader(int direction, LONG high, LONG low);
  ~SSoundFader() override = default;

  void Fire() override { OnTimer(); }
  // One step of the fade.
  virtual void OnTimer();
  virtual void SetVolume(LONG level) = 0;
  virtual void OnFadedOut() {}
  // After the last step; the base suspends the timer.
  virtual void OnFadeEnd() { Suspend(); }

  void StartFullFade(int direction, BOOL force) { StartFade(direction, 100, 0, force); }
  // A fade like the running one (same direction and levels) goes on untouched unless forced;
  // another first ends the running one at its end level.
  void StartFade(int direction, LONG high, LONG low, BOOL force);
  // Sets the end level at once (after a fade-out also OnFadedOut); destructors of subclasses
  // call it.
  void FinishFade();

  int GetDirection() const { return direction_; }
  bool IsRunning() const { return running_ != 0; }
  int GetStep() const { return step_; }

 private:
  static constexpr int kIntervalMs = 50;
  static constexpr int kLastStep = 20;

  int direction_ = 0;
  int running_ = 0;
  int step_ = 0;
  float scale_ = 0.0f;
  LONG high_ = 100;
  LONG low_ = 0;
};
