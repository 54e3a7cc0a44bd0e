// Static controls: text (left, centred, right, with or without word wrap and '&' prefixes),
// icons and pictures, filled and framed rectangles, etched lines and owner-drawn statics.
#pragma once
#include "platform/dialogs/Control.h"
#include "platform/dialogs/Icon.h"

namespace platform {

class StaticControl : public ControlWindow {
 public:
  DWORD Type() const { return Style() & SS_TYPEMASK; }
  HICON IconHandle() const { return icon_; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  HICON icon_ = nullptr;
};

}  // namespace platform
