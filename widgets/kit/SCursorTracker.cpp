/*
 * Swaps the system pointer for a drawn one on entry, keeps it under the mouse, and swaps back on
 * leaving. The cursor's saved image is the state between the two: non-zero while the system
 * pointer stands in, 0 while the drawn one shows.
 */
#include "widgets/kit/SCursorTracker.h"

#include "framework/display/XBasicPane.h"
#include "framework/graphics/XCursorSaver.h"
#include "widgets/kit/SCursor.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/kit/SSlider.h"

#include <algorithm>

SCursorTracker::SCursorTracker(const XRect& hotRect, SKindaPane* pane, int limitsMode)
    : SKindaTracker(hotRect, pane), limitsMode_(limitsMode) {}

void SCursorTracker::ComputeLimits() {
  const XRect& r = GetRect();
  SCursor* cursor = limitsMode_ == kWholeImageLimits ? GetCursor() : nullptr;
  if (limitsMode_ == kHotRectLimits) {
    limits_ = r;
  } else if (limitsMode_ == kWholeImageLimits && cursor != nullptr) {
    const XPoint hot = cursor->GetHotSpot();
    const XSize size = cursor->GetSize();
    // For a 200 by 100 rectangle at (0, 0) and a 32 by 32 image with hot spot (16, 16), the limits
    // are (16, 16, 184, 84).
    limits_ = XRect(r.left + hot.x, r.top + hot.y, r.right + hot.x - size.cx, r.bottom + hot.y - size.cy);
  } else {
    limits_ = kDefaultLimits;
  }
}

void SCursorTracker::Begin(const XEvent&) { ComputeLimits(); }
void SCursorTracker::Drag(const XEvent& event) { Move(event); }
void SCursorTracker::End(const XEvent&) {}

XPoint SCursorTracker::ToPane(const XPoint& rectPoint) const {
  const XPoint p = rectPoint + GetRect().TopLeft();
  // An image larger than the rectangle turns the limits inside out. std::clamp requires low not
  // above high, so the point then passes unclamped.
  if (limits_.right < limits_.left || limits_.bottom < limits_.top) return p;
  return XPoint(std::clamp(p.x, limits_.left, limits_.right), std::clamp(p.y, limits_.top, limits_.bottom));
}

void SCursorTracker::Enter(const XEvent& event) {
  ShowProgramPointer();
  // Follows ShowProgramPointer because the whole-image limits depend on the size of the picture
  // just put back.
  ComputeLimits();
  Move(event);
}

void SCursorTracker::Move(const XEvent& event) {
  if (SCursor* cursor = GetCursor(); cursor != nullptr) {
    const XPoint p = ToPane(event.where);
    cursor->MoveTo(p.x, p.y);
  }
}

void SCursorTracker::Leave(const XEvent&) { ShowSystemPointer(); }

void SCursorTracker::ShowProgramPointer() {
  SCursor* cursor = GetCursor();
  if (cursor == nullptr) return;
  if (cursor->HidesSystemPointer() != 0) ForceHideCursor();
  if (cursor->GetSavedImage() != 0) {
    // Code 0 is no hot-spot code, so the hot spot stays as it was.
    cursor->SetImage(cursor->GetSavedImage(), 0);
    cursor->SetSavedImage(0);
  }
  cursor->BringToFront();
  cursor->Invalidate(1);
}

void SCursorTracker::ShowSystemPointer() {
  SCursor* cursor = GetCursor();
  if (cursor == nullptr) return;
  // A repeated call must not save the empty picture over the real one.
  if (cursor->GetSavedImage() == 0) {
    cursor->SetSavedImage(cursor->GetSpriteId());
    cursor->SetImage(0, 0);
  }
  if (cursor->HidesSystemPointer() != 0) ForceShowCursor();
}

XPoint SCursorTracker::ConvertPoint() {
  XBasicPane* pane = GetPane();
  const XPoint client = GetCursorClientPos(pane != nullptr ? pane->GetWindow() : nullptr);
  const XPoint local = pane != nullptr ? pane->WindowToLocal(client) : client;
  // The limits are not applied here, unlike in Move.
  if (SCursor* cursor = GetCursor(); cursor != nullptr) cursor->MoveTo(local.x, local.y);
  return local;
}
