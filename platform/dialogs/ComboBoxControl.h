// Combo boxes as drop-down lists: a field showing the chosen item with a button that drops a
// list below it (the template's height is the field and the dropped list together). The arrow
// keys choose without dropping; F4 and Alt+Down drop the list; typed letters search by prefix.
// The other combo styles are shown the same way.
#pragma once
#include "platform/dialogs/ListBoxControl.h"

namespace platform {

class ComboBoxControl : public ControlWindow {
 public:
  ComboBoxControl();
  ~ComboBoxControl() override;
  ListBoxControl& List() { return *list_; }
  bool Dropped() const { return dropped_; }
  int Current() const;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Drop(bool show);
  void Choose(int index, bool notify);
  void Paint(HDC dc);
  int FieldHeight();

  // The list holds the items; dropped, it is shown as a popup window of its own.
  ListBoxControl* list_;  // a window that ends itself; made and ended with the combo
  bool dropped_ = false;
  int dropHeight_ = 100;
  int beforeDrop_ = -1;
};

}  // namespace platform
