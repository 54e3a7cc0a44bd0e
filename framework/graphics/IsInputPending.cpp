/*
 * Peeks at the message queue by ranges of message numbers; with PM_REMOVE the message found is
 * taken out and dropped, since the caller gets only true or false.
 */
#include "framework/graphics/IsInputPending.h"

bool IsInputPending(HWND window, UINT classes, UINT remove) {
  if (classes == 0) return false;
  MSG msg{};
  // Zero for both bounds means no filter.
  if (classes == kInputAny) return PeekMessage(&msg, window, 0, 0, remove);
  struct Range {
    UINT cls, first, last;
  };
  static constexpr Range kRanges[] = {
      {kInputMouse, WM_MOUSEMOVE, WM_MBUTTONDBLCLK},
      {kInputKeys, WM_KEYDOWN, 0x108},
      {kInputLeftButton, WM_LBUTTONDOWN, WM_LBUTTONUP},
      {kInputButtons, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK},
  };
  for (const Range& r : kRanges)
    if ((classes & r.cls) && PeekMessage(&msg, window, r.first, r.last, remove)) return true;
  return false;
}
