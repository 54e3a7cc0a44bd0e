// The animation layer: every animation of a screen, kept sorted by z from the first
// (front-most) to the last (back-most). It steps the due animations on each tick, draws them
// back to front for the damaged rectangles, offers presses to the owned ones front to back and
// offers the z-order operations of widgets and trackers. Owned animations are deleted with it.
#pragma once
#include "framework/core/XPtrList.h"
#include "framework/display/XAnimationHost.h"
#include "framework/display/XBufferedLayer.h"
#include "framework/display/XRectFunctor.h"
#include "framework/display/XZPlacement.h"

#include <cstdint>
#include <vector>

// Whether a point hits an animation: its own hit test.
class XAnimHitTestFilter {
 public:
  virtual ~XAnimHitTestFilter() = default;
  virtual bool Hit(XAnimation* animation, const XPoint& point);
};

// The held filter hits and the animation takes the press.
class XAnimMouseDownFilter : public XAnimHitTestFilter {
 public:
  XAnimMouseDownFilter(XAnimHitTestFilter& held, const XEvent& event) : held_(held), event_(event) {}
  bool Hit(XAnimation* animation, const XPoint& point) override;

 private:
  XAnimHitTestFilter& held_;
  const XEvent& event_;
};

// Draws one animation for each rectangle its non-empty bounds meet (edges count).
class XDrawAnimationFunctor final : public XRectFunctor {
 public:
  XDrawAnimationFunctor(XAnimation& animation, XDrawer& drawer) : animation_(animation), drawer_(drawer) {}
  void operator()(const XRect& rect) override;

 private:
  XAnimation& animation_;
  XDrawer& drawer_;
};

class XAnimationLayer : public XBufferedLayer, public XAnimationHost {
 public:
  static constexpr uint32_t kTag = (uint32_t('A') << 24) | (uint32_t('n') << 16) | (uint32_t('i') << 8) | 'm';

  XAnimationLayer(XLayerPane& pane, bool isScreen, XLayer* lower, XLayer* upper);
  // Takes every animation out, front to back, deleting the owned ones; the others belong to
  // someone else, who deletes them no later than this (the list stays usable meanwhile).
  ~XAnimationLayer() override;

  // Front-most of its z group.
  void Add(XAnimation* animation) override;
  void Remove(XAnimation* animation) override;
  void Resort(XAnimation* animation) override;
  void AddDamage(const XRect& rect) override { XBufferedLayer::AddDamage(rect); }
  void AddOwnDamage(const XRect& rect) override { XBufferedLayer::AddOwnDamage(rect); }

  // Steps every due animation, front to back; an animation may delete itself while it steps.
  void Step() override;
  void Render(const XDamage& damage) override;
  // The first owned animation on a layer that is hit and takes the press; else the layer below.
  int MouseDown(const XEvent& event) override;
  // The front-most owned animation on a layer hit at the point; null when none.
  XAnimation* FindAnimationAt(const XPoint& point) override;
  XBasicPane* GetHostPane() override;

  // To the front of its z group when it is not there yet, then told so. No damage.
  void BringToFront(XAnimation* animation) override;
  // Directly behind `other` when they share a z; else back-most of its own z group. Then told
  // so. No damage.
  void MoveBehind(XAnimation* animation, XAnimation* other);
  // Its z and the animation directly in front of it; the animation must be in the list.
  XZPlacement GetZPlacement(XAnimation* animation) const override;
  // Its saved z again (re-sorted and damaged), then behind the same neighbour when that one
  // shares its z; else at the front of its z group (it was first, or the front-most of its
  // group, or that neighbour has left the layer meanwhile). An untaken placement changes
  // nothing.
  void RestoreZPlacement(XAnimation* animation, const XZPlacement& placement) override;

  LONG GetAnimationCount() const { return animations_.GetCount(); }
  // The animation at `index` from the front; null outside the list.
  XAnimation* GetAnimationAt(LONG index) const;

 private:
  void InsertFrontOfGroup(XAnimation* animation);
  void InsertBackOfGroup(XAnimation* animation);
  class Walk;
  // Takes a node out of the list; a walk whose next node it was goes on with the one after.
  void Unlink(XPtrList::Node* node);

  XPtrList animations_;
  // The next node of each walk in progress (steps, presses): an animation stepped or pressed
  // may delete or move any other animation, and the walk must not touch a freed node.
  std::vector<XPtrList::Node**> walks_;
  XAnimHitTestFilter hitFilter_;
};
