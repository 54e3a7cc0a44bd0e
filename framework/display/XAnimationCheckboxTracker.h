// Press tracking of a sprite used as a check box: the down face shows while the pointer is on
// the sprite, the up face while it is off; the pane decides on the release what it means. The
// first down face stays on screen for at least 66 ms.
#pragma once
#include "framework/display/XTracker.h"
#include "platform/base/WinTypes.h"

class XTrackedSprite;

class XAnimationCheckboxTracker : public XTracker {
 public:
  // How long the first pressed face stays on screen before anything else happens.
  static constexpr int kPressedWaitMs = 66;

  XAnimationCheckboxTracker(XTrackedSprite* animation, LONG upImage, LONG downImage);

  void OnBegin(const XEvent& event) override;
  XEvent& ConvertEvent(XEvent& out, const XEvent& event) override;
  void OnMove(const XEvent& event) override;
  int OnEnd(const XEvent& event) override;
  // A sprite deleted during the press is let go: it is never inside and shows no face.
  void ForgetSprite(const XTrackedSprite* sprite) override;

  // The sprite is the front-most animation at point, tested with the outline of the up face
  // even while the down face shows.
  virtual int IsInside(const XPoint& point);
  virtual void ShowPressed(int pressed);

  int IsPressed() const { return pressed_; }
  // Null once the sprite went away.
  XTrackedSprite* GetSprite() const { return animation_; }

 protected:
  // The pane's UpdateNow, when there is a pane.
  void UpdatePane();

  XTrackedSprite* animation_;
  LONG upImage_;
  LONG downImage_;
  int pressed_ = 0;
};
