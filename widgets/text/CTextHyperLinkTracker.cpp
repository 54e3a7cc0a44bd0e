/*
 * Turns the pointer events of one press on a hyperlink into its pressed look and, on a release
 * over it, its activation. The handlers do nothing to the link if the reference held some other
 * kind of object. Once ForgetBox has cleared the box, HitTest fails, so the release cannot
 * activate the link.
 */
#include "widgets/text/CTextHyperLinkTracker.h"

#include "framework/display/XLayerPane.h"
#include "platform/base/Clock.h"
#include "widgets/text/CTextBox.h"
#include "widgets/text/EmbedHyperLink.h"

CTextHyperLinkTracker::CTextHyperLinkTracker(CTextBox& box, EmbedRef& ref)
    : XTracker(box.GetPane(), true),
      box_(&box),
      ref_(ref),
      mark_(ref.GetKey()),
      link_(dynamic_cast<EmbedHyperLink*>(ref.GetObject())) {}

CTextHyperLinkTracker::~CTextHyperLinkTracker() = default;

void CTextHyperLinkTracker::OnBegin(const XEvent&) {
  if (link_ == nullptr) return;
  link_->SetPressTime(timeGetTime());
  link_->SetPressed(box_, 1);
}

XEvent& CTextHyperLinkTracker::ConvertEvent(XEvent& out, const XEvent& event) {
  if (GetPane() == nullptr) return XBaseTracker::ConvertEvent(out, event);
  return XTracker::ConvertEvent(out, event);
}

void CTextHyperLinkTracker::OnMove(const XEvent& event) {
  if (link_ == nullptr) return;
  link_->SetPressed(box_, HitTest(event.where) ? 1 : 0);
}

int CTextHyperLinkTracker::OnEnd(const XEvent& event) {
  if (link_ == nullptr) return 1;
  link_->SetPressed(box_, 0);
  if (HitTest(event.where)) link_->Activate();
  return 1;
}

// The link is used unchecked, so callers test link_ first. With the frame at (100, 50), the point
// (130, 60) becomes (30, 10).
bool CTextHyperLinkTracker::HitTest(const XPoint& point) {
  if (box_ == nullptr) return false;
  const XPoint local = point - box_->GetFrame().TopLeft();
  if (!box_->GetTextRect().Contains(local)) return false;
  const LONG index = box_->CaretIndexAt(local.x, local.y);
  return EmbedHyperLink::CoversIndex(mark_, link_->GetCoveredCount(), box_->GetText().GetLength(), index);
}

// Only the current tracker is looked at, and one bound to another box is left alone.
void CTextHyperLinkTracker::ForgetBox(const CTextBox* box) {
  auto* tracker = dynamic_cast<CTextHyperLinkTracker*>(GetCurrentTracker());
  if (tracker == nullptr || tracker->box_ != box) return;
  tracker->box_ = nullptr;
}
