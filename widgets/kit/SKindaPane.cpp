/*
 * Routes mouse, key and command input of an activity pane to its modal dialog, its registered
 * dialogs, the layers, the hot rectangles and finally the Unhandled hooks. A modal dialog cuts off
 * the registered dialogs and the hot rectangles. Hover state comes from two sources, mouse moves
 * and a polling timer, and both end in ChangeHotRect, which pairs the leave and enter calls and
 * drives the hot tracker. The current pane, hot rectangle index and hot tracker are global, so a
 * pane checks that the tracker is its own before using it.
 */
#include "widgets/kit/SKindaPane.h"

#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "widgets/kit/SKindaDialog.h"
#include "widgets/kit/SModalDialog.h"
#include "widgets/kit/SKindaTracker.h"

#include <algorithm>

namespace {

SKindaPane* g_activityPane = nullptr;
// Index into the hot rectangles of the pane, -1 when outside them; one value shared by all panes.
int g_hotRectIndex = -1;

XPoint CursorOnScreen() {
  POINT p{};
  GetCursorPos(&p);
  return XPoint(p.x, p.y);
}

// An event made by code (no message) at a point.
XEvent EmptyEventAt(const XPoint& where) {
  XEvent event;
  event.where = where;
  return event;
}

}  // namespace

SKindaPane* GetCurrentActivityPane() { return g_activityPane; }
int GetCurrentHotRectIndex() { return g_hotRectIndex; }

SKindaPaneTimer::SKindaPaneTimer(SKindaPane& pane) : pane_(pane) { Init(nullptr, kIntervalMs); }

void SKindaPaneTimer::Fire() { pane_.PollHover(); }

SKindaPane::SKindaPane(XPane* parent, const XRect& frame)
    : CTextLayerPane(parent, frame), hoverTimer_(std::make_unique<SKindaPaneTimer>(*this)) {
  g_activityPane = this;
  // A pane starts outside every hot rectangle, whatever the pane before left.
  g_hotRectIndex = -1;
}

SKindaPane::~SKindaPane() {
  // The dialogs' widgets are owned animations of this pane's layers while open: the dialogs
  // take them off before the layers go (and delete them later themselves).
  SKindaDialog::ReleaseDialogsOf(this);
  if (OwnHotTracker() != nullptr) DeleteCurrentHotTracker();
  if (g_activityPane == this) g_activityPane = nullptr;
  // The timer holds a reference to this pane and calls PollHover, so it goes while the members
  // still exist.
  hoverTimer_.reset();
}

// Answers null when the one current hot tracker belongs to another pane, so no caller moves or
// deletes a foreign tracker.
SKindaTracker* SKindaPane::OwnHotTracker() const {
  SKindaTracker* tracker = GetCurrentHotTracker();
  return tracker != nullptr && tracker->GetPane() == this ? tracker : nullptr;
}

int SKindaPane::HasHotTracker() { return OwnHotTracker() != nullptr ? 1 : 0; }

int SKindaPane::EnableHotRects(int on) {
  on = on != 0 ? 1 : 0;
  if (on == hotRectsEnabled_) return on;
  // Makes the next PollHover see a changed cursor although the mouse rests: a stored (100, 50)
  // becomes (101, 51), so a cursor still at (100, 50) is looked up again.
  lastCursor_ = XPoint(lastCursor_.x + 1, lastCursor_.y + 1);
  hotRectsEnabled_ = on;
  if (on == 0) OnMouseLeave();
  return on;
}

void SKindaPane::OnHotTrackerEnter(SKindaTracker*, const XEvent&) {}
void SKindaPane::OnHotTrackerMove(SKindaTracker*, const XEvent&) {}
void SKindaPane::OnHotTrackerLeave(SKindaTracker*, const XEvent&) {}
int SKindaPane::OnHotRectEnter(int) { return 0; }
int SKindaPane::OnHotRectLeave(int) { return 0; }
int SKindaPane::OnMouseMoveUnhandled(const XEvent&) { return 0; }
int SKindaPane::OnMouseDownUnhandled(const XEvent&) { return 0; }
int SKindaPane::OnKeyDownUnhandled(XEvent&) { return 0; }
int SKindaPane::OnKeyUpUnhandled(XEvent&) { return 0; }
int SKindaPane::OnPaneCommand(LONG, LPARAM) { return 0; }

int SKindaPane::AddHotRect(const XRect& rect) {
  hotRects_.push_back(rect);
  return static_cast<int>(hotRects_.size()) - 1;
}

void SKindaPane::SetHotRect(int index, const XRect& rect) {
  if (index >= 0 && index < GetHotRectCount()) hotRects_[std::size_t(index)] = rect;
}

