// Mouse trackers: an object that follows one gesture from the press to the release. A handler
// makes one in its OnMouseDown; it becomes the one current tracker, gets the press (Begin),
// every move and the release wherever the pointer goes, and is deleted after the release.
#pragma once
#include "framework/display/XEvent.h"

class XBasicPane;
class XTrackedSprite;

class XBaseTracker {
 public:
  XBaseTracker() = default;
  virtual ~XBaseTracker() = 0;
  XBaseTracker(const XBaseTracker&) = delete;
  XBaseTracker& operator=(const XBaseTracker&) = delete;

  // active = 1; first = event; current = the converted event; OnBegin(first).
  virtual void Begin(const XEvent& event);
  // Reported (OnMove) when the point moved or every move is to be reported.
  virtual void Move(const XEvent& event);
  virtual int End(const XEvent& event);

  virtual void OnBegin(const XEvent& event);
  virtual XEvent& ConvertEvent(XEvent& out, const XEvent& event);
  virtual void OnMove(const XEvent& event);
  virtual int OnEnd(const XEvent& event);

  bool IsActive() const { return active_ != 0; }
  const XEvent& GetFirst() const { return first_; }
  const XEvent& GetPrevious() const { return previous_; }
  const XEvent& GetCurrent() const { return current_; }
  void SetReportEveryMove(bool every) { reportEveryMove_ = every ? 1 : 0; }

 protected:
  int active_ = 0;
  XEvent first_;
  XEvent previous_;
  XEvent current_;
  int reportEveryMove_ = 0;
};

// A tracker bound to a pane: its hooks go to the pane's track hooks. Making one makes it the
// current tracker, which the framework owns (one current before is replaced, not deleted);
// deleting any tracker clears the current tracker.
class XTracker : public XBaseTracker {
 public:
  XTracker(XBasicPane* pane, bool reportEveryMove);
  ~XTracker() override;

  void OnBegin(const XEvent& event) override;
  XEvent& ConvertEvent(XEvent& out, const XEvent& event) override;
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;
  // The sprite is going away; a tracker that follows it lets it go (nothing in the base).
  virtual void ForgetSprite(const XTrackedSprite* sprite);

  XBasicPane* GetPane() const { return pane_; }

 private:
  XBasicPane* pane_;
};

XTracker* GetCurrentTracker();
// Ends the current tracker's gesture for good: the tracker is deleted (nothing without one).
void DeleteCurrentTracker();
