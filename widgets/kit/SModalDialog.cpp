/*
 * Runs a dialog that takes over the pane's input while open, with an optional tiled shade and
 * inner dialogs such as menus. DoOpen shows the shade, raises the attached animations, opens the
 * base dialog and only then becomes the pane's modal dialog; DoClose undoes the shade, the raising
 * and the modal role, then closes the inner dialogs and the base. Input reaches the open inner
 * dialogs first, and commands leave a result behind.
 */
#include "widgets/kit/SModalDialog.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XEvent.h"
#include "framework/services/XMachineServices.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/kit/SKindaPane.h"

#include <algorithm>
#include <climits>

namespace {

XRect PaneRect(const SKindaPane* pane) { return pane != nullptr ? pane->GetLocalRect() : XRect(); }

// Rounds up, for a positive b: 640 over 64 gives 10, and 650 gives 713 / 64 = 11.
LONG CeilDiv(LONG a, LONG b) { return (a + b - 1) / b; }

}  // namespace

// --- SKindaShadow ---

SKindaShadow::SKindaShadow(LONG shadeId, const XRect& rect) : shadeId_(shadeId), rect_(rect) {}

void SKindaShadow::Show(LONG imageId) {
  XSprite picture;
  try {
    picture = XSprite(imageId);
  } catch (const CException&) {
    // A picture that cannot be loaded only means no shade; the dialog still opens.
    return;
  }
  const XSize size = picture->GetSize();
  // A zero picture size would divide by zero here and in Draw.
  if (size.cx <= 0 || size.cy <= 0 || rect_.IsEmpty()) return;
  sprite_ = picture;
  columns_ = CeilDiv(rect_.Width(), size.cx);
  rows_ = CeilDiv(rect_.Height(), size.cy);
  Invalidate(1);
}

void SKindaShadow::Hide() {
  // Repeated calls do nothing, which matters because OnOK drops the shade and DoClose drops it
  // again.
  if (!sprite_.HasImage()) return;
  Invalidate(0);
  sprite_ = XSprite();
  rows_ = columns_ = 0;
}

void SKindaShadow::Draw(XDrawer& drawer, const XRect& clip) {
  if (!sprite_.HasImage()) return;
  const XSize size = sprite_->GetSize();
  const XRect area = clip.Intersect(rect_);
  if (area.IsEmpty()) return;
  const XFixed one = XFixed::FromInt(1);
  // Columns from the left edge, each going down by the picture's height; only the copies that
  // meet the clip.
  const int firstColumn = std::max<int>(0, (area.left - rect_.left) / size.cx);
  // The right edge is exclusive: with copies 64 wide from 0, a clip from 100 to 192 needs columns
  // 1 to 191 / 64 = 2, not 3.
  const int lastColumn = std::min<int>(columns_ - 1, (area.right - 1 - rect_.left) / size.cx);
  const int firstRow = std::max<int>(0, (area.top - rect_.top) / size.cy);
  const int lastRow = std::min<int>(rows_ - 1, (area.bottom - 1 - rect_.top) / size.cy);
  for (int column = firstColumn; column <= lastColumn; ++column)
    for (int row = firstRow; row <= lastRow; ++row)
      sprite_->Draw(rect_.left + column * size.cx, rect_.top + row * size.cy, drawer, clip, 1, one, one);
}

// --- SModalDialog ---

SModalDialog::SModalDialog(SKindaPane* pane, XAnimationLayer* layer, LONG shadeId, LONG backgroundId)
    : SKindaDialog(pane, layer, backgroundId), shade_(shadeId, PaneRect(pane)) {}

SModalDialog::~SModalDialog() { Abandon(); }

void SModalDialog::Abandon() {
  DropShade();
  if (raised_) ShiftAttachedZ(-1);
  // If another dialog has become the modal one, it keeps its place.
  if (SKindaPane* pane = GetPane(); pane != nullptr && pane->GetModalDialog() == this) pane->SetModalDialog(nullptr);
  SKindaDialog::Abandon();
}

void SModalDialog::DropShade() {
  shade_.Hide();
  shade_.AttachToLayer(nullptr, 0);
}

void SModalDialog::ShiftAttachedZ(LONG by) {
  // DoOpen raises only when this is false, and closing lowers only when it is true, so a z of 5
  // goes to 6 and back once. INT_MAX is skipped because adding 1 would overflow.
  raised_ = by > 0;
  for (XAnimation* animation : GetAttachedAnimations())
    if (animation->GetZ() != INT_MAX) animation->SetZ(animation->GetZ() + by);
}

int SModalDialog::OnCommand(LONG id, LPARAM) {
  if (!IsOpen()) return 0;
  if (id == okCommand_) {
    OnOK();
    return 1;
  }
  if (id == cancelCommand_) {
    OnCancel();
    return 1;
  }
  // Any other id becomes the result but is not taken, so the command goes on down the chain.
  result_ = id;
  return 0;
}

void SModalDialog::AddInnerDialog(SKindaDialog* dialog) {
  if (dialog != nullptr && std::find(inner_.begin(), inner_.end(), dialog) == inner_.end()) inner_.push_back(dialog);
}

