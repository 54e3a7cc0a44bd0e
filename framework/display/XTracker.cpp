/*
 * Runs one mouse gesture from press to release and holds the single current tracker. The base
 * class records the events and calls the hooks; XTracker sends those hooks to its pane, which also
 * converts the events. The holder owns a tracker from its construction on, so trackers must be
 * made with new.
 */
#include "framework/display/XTracker.h"

#include "framework/display/XBasicPane.h"

#include <memory>

namespace {
// The owner of the current tracker. Never destroyed: a tracker left at exit stays, since what
// it tracks is gone by then.
std::unique_ptr<XTracker>& CurrentTracker() {
  static auto* current = new std::unique_ptr<XTracker>;
  return *current;
}
}  // namespace

XBaseTracker::~XBaseTracker() = default;

void XBaseTracker::Begin(const XEvent& event) {
  active_ = 1;
  first_ = event;
  ConvertEvent(current_, event);
  OnBegin(first_);
}

void XBaseTracker::Move(const XEvent& event) {
  previous_ = current_;
  ConvertEvent(current_, event);
  // Points are compared after conversion, so a move that converts to the same point goes
  // unreported by default.
  if (!(current_.where == previous_.where) || reportEveryMove_ != 0) OnMove(current_);
}

int XBaseTracker::End(const XEvent& event) {
  previous_ = current_;
  ConvertEvent(current_, event);
  const int result = OnEnd(current_);
  // Written after OnEnd, so OnEnd must not delete the tracker.
  active_ = 0;
  return result;
}

void XBaseTracker::OnBegin(const XEvent&) {}
XEvent& XBaseTracker::ConvertEvent(XEvent& out, const XEvent& event) {
  out = event;
  return out;
}
void XBaseTracker::OnMove(const XEvent&) {}
int XBaseTracker::OnEnd(const XEvent&) { return 0; }

XTracker::XTracker(XBasicPane* pane, bool reportEveryMove) : pane_(pane) {
  reportEveryMove_ = reportEveryMove ? 1 : 0;
  std::unique_ptr<XTracker>& current = CurrentTracker();
  (void)current.release();  // replaced, not deleted
  current.reset(this);
}

// Whichever tracker is current is let go of, not deleted.
XTracker::~XTracker() { (void)CurrentTracker().release(); }

void XTracker::OnBegin(const XEvent& event) { pane_->TrackBegin(this, event); }
XEvent& XTracker::ConvertEvent(XEvent& out, const XEvent& event) {
  pane_->ConvertEvent(out, this, event);
  return out;
}
void XTracker::OnMove(const XEvent& event) { pane_->TrackMove(this, event); }
int XTracker::OnEnd(const XEvent& event) {
  pane_->TrackEnd(this, event);
  return 1;
}

void XTracker::ForgetSprite(const XTrackedSprite*) {}

XTracker* GetCurrentTracker() { return CurrentTracker().get(); }

// reset() empties the holder before deleting, so the release() in ~XTracker finds null and nothing
// is deleted twice.
void DeleteCurrentTracker() { CurrentTracker().reset(); }
