// While a dialog's opening or closing animation runs, an invisible dialog over the whole pane
// catches a key press or a mouse press (as allowed) and skips the animation to its end. It is
// registered with the pane (so it is offered every key and, covering the pane, every press) but
// is not in the global dialog list, and the pane repaints inside each tick while it lives.
#pragma once
#include "widgets/kit/SKindaDialog.h"

class SDialogActionCanceller : public SKindaDialog {
 public:
  // On the animated dialog's pane and layer, without a picture; out of the global list; the
  // pane's auto-update saved and switched on; registered.
  SDialogActionCanceller(SKindaDialog& dialog, int cancelByKey, int cancelByClick);
  // Unregistered; the pane's auto-update as it was.
  ~SDialogActionCanceller() override;

  // Cancel when allowed; else not taken.
  int OnKeyDown(XEvent& event) override;
  bool HitTest(LONG, LONG) override { return true; }
  int OnMouseDown(const XEvent& event) override;
  int OnMouseDownOutside(const XEvent& event) override;
  // Skips the animation; non-zero when it did. Nothing here.
  virtual int Cancel();

  int GetCancelByKey() const { return cancelByKey_; }
  int GetCancelByClick() const { return cancelByClick_; }

 private:
  int cancelByKey_;
  int cancelByClick_;
  bool savedAutoUpdate_ = false;
};
