#include "widgets/kit/SKindaDialog.h"

#include "widgets/kit/SKindaPane.h"

SKindaDialog::SKindaDialog(SKindaPane* pane, XAnimationLayer* layer, LONG backgroundId)
    : XCmdTarget(pane), pane_(pane), layer_(layer), backgroundId_(backgroundId) {}

SKindaDialog::~SKindaDialog() {
  if (pane_ != nullptr && GetCurrentActivityPane() == pane_) pane_->ForgetDialog(this);
}

bool SKindaDialog::HitTest(LONG, LONG) { return false; }
int SKindaDialog::OnMouseMove(const XEvent&) { return 0; }
int SKindaDialog::OnMouseDown(const XEvent&) { return 0; }
int SKindaDialog::OnMouseDownOutside(const XEvent&) { return 0; }

void SKindaDialog::Register() {
  if (pane_ != nullptr) pane_->RegisterDialog(this);
}

void SKindaDialog::Unregister() {
  if (pane_ != nullptr && GetCurrentActivityPane() == pane_) pane_->UnregisterDialog(this);
}

SModalDialog::SModalDialog(SKindaPane* pane, XAnimationLayer* layer, LONG shadeId, LONG backgroundId)
    : SKindaDialog(pane, layer, backgroundId), shadeId_(shadeId) {}