// Where rectangles overlap, the one added first wins: a point in both 1 and 3 gives 1.
int SKindaPane::HotRectAt(const XPoint& point) const {
  for (std::size_t i = 0; i < hotRects_.size(); ++i)
    if (hotRects_[i].Contains(point)) return static_cast<int>(i);
  return -1;
}

void SKindaPane::RegisterDialog(SKindaDialog* dialog) {
  if (dialog != nullptr) dialogs_.push_back(dialog);
}

void SKindaPane::UnregisterDialog(SKindaDialog* dialog) {
  auto it = std::find(dialogs_.begin(), dialogs_.end(), dialog);
  if (it != dialogs_.end()) dialogs_.erase(it);
}

// Removes every entry of the dialog, where UnregisterDialog takes out just the first, and drops it
// as modal too.
void SKindaPane::ForgetDialog(SKindaDialog* dialog) {
  dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), dialog), dialogs_.end());
  if (modalDialog_ == dialog) modalDialog_ = nullptr;
}

void SKindaPane::SetModalDialog(SModalDialog* dialog) {
  modalDialog_ = dialog;
  if (dialog != nullptr) OnMouseLeave();
}

// Going from 2 to 5 runs OnHotRectLeave(2), the tracker's Leave and its deletion, then
// OnHotRectEnter(5) and Enter on the tracker that is current by then. The global index changes
// last, so these handlers still read 2. The result is 1 when a hook answered non-zero or a tracker
// was left.
int SKindaPane::ChangeHotRect(int index, const XEvent& event) {
  if (index == g_hotRectIndex) return 0;
  int result = 0;
  if (g_hotRectIndex != -1) {
    if (OnHotRectLeave(g_hotRectIndex) != 0) result = 1;
    if (SKindaTracker* tracker = OwnHotTracker()) {
      tracker->inside_ = 0;
      tracker->previous_ = tracker->current_;
      tracker->current_ = tracker->ToRect(event);
      tracker->Leave(tracker->current_);
      // Leave may have replaced or deleted the tracker, so the pointer is only compared here, not
      // followed.
      if (GetCurrentHotTracker() == tracker) DeleteCurrentHotTracker();
      result = 1;
    }
  }
  if (index != -1 && hotRectsEnabled_ != 0) {
    if (OnHotRectEnter(index) != 0) result = 1;
    // Looked up after OnHotRectEnter, which is the hook's chance to make a tracker for the new
    // rectangle.
    if (SKindaTracker* tracker = OwnHotTracker()) {
      tracker->inside_ = 1;
      tracker->current_ = tracker->previous_ = tracker->first_ = tracker->ToRect(event);
      tracker->Enter(tracker->current_);
    }
  }
  g_hotRectIndex = index;
  return result;
}

void SKindaPane::MoveHotTracker(SKindaTracker& tracker, const XEvent& event) {
  tracker.previous_ = tracker.current_;
  tracker.current_ = tracker.ToRect(event);
  tracker.Move(tracker.current_);
}

int SKindaPane::OfferMoveToDialogs(const XEvent& event) {
  // A copy: a dialog's handler may register or unregister dialogs.
  const std::vector<SKindaDialog*> dialogs = dialogs_;
  for (SKindaDialog* dialog : dialogs) {
    // A dialog that an earlier handler took off the list is skipped before its pointer is used, as
    // it may be deleted.
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) continue;
    const bool over = dialog->HitTest(event.where.x, event.where.y);
    // Dialogs away from the point get the move too, but their answer doesn't stop the walk.
    const int answer = dialog->OnMouseMove(event);
    if (over && answer != 0) return answer;
  }
  return 0;
}

int SKindaPane::OnMouseMove(const XEvent& event) {
  lastCursor_ = CursorOnScreen();
  // Lets PollHover turn screen positions into pane ones: cursor (500, 300) with event point (120,
  // 80) gives (380, 220), so a later cursor at (510, 300) means (130, 80).
  screenOffset_ = lastCursor_ - event.where;
  if (modalDialog_ != nullptr)
    return modalDialog_->HitTest(event.where.x, event.where.y) ? modalDialog_->OnMouseMove(event) : 0;
  const int dialogAnswer = OfferMoveToDialogs(event);
  if (dialogAnswer != 0) return dialogAnswer;
  if (hotRectsEnabled_ != 0) {
    const int index = HotRectAt(event.where);
    if (index != -1) {
      if (index == g_hotRectIndex) {
        if (SKindaTracker* tracker = OwnHotTracker()) {
          MoveHotTracker(*tracker, event);
          return 1;
        }
        return 0;
      }
      return ChangeHotRect(index, event);
    }
  }
  // Outside the hot rectangles, or with them switched off, the old one is left before the
  // unhandled hook runs.
  int result = ChangeHotRect(-1, event);
  if (OnMouseMoveUnhandled(event) != 0) result = 1;
  return result;
}

