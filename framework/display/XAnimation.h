// Animations: everything that moves, changes or reacts on a screen. An animation knows its
// layer, its z-order (higher in front), the time at which it is next due to step (INT_MAX:
// stopped), its bounds and two 16.16 scales. The layer steps it when due, draws it for damaged
// areas and, when it is owned, offers it mouse presses and deletes it with itself.
//
// Damage: before a change that uncovers pixels (moving away, shrinking, a new picture, being
// removed) an animation damages its old bounds with Invalidate(0), so the layers below are
// copied in again there; after the change it damages its new bounds with Invalidate(1), so only
// its own layer draws again there.
#pragma once
#include "framework/core/XFixed.h"
#include "framework/core/XRect.h"
#include "framework/display/XAnimationHost.h"
#include "platform/base/WinTypes.h"

#include <climits>

class XDrawer;
class XEvent;

class XAnimation {
 public:
  static constexpr LONG kStopped = INT_MAX;

  // With a host: linked, inserted into its list and owned.
  explicit XAnimation(XAnimationHost* layer = nullptr);
  // Taken out of the layer's list without damage (subclasses damage their bounds first).
  virtual ~XAnimation();
  XAnimation(const XAnimation&) = delete;
  XAnimation& operator=(const XAnimation&) = delete;

  // -2 from Start, -3 from Stop; nothing in the base.
  virtual void OnStateChange(int code);
  // timeGetTime() > dueTime, signed.
  virtual bool IsDue();
  virtual void Step();
  // When stopped: due now, then OnStateChange(-2). A running animation is left alone.
  virtual void Start();
  virtual void Stop();
  virtual void SetDueTime(LONG time);
  // Due `ms` from now; answers the new due time.
  virtual LONG ScheduleIn(LONG ms);
  virtual void Draw(XDrawer& drawer, const XRect& clip);
  // The bounds as own damage (ownOnly non-zero) or as damage with the layers below.
  virtual void Invalidate(int ownOnly);
  virtual void SetScale(XFixed scaleX, XFixed scaleY);
  virtual void MoveBy(LONG dx, LONG dy);
  virtual void MoveTo(LONG x, LONG y);
  virtual XRect GetBounds();
  virtual void SetZ(LONG z);
  virtual bool HitTest(LONG x, LONG y);
  virtual int OnMouseDown(const XEvent& event);
  // Moves to another layer (or none) without damage; the caller damages what must be redrawn.
  virtual void AttachToLayer(XAnimationHost* layer, int owned);
  // After the layer moved it within its z group, with the animation now in front of it.
  virtual void OnZOrderChanged(XAnimation* inFront);
  virtual void SetOwned(int owned);

  XAnimationHost* GetLayer() const { return layer_; }
  int IsOwned() const { return owned_; }
  LONG GetZ() const { return z_; }
  LONG GetDueTime() const { return dueTime_; }
  XFixed GetScaleX() const { return scaleX_; }
  XFixed GetScaleY() const { return scaleY_; }

 protected:
  XAnimationHost* layer_ = nullptr;
  int owned_ = 0;
  LONG z_ = 0;
  LONG dueTime_ = kStopped;
  XFixed scaleX_ = XFixed::FromInt(1);
  XFixed scaleY_ = XFixed::FromInt(1);
};
