/*
 * Carries pointer events to the pane through two linked objects: the current hot tracker and,
 * during a press, an SRealTracker. SRealTracker converts gesture events to rectangle coordinates
 * before the hot tracker forwards them. Either object may die first, so each destructor clears the
 * other's pointer.
 */
#include "widgets/kit/SKindaTracker.h"

#include "widgets/kit/SKindaPane.h"

#include <memory>

namespace {
// The owner of the current hot tracker. Never destroyed: one left at exit stays, since its
// pane is gone by then.
std::unique_ptr<SKindaTracker>& HotTracker() {
  static auto* hot = new std::unique_ptr<SKindaTracker>;
  return *hot;
}
}  // namespace

SKindaTracker* GetCurrentHotTracker() { return HotTracker().get(); }

void DeleteCurrentHotTracker() { HotTracker().reset(); }

SKindaTracker::SKindaTracker(const XRect& rect, SKindaPane* pane) : rect_(rect), pane_(pane) {
  std::unique_ptr<SKindaTracker>& hot = HotTracker();
  (void)hot.release();  // replaced, not deleted: its maker still holds it
  hot.reset(this);
}

SKindaTracker::~SKindaTracker() {
  // When reset() runs this destructor the slot is already empty; when the maker deletes the object
  // directly it is not, and letting go here prevents a second delete.
  if (HotTracker().get() == this) (void)HotTracker().release();
  SRealTracker* press = pressTracker_;
  pressTracker_ = nullptr;
  if (press == nullptr) return;
  // Cut before the delete below, so that the press tracker's destructor does not reach back into
  // this half-destroyed object.
  press->hot_ = nullptr;
  if (GetCurrentTracker() == press && !press->IsEnding()) DeleteCurrentTracker();
}

XEvent SKindaTracker::ToRect(const XEvent& event) const {
  XEvent local = event;
  // With a rectangle at (100, 50), a point of (130, 60) becomes (30, 10).
  local.where = event.where - rect_.TopLeft();
  return local;
}

void SKindaTracker::Begin(const XEvent& event) { pane_->TrackBegin(pressTracker_, event); }
void SKindaTracker::Drag(const XEvent& event) { pane_->TrackMove(pressTracker_, event); }
void SKindaTracker::End(const XEvent& event) { pane_->TrackEnd(pressTracker_, event); }
void SKindaTracker::Enter(const XEvent& event) { pane_->OnHotTrackerEnter(this, event); }
void SKindaTracker::Move(const XEvent& event) { pane_->OnHotTrackerMove(this, event); }
void SKindaTracker::Leave(const XEvent& event) { pane_->OnHotTrackerLeave(this, event); }

SRealTracker::SRealTracker(SKindaTracker* hot) : XTracker(hot->GetPane(), false), hot_(hot) {}

SRealTracker::~SRealTracker() {
  if (hot_ != nullptr && hot_->pressTracker_ == this) hot_->pressTracker_ = nullptr;
}

void SRealTracker::OnBegin(const XEvent& event) {
  if (hot_ != nullptr) hot_->Begin(hot_->ToRect(event));
}

void SRealTracker::OnMove(const XEvent& event) {
  if (hot_ != nullptr) hot_->Drag(hot_->ToRect(event));
}

int SRealTracker::OnEnd(const XEvent& event) {
  // Set before End, whose handler may delete the hot tracker: that destructor then leaves this
  // tracker alone while OnEnd is still running.
  ending_ = true;
  if (hot_ != nullptr) hot_->End(hot_->ToRect(event));
  return 1;
}
