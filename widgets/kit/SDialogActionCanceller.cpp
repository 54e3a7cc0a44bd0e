/*
 * Offers key and mouse presses to Cancel while a dialog animates, each kind only if its flag
 * allows it. The constructor and destructor bracket that time: they register and unregister the
 * object, and switch the pane's auto-update on and back.
 */
#include "widgets/kit/SDialogActionCanceller.h"

#include "widgets/kit/SKindaPane.h"

SDialogActionCanceller::SDialogActionCanceller(SKindaDialog& dialog, int cancelByKey, int cancelByClick)
    : SKindaDialog(dialog.GetPane(), dialog.GetLayer(), 0), cancelByKey_(cancelByKey), cancelByClick_(cancelByClick) {
  LeaveDialogList(this);
  if (SKindaPane* pane = GetPane()) {
    // Saved before the switch, so the destructor can restore it.
    savedAutoUpdate_ = pane->GetAutoUpdate();
    pane->SetAutoUpdate(true);
  }
  Register();
}

SDialogActionCanceller::~SDialogActionCanceller() {
  Unregister();
  if (SKindaPane* pane = GetPane()) pane->SetAutoUpdate(savedAutoUpdate_);
}

int SDialogActionCanceller::OnKeyDown(XEvent&) { return cancelByKey_ != 0 ? Cancel() : 0; }
int SDialogActionCanceller::OnMouseDown(const XEvent&) { return cancelByClick_ != 0 ? Cancel() : 0; }
int SDialogActionCanceller::OnMouseDownOutside(const XEvent&) { return cancelByClick_ != 0 ? Cancel() : 0; }
int SDialogActionCanceller::Cancel() { return 0; }
