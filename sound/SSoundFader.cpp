/*
 * Drives a volume fade from a timer: StartFade sets the direction, levels and scale, and each
 * OnTimer sets one level until the last step calls OnFadeEnd.
 */
#include "sound/SSoundFader.h"

#include <cmath>

SSoundFader::SSoundFader(int direction) : SSoundFader(direction, 100, 0) {}

SSoundFader::SSoundFader(int direction, LONG high, LONG low) {
  Init(nullptr, kIntervalMs, 1);
  StartFade(direction, high, low, 0);
}

void SSoundFader::StartFade(int direction, LONG high, LONG low, BOOL force) {
  // The constructor gets here with running_ at 0, so it never calls the pure virtual SetVolume.
  if (running_) {
    if (direction == direction_ && high == high_ && low == low_ && !force) return;
    const bool out = direction_ != 0;
    SetVolume(out ? low_ : high_);
    if (out) OnFadedOut();
    running_ = 0;
  }
  StampLastFire();
  Resume();
  direction_ = direction;
  step_ = 0;
  high_ = high;
  low_ = low;
  if (high == low) {
    Suspend();
  } else {
    // For 100 and 0 the scale is about 7.563. Step 10 then gives 75.63 x log10(11) = 78.76, cut to
    // 78, in both directions.
    scale_ = float(double(high - low) / (10.0 * std::log10(21.0)));
  }
  running_ = 1;
}

void SSoundFader::OnTimer() {
  double level = 0;
  if (direction_ != 0) {
    level = std::trunc(10.0 * double(scale_) * std::log10(double(21 - step_)));
  } else {
    level = std::trunc(10.0 * double(scale_) * std::log10(double(step_ + 1))) + low_;
  }
  SetVolume(LONG(level));
  ++step_;
  if (step_ > kLastStep) OnFadeEnd();
}

void SSoundFader::FinishFade() {
  const bool out = direction_ != 0;
  SetVolume(out ? low_ : high_);
  if (out) OnFadedOut();
}
