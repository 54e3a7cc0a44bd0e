// The caret of an editable text box: a text sprite one pixel wide that blinks, shown and
// hidden in turn every 500 ms while its blinking is on. It is not owned by its layer: the box
// that made it deletes it, and it is never offered presses.
//
// Like every animation it is made stopped; its box starts it when it places it (RestartBlink),
// and from then on each step flips it and schedules the next one 500 ms later.
#pragma once
#include "widgets/text/CTextSpriteAnimation.h"

class CCursor : public CTextSpriteAnimation {
 public:
  static constexpr LONG kBlinkMs = 500;

  // Shown and blinking, not owned by the layer, stopped.
  CCursor(XAnimationHost* layer, const XRect& rect);

  // While blinking: shown becomes hidden and hidden shown, the next step 500 ms from now. Not
  // blinking: the caret stops (no further steps).
  void Step() override;
  // Shown at once when hidden.
  void ShowNow();
  // Blinking on, and shown at once when hidden.
  void EnableBlink();
  // Blinking off, and hidden when shown.
  void DisableBlink();
  // Shown at once, and (while blinking) its next flip 500 ms from now: the caret starts its
  // steps here when it had none.
  void RestartBlink();

  int GetPhase() const { return phase_; }
  int IsBlinking() const { return blinking_; }

 private:
  void SetPhase(int shown);

  int phase_ = 1;
  int blinking_ = 1;
};