void SModalDialog::RemoveInnerDialog(SKindaDialog* dialog) {
  inner_.erase(std::remove(inner_.begin(), inner_.end(), dialog), inner_.end());
}

// Answers a copy, so a handler called from the loops below may add or remove inner dialogs without
// breaking the iteration. The pointers are not owned: a dialog must be removed before it is
// deleted.
std::vector<SKindaDialog*> SModalDialog::OpenInnerDialogs() const {
  std::vector<SKindaDialog*> open;
  for (SKindaDialog* dialog : inner_)
    if (dialog->IsOpen()) open.push_back(dialog);
  return open;
}

bool SModalDialog::HitTest(LONG x, LONG y) {
  if (SKindaDialog::HitTest(x, y)) return true;
  // Kept in a variable because begin and end must come from the same vector.
  const std::vector<SKindaDialog*> open = OpenInnerDialogs();
  return std::any_of(open.begin(), open.end(), [x, y](SKindaDialog* dialog) { return dialog->HitTest(x, y); });
}

int SModalDialog::OnMouseMove(const XEvent& event) {
  for (SKindaDialog* dialog : OpenInnerDialogs())
    if (dialog->HitTest(event.where.x, event.where.y) && dialog->OnMouseMove(event) != 0) return 1;
  return 0;
}

int SModalDialog::OnMouseDown(const XEvent& event) {
  int answer = 0;
  // The loop goes on after one dialog takes the press, so that the rest still learn of a press
  // outside them, which is how an open menu closes.
  for (SKindaDialog* dialog : OpenInnerDialogs()) {
    if (!dialog->HitTest(event.where.x, event.where.y)) {
      dialog->OnMouseDownOutside(event);
    } else if (answer == 0) {
      answer = dialog->OnMouseDown(event);
    }
  }
  return answer;
}

int SModalDialog::OnMouseDownOutside(const XEvent& event) {
  for (SKindaDialog* dialog : OpenInnerDialogs()) dialog->OnMouseDownOutside(event);
  return 0;
}

int SModalDialog::OnKeyDown(XEvent& event) {
  if (!IsOpen()) return 0;
  // Inner dialogs come first, so Escape closes an open menu before it can cancel this dialog.
  for (SKindaDialog* dialog : OpenInnerDialogs())
    if (dialog->OnKeyDown(event) != 0) return 1;
  switch (event.where.y) {
    case VK_RETURN:
      SendCommand(okCommand_);
      return 1;
    case VK_ESCAPE:
      if (cancelCommand_ == 0) return 0;
      SendCommand(cancelCommand_);
      return 1;
    default:
      return 0;
  }
}

void SModalDialog::Open(int centre) {
  SKindaDialog::Open(centre);
  // Cleared last, so a result recorded during opening does not survive.
  result_ = 0;
}

void SModalDialog::OnOK() {
  result_ = okCommand_;
  // The close is posted, so the shade is taken down now instead of waiting for DoClose.
  DropShade();
  Close(0, 1);
}

void SModalDialog::OnCancel() {
  result_ = cancelCommand_;
  DropShade();
  Close(0, 1);
}

void SModalDialog::DoOpen() {
  SKindaPane* pane = GetPane();
  XAnimationLayer* layer = GetLayer();
  if (IsOpen() || pane == nullptr || layer == nullptr) {
    SKindaDialog::DoOpen();
    return;
  }
  const LONG shadeId = shade_.GetShadeId();
  if (GetSystemSpeed() >= 1 && !IsLowMemoryMode() && shadeId != 0) {
    shade_.AttachToLayer(layer, 1);
    shade_.Show(shadeId);
  }
  // Depends on the shade id alone: the animations are raised even when speed or memory kept the
  // shade from showing.
  if (shadeId != 0 && !raised_) ShiftAttachedZ(1);
  const auto life = LifeToken();
  SKindaDialog::DoOpen();
  // The base may have deleted or closed this dialog while opening it. The token is tested first,
  // because IsOpen would read a dead object.
  if (!*life || !IsOpen()) return;
  pane->SetModalDialog(this);
}

void SModalDialog::DoClose() {
  if (!IsOpen()) return;
  DropShade();
  if (raised_) ShiftAttachedZ(-1);
  if (SKindaPane* pane = GetPane(); pane != nullptr && pane->GetModalDialog() == this) pane->SetModalDialog(nullptr);
  // No longer the modal dialog, so that what the inner dialogs send on closing goes to the pane
  // and leaves the result alone.
  const auto life = LifeToken();
  for (SKindaDialog* dialog : OpenInnerDialogs()) {
    dialog->Close(1, 0);
    // Closing an inner dialog can end this one's life, after which no member may be touched.
    if (!*life) return;
  }
  SKindaDialog::DoClose();
}

void SModalDialog::DamageBounds() {
  XAnimationLayer* layer = GetLayer();
  // With a shade id, the damage covers the shade's bounds instead of the dialog's own.
  if (shade_.GetShadeId() == 0 || layer == nullptr) {
    SKindaDialog::DamageBounds();
    return;
  }
  const XRect bounds = shade_.GetBounds();
  if (bounds.IsEmpty()) return;
  layer->AddOwnDamage(bounds);
  layer->AddDamage(bounds);
}
