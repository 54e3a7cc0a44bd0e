// Push buttons (the default one with a heavier frame), check boxes, radio buttons (automatic
// ones unchecking the others of their group), group boxes and owner-drawn buttons.
#pragma once
#include "platform/dialogs/Control.h"

namespace platform {

class ButtonControl : public ControlWindow {
 public:
  DWORD Type() const { return Style() & BS_TYPEMASK; }
  bool IsPush() const { return Type() == BS_PUSHBUTTON || Type() == BS_DEFPUSHBUTTON || Type() == BS_OWNERDRAW; }
  bool IsCheck() const;
  bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
  int Check() const { return check_; }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  void Clicked();
  void SetPushed(bool pushed);
  void UncheckGroupSiblings();

  int check_ = 0;
  bool pushed_ = false;
  bool tracking_ = false;
  bool spaceDown_ = false;
};

}  // namespace platform
