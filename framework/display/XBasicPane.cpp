/*
 * Carries the behaviour panes share: place in the tree, damage, hit tests and mouse routing.
 * Drawing and input stay in pane-local coordinates; a rectangle or mouse point going up to the
 * parent is shifted by the frame's top-left at each step. Damage stops at a pane that is not
 * shown, so changes of visibility, frame or parent must be ordered around their Invalidate calls.
 * The current tracker is shared by the whole tree: while one exists it takes moves and releases
 * before the pane handlers do.
 */
#include "framework/display/XBasicPane.h"

#include "framework/display/XPane.h"
#include "framework/display/XTracker.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/XPortDrawer.h"

bool XPaneHitTestFilter::Test(const XBasicPane& pane, const XPoint& point) const {
  return pane.IsShown() && pane.GetLocalRect().Contains(point);
}
// The const_cast is needed because AcceptsClicks is a non-const virtual; an override that changed
// the pane would do so during a hit test.
bool XMouseClickFilter::Test(const XBasicPane& pane, const XPoint& point) const {
  return XPaneHitTestFilter::Test(pane, point) && const_cast<XBasicPane&>(pane).AcceptsClicks() != 0;
}
bool XMouseMoveFilter::Test(const XBasicPane& pane, const XPoint& point) const {
  return XPaneHitTestFilter::Test(pane, point) &&
         const_cast<XBasicPane&>(pane).AcceptsMouseMove() != 0;
}
XPaneHitTestFilter* GetDefaultHitFilter() {
  static XPaneHitTestFilter filter;
  return &filter;
}