// The first dialog that is hit and answers non-zero takes the press. The walk still goes on, so
// that later dialogs not under the point get OnMouseDownOutside; later ones that are hit get
// nothing.
int SKindaPane::OfferPressToDialogs(const XEvent& event) {
  const std::vector<SKindaDialog*> dialogs = dialogs_;
  int answer = 0;
  for (SKindaDialog* dialog : dialogs) {
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) continue;
    if (!dialog->HitTest(event.where.x, event.where.y)) {
      dialog->OnMouseDownOutside(event);
    } else if (answer == 0) {
      answer = dialog->OnMouseDown(event);
    }
  }
  return answer;
}

int SKindaPane::OnMouseDown(const XEvent& event) {
  if (modalDialog_ != nullptr) {
    if (!modalDialog_->HitTest(event.where.x, event.where.y)) {
      modalDialog_->OnMouseDownOutside(event);
      return 0;
    }
    const int answer = modalDialog_->OnMouseDown(event);
    // A press the modal dialog declines still goes to the layers, where its child widgets are, but
    // not on to the hot rectangles.
    return answer != 0 ? answer : CTextLayerPane::OnMouseDown(event);
  }
  const int dialogAnswer = OfferPressToDialogs(event);
  if (dialogAnswer != 0) return dialogAnswer;
  const int layers = CTextLayerPane::OnMouseDown(event);
  if (layers != 0) return layers;
  if (hotRectsEnabled_ != 0 && HotRectAt(event.where) != -1) {
    if (SKindaTracker* hot = OwnHotTracker()) {
      // The new tracker is the current mouse tracker: the pane's MouseDown begins it.
      hot->pressTracker_ = new SRealTracker(hot);
      return 1;
    }
  }
  return OnMouseDownUnhandled(event);
}

int SKindaPane::OnKeyDown(XEvent& event) {
  // The modal dialog's answer is final, even 0: neither the layers nor the unhandled hook see the
  // key.
  if (modalDialog_ != nullptr) return modalDialog_->OnKeyDown(event);
  const std::vector<SKindaDialog*> dialogs = dialogs_;
  for (SKindaDialog* dialog : dialogs) {
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) continue;
    if (const int answer = dialog->OnKeyDown(event)) return answer;
  }
  if (const int answer = CTextLayerPane::OnKeyDown(event)) return answer;
  return OnKeyDownUnhandled(event);
}

int SKindaPane::OnKeyUp(XEvent& event) {
  if (modalDialog_ != nullptr) return modalDialog_->OnKeyUp(event);
  const std::vector<SKindaDialog*> dialogs = dialogs_;
  for (SKindaDialog* dialog : dialogs) {
    if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) continue;
    if (const int answer = dialog->OnKeyUp(event)) return answer;
  }
  // Unlike OnKeyDown, the layers are not asked in between.
  return OnKeyUpUnhandled(event);
}

int SKindaPane::OnCommand(LONG id, LPARAM data) {
  // Both ends belong to the range, and a high end of 0 means no range. With 100 to 120, command
  // 120 stays with the pane while a modal dialog is up and 121 goes to the dialog.
  const bool own = ownCommandHigh_ != 0 && id >= ownCommandLow_ && id <= ownCommandHigh_;
  if (modalDialog_ != nullptr && !own) return modalDialog_->OnCommand(id, data);
  return OnPaneCommand(id, data);
}

int SKindaPane::OnMouseLeave() {
  // A press tracker is built on the hot tracker, so the release comes before ChangeHotRect deletes
  // the hot one.
  if (HasHotTracker() != 0) MouseUp(XEvent());
  ChangeHotRect(-1, XEvent());
  return 0;
}

// Catches what mouse moves don't report, such as the pointer leaving the pane. It does nothing
// while the mouse is captured or the main window is not active.
void SKindaPane::PollHover() {
  if (GetCapture() != nullptr) return;
  HWND main = platform::Input::MainWindow();
  if (main == nullptr || GetActiveWindow() != main) return;
  if (lastCursor_.x < 0) return;
  const XPoint cursor = CursorOnScreen();
  if (cursor == lastCursor_) return;
  lastCursor_ = cursor;
  const XPoint p = cursor - screenOffset_;
  // Tested before the modal and enabled checks, so leaving the pane is handled in those states
  // too.
  if (!GetLocalRect().Contains(p)) {
    OnMouseLeave();
    return;
  }
  if (modalDialog_ != nullptr || hotRectsEnabled_ == 0) return;
  const XEvent event = EmptyEventAt(p);
  const int index = HotRectAt(p);
  if (index != g_hotRectIndex) {
    ChangeHotRect(index, event);
  } else if (SKindaTracker* tracker = OwnHotTracker()) {
    MoveHotTracker(*tracker, event);
  }
}
