/*
 * Restores the up face on release while pressed_ keeps its value.
 */
#include "framework/display/XAnimationButtonTracker.h"

int XAnimationButtonTracker::OnEnd(const XEvent&) {
  ShowPressed(0);
  UpdatePane();
  return 1;
}
