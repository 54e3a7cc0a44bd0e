/*
 * Blinks a caret by flipping its phase in Step, which schedules the next flip itself, or stops the
 * caret once blinking is off. EnableBlink schedules nothing, so a stopped caret needs RestartBlink
 * to flip again.
 */
#include "widgets/text/CCursor.h"

CCursor::CCursor(XAnimationHost* layer, const XRect& rect) : CTextSpriteAnimation(layer, rect) { SetOwned(0); }

void CCursor::SetPhase(int shown) {
  phase_ = shown;
  if (shown != 0) {
    Show();
  } else {
    Hide();
  }
}

void CCursor::Step() {
  if (blinking_ == 0) {
    Stop();
    return;
  }
  SetPhase(phase_ != 0 ? 0 : 1);
  ScheduleIn(kBlinkMs);
}

void CCursor::ShowNow() {
  // Visibility is tested too, so a sprite hidden while phase_ is still 1 is shown again.
  if (phase_ == 0 || !IsVisible()) SetPhase(1);
}

void CCursor::EnableBlink() {
  blinking_ = 1;
  ShowNow();
}

void CCursor::DisableBlink() {
  blinking_ = 0;
  if (phase_ != 0 || IsVisible()) SetPhase(0);
}

void CCursor::RestartBlink() {
  ShowNow();
  if (blinking_ != 0) ScheduleIn(kBlinkMs);
}
