// The main pane of every activity screen and of the Plaza: a text layer pane that decides who
// gets the input before its own layers and animations do. Program-drawn dialogs register with
// it and get presses, moves and keys first; a modal dialog takes all of it, and every command
// outside the pane's own command range. The pane also keeps hot rectangles, areas in which a
// hot-rectangle tracker (SKindaTracker) follows the pointer, so that the program's pointer
// sprite and pointer zones can replace the system pointer there; a 333 ms timer polls the
// pointer, which may move while no mouse message reaches the pane.
//
// The names the shell and the Plaza use: ResetHover is OnMouseLeave (the hover state
// back to no rectangle), HotRectEntered is OnHotRectEnter, and the pass-through range is the
// own command range.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XTimer.h"
#include "widgets/kit/CTextLayerPane.h"

#include <memory>
#include <vector>

class SKindaDialog;
class SKindaPane;
class SKindaTracker;
class SModalDialog;

// The hover poll: every 333 ms on the default timer manager.
class SKindaPaneTimer : public XTimer {
 public:
  static constexpr int kIntervalMs = 333;
  explicit SKindaPaneTimer(SKindaPane& pane);
  void Fire() override;

 private:
  SKindaPane& pane_;
};

class SKindaPane : public CTextLayerPane {
 public:
  // Hot rectangles enabled, no dialogs, no command range, no move seen yet; the hover timer
  // runs; the pane becomes the current activity pane and starts with no current hot rectangle.
  SKindaPane(XPane* parent, const XRect& frame);
  // Its dialogs let go of its layers (SKindaDialog::ReleaseDialogsOf); deletes the current hot
  // tracker when it is this pane's; no activity pane is current after.
  ~SKindaPane() override;

  // Switching hot rectangles: unchanged, nothing; otherwise the next poll sees a change, and
  // switching off ends the hover state. Answers the new state.
  virtual int EnableHotRects(int on);
  // The current hot tracker exists and belongs to this pane.
  virtual int HasHotTracker();
  // What the hot tracker reports; nothing here.
  virtual void OnHotTrackerEnter(SKindaTracker* tracker, const XEvent& event);
  virtual void OnHotTrackerMove(SKindaTracker* tracker, const XEvent& event);
  virtual void OnHotTrackerLeave(SKindaTracker* tracker, const XEvent& event);
  // The pointer entered or left a hot rectangle; an activity makes the rectangle's hot tracker
  // in OnHotRectEnter. 0 here.
  virtual int OnHotRectEnter(int index);
  virtual int OnHotRectLeave(int index);
  // Input that no dialog, layer or hot rectangle took. 0 here.
  virtual int OnMouseMoveUnhandled(const XEvent& event);
  virtual int OnMouseDownUnhandled(const XEvent& event);
  virtual int OnKeyDownUnhandled(XEvent& event);
  virtual int OnKeyUpUnhandled(XEvent& event);
  // The pane's own commands. 0 here.
  virtual int OnPaneCommand(LONG id, LPARAM data);

  // With a modal dialog, every id outside the own command range goes to it; everything else
  // to OnPaneCommand. 0 lets the command go on down the chain.
  int OnCommand(LONG id, LPARAM data) override;
  int CanBecomeTarget() override { return 1; }
  int OnKeyDown(XEvent& event) override;
  int OnKeyUp(XEvent& event) override;
  int AcceptsMouseMove() override { return 1; }
  int OnMouseDown(const XEvent& event) override;
  int OnMouseMove(const XEvent& event) override;
  // Ends a press still in progress in a hot rectangle of this pane and leaves the current hot
  // rectangle. 0.
  int OnMouseLeave() override;
  // The shell's and the Plaza's name for OnMouseLeave.
  int ResetHover() { return OnMouseLeave(); }

  // Hot rectangles, in pane coordinates, in the order added (index 0 first).
  int AddHotRect(const XRect& rect);
  void SetHotRect(int index, const XRect& rect);
  int GetHotRectCount() const { return static_cast<int>(hotRects_.size()); }
  const XRect& GetHotRect(int index) const { return hotRects_[std::size_t(index)]; }
  bool AreHotRectsEnabled() const { return hotRectsEnabled_ != 0; }

  // Dialog registration (the dialogs call these).
  void RegisterDialog(SKindaDialog* dialog);
  // Removes its first entry.
  void UnregisterDialog(SKindaDialog* dialog);
  // Becomes the modal dialog and the hover state is reset; null clears it.
  void SetModalDialog(SModalDialog* dialog);
  SModalDialog* GetModalDialog() const { return modalDialog_; }
  const std::vector<SKindaDialog*>& GetDialogs() const { return dialogs_; }
  // A dialog going away: out of the registered dialogs and no longer the modal one.
  void ForgetDialog(SKindaDialog* dialog);

  // The pane's own command range; high 0 means none.
  void SetOwnCommandRange(LONG low, LONG high) {
    ownCommandLow_ = low;
    ownCommandHigh_ = high;
  }

  // The hover poll (the timer's fire).
  void PollHover();
  // Changes the current hot rectangle to index (-1: none) for the event; 1 when something took
  // the change.
  int ChangeHotRect(int index, const XEvent& event);

  const XPoint& GetLastCursor() const { return lastCursor_; }
  SKindaPaneTimer& GetHoverTimer() { return *hoverTimer_; }

 private:
  // The first hot rectangle that holds the point (left and top included), or -1.
  int HotRectAt(const XPoint& point) const;
  // The current hot tracker, when it is this pane's.
  SKindaTracker* OwnHotTracker() const;
  // A move inside the current hot rectangle for its tracker.
  void MoveHotTracker(SKindaTracker& tracker, const XEvent& event);
  int OfferMoveToDialogs(const XEvent& event);
  int OfferPressToDialogs(const XEvent& event);

  std::vector<XRect> hotRects_;
  SModalDialog* modalDialog_ = nullptr;
  std::vector<SKindaDialog*> dialogs_;
  LONG ownCommandLow_ = 0;
  LONG ownCommandHigh_ = 0;
  int hotRectsEnabled_ = 1;
  XPoint lastCursor_{-1, -1};
  XPoint screenOffset_;
  std::unique_ptr<SKindaPaneTimer> hoverTimer_;
};

// The current activity pane (the newest made and not yet deleted), or null.
SKindaPane* GetCurrentActivityPane();
// The current hot-rectangle index: -1 when none.
int GetCurrentHotRectIndex();