bool RectsTouch(const XRect& a, const XRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// The parent is also the next command target. Virtual calls made here stop at this class, so a
// derived OnInvalidate does not see this first damage, though the parent does.
XBasicPane::XBasicPane(uint32_t kind, XPane* parent, const XRect& frame)
    : XCmdTarget(parent), kind_(kind), parent_(parent), frame_(frame) {
  if (parent_ != nullptr) {
    parent_->Children().Add(this);
    Invalidate(GetLocalRect(), 0);
  }
}

XBasicPane::~XBasicPane() {
  // A gesture on a pane that goes away ends with it: its tracker would report to nothing.
  if (XTracker* tracker = GetCurrentTracker(); tracker != nullptr && tracker->GetPane() == this) {
    DeleteCurrentTracker();
  }
  DetachFromParent(true);
  XWindow::ForgetHoverPane(this);
}

// Leaves the next command target as it was, so ~XCmdTarget, which runs after the pane's
// destructor, can still hand the current role up the old chain.
void XBasicPane::DetachFromParent(bool damage) {
  if (parent_ == nullptr) return;
  XPtrArray& siblings = parent_->Children();
  for (LONG i = siblings.GetCount() - 1; i >= 0; --i) {
    if (siblings.GetAt(i) != this) continue;
    // Must come before parent_ is cleared, since the damage reaches the window through the parent.
    if (damage) Invalidate(GetLocalRect(), 1);
    // An array left with much room after many children went is cut down first.
    if (siblings.GetSpare() > 2 * siblings.GetGrowthStep()) siblings.SetSize(siblings.GetCount());
    siblings.RemoveAt(i);
    break;
  }
  parent_ = nullptr;
}

void XBasicPane::Open() {
  opened_ = 1;
  OnOpen();
}

void XBasicPane::SetVisible(bool show) {
  if (show && visible_ == 0) {
    // Set before Invalidate, which does nothing for a hidden pane; when hiding, the order is
    // reversed for the same reason. Under a hidden ancestor neither branch causes damage.
    visible_ = 1;
    Invalidate(GetLocalRect(), 0);
  } else if (!show && visible_ != 0) {
    Invalidate(GetLocalRect(), 1);
    visible_ = 0;
  }
}

void XBasicPane::Redraw(const XRect* rect) {
  XWindow* window = GetWindow();
  if (window == nullptr || window->GetView() == nullptr) return;
  HDC dc = window->GetDC();
  if (dc == nullptr) return;
  {
    XPortDrawer drawer(dc);
    drawer.SetOrigin(GetWindowOrigin());
    Draw(drawer, rect);
  }
  window->ReleaseDC(dc);
}

void XBasicPane::Draw(XDrawer& drawer, const XRect* rect) {
  if (!IsShown()) return;
  if (rect != nullptr && !RectsTouch(*rect, GetLocalRect())) return;
  DrawSelf(drawer, rect);
}

void XBasicPane::UpdateNow() {
  if (XWindow* window = GetWindow()) window->Update();
}

void XBasicPane::DrawSelf(XDrawer&, const XRect*) {}

// The rectangle is cut to the pane, then moved into the parent's coordinates. For a frame of (100,
// 50, 120, 70), local (-5, 0, 30, 10) is cut to (0, 0, 20, 10) and reaches the parent as (100, 50,
// 120, 60).
void XBasicPane::Invalidate(const XRect& rect, int below) {
  if (!IsShown()) return;
  const XRect cut = rect.Intersect(GetLocalRect());
  OnInvalidate(cut, below);
  if (parent_ != nullptr) parent_->Invalidate(cut.OffsetBy(frame_.TopLeft()), below);
}

void XBasicPane::Validate(const XRect& rect) {
  if (!IsShown()) return;
  const XRect cut = rect.Intersect(GetLocalRect());
  OnValidate(cut);
  if (parent_ != nullptr) parent_->Validate(cut.OffsetBy(frame_.TopLeft()));
}

void XBasicPane::OnInvalidate(const XRect&, int) {}
void XBasicPane::OnValidate(const XRect&) {}

XPaneHitTestFilter* XBasicPane::GetHitFilter() { return GetDefaultHitFilter(); }

bool XBasicPane::HitTest(const XPoint& point, const XPaneHitTestFilter* filter) {
  if (filter == nullptr) filter = GetHitFilter();
  return filter->Test(*this, point);
}

XBasicPane* XBasicPane::FindPane(const XPoint& point, const XPaneHitTestFilter* filter) {
  return HitTest(point, filter) ? this : nullptr;
}

int XBasicPane::AcceptsClicks() { return 1; }

namespace {
// Works on a copy, so the caller's event keeps its local point: (5, 5) in a pane at (100, 50)
// becomes (105, 55) for the parent.
XEvent InParent(const XEvent& event, const XBasicPane& pane) {
  XEvent copy = event;
  copy.where = copy.where + pane.GetTopLeft();
  return copy;
}
}  // namespace

int XBasicPane::MouseDown(const XEvent& event) {
  int result = 0;
  if (IsShown() && AcceptsClicks() != 0) {
    result = OnMouseDown(event);
    // A tracker set up by the handler starts here, with the event in this pane's coordinates and
    // even when the handler answered 0. The IsActive test keeps a running tracker from being begun
    // again as the event climbs.
    if (XTracker* tracker = GetCurrentTracker()) {
      if (!tracker->IsActive()) tracker->Begin(event);
    }
  }
  if (result == 0 && parent_ != nullptr) return parent_->MouseDown(InParent(event, *this));
  return result;
}

// A release during tracking ends the gesture whichever pane receives it, and OnMouseUp is not
// called. End must run first, as the tracker is deleted right after it.
int XBasicPane::MouseUp(const XEvent& event) {
  if (XTracker* tracker = GetCurrentTracker()) {
    tracker->End(event);
    DeleteCurrentTracker();
    return 1;
  }
  int result = 0;
  if (IsShown() && AcceptsClicks() != 0) result = OnMouseUp(event);
  if (result == 0 && parent_ != nullptr) return parent_->MouseUp(InParent(event, *this));
  return result;
}

// By default a pane wants moves only while the current tracker belongs to it; a pane that reacts
// to hovering must override this.
int XBasicPane::AcceptsMouseMove() { return HasTracker() ? 1 : 0; }

int XBasicPane::MouseMove(const XEvent& event) {
  if (XTracker* tracker = GetCurrentTracker()) {
    tracker->Move(event);
    return 1;
  }
  int result = 0;
  if (IsShown() && AcceptsMouseMove() != 0) result = OnMouseMove(event);
  if (result == 0 && parent_ != nullptr) return parent_->MouseMove(InParent(event, *this));
  return result;
}

int XBasicPane::MouseEnter() {
  int result = 0;
  if (IsShown() && AcceptsMouseMove() != 0) result = OnMouseEnter();
  if (result == 0 && parent_ != nullptr) return parent_->MouseEnter();
  return result;
}

int XBasicPane::MouseLeave() {
  int result = 0;
  if (IsShown() && AcceptsMouseMove() != 0) result = OnMouseLeave();
  if (result == 0 && parent_ != nullptr) return parent_->MouseLeave();
  return result;
}

int XBasicPane::OnMouseDown(const XEvent&) { return 0; }
int XBasicPane::OnMouseUp(const XEvent&) { return 0; }
int XBasicPane::OnMouseMove(const XEvent&) { return 0; }
int XBasicPane::OnMouseEnter() { return 0; }
int XBasicPane::OnMouseLeave() { return 0; }

bool XBasicPane::HasTracker() {
  XTracker* tracker = GetCurrentTracker();
  return tracker != nullptr && tracker->GetPane() == this;
}

void XBasicPane::TrackBegin(XTracker*, const XEvent&) {}
void XBasicPane::ConvertEvent(XEvent& out, XTracker*, const XEvent& event) { out = event; }
void XBasicPane::TrackMove(XTracker*, const XEvent&) {}
void XBasicPane::TrackEnd(XTracker*, const XEvent&) {}

XBasicPane* XBasicPane::FindByKind(uint32_t kind) { return kind_ == kind ? this : nullptr; }

// Climbs the parents until an override answers; a plain pane without a parent has no window.
XWindow* XBasicPane::GetWindow() { return parent_ != nullptr ? parent_->GetWindow() : nullptr; }

// The old place is damaged while parent_ still points to the old parent, the new one after
// joining. The next command target must change along with the parent, or commands would still
// climb the old chain.
void XBasicPane::SetParent(XPane* parent) {
  if (parent == parent_) return;
  DetachFromParent(true);
  parent_ = parent;
  SetNextTarget(parent);
  if (parent_ != nullptr) {
    parent_->Children().Add(this);
    Invalidate(GetLocalRect(), 0);
  }
}

void XBasicPane::SetFrame(const XRect& frame, bool damage) {
  // The old area is damaged before frame_ changes, because Invalidate reads the frame for both
  // clipping and offset.
  if (damage) Invalidate(GetLocalRect(), 1);
  frame_ = frame;
  if (damage) Invalidate(GetLocalRect(), 0);
}

void XBasicPane::SetSize(LONG width, LONG height, bool damage) {
  SetFrame(XRect(frame_.left, frame_.top, frame_.left + width, frame_.top + height), damage);
}

bool XBasicPane::IsShown() const {
  for (const XBasicPane* p = this; p != nullptr; p = p->parent_) {
    if (p->visible_ == 0) return false;
  }
  return true;
}

XPoint XBasicPane::GetWindowOrigin() const {
  XPoint origin;
  for (const XBasicPane* p = this; p != nullptr; p = p->parent_) origin = origin + p->frame_.TopLeft();
  return origin;
}
