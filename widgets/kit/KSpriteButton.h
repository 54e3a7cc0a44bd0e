// The plainest push buttons: a sprite animation that shows its up image, its down image while
// pressed, and posts its command id to its command target when released over it (posted, not
// sent at once). A dimmable button also has a dimmed image, in which it takes presses and does
// nothing with them. The movie maker's tool and control buttons derive from these.
#pragma once
#include "framework/display/XAnimationButtonTracker.h"
#include "framework/display/XSpriteAnimation.h"

class XCmdTarget;

class KSpriteButton : public XSpriteAnimation {
 public:
  KSpriteButton(LONG command, XCmdTarget* target, XAnimationHost* layer, const XPoint& position, LONG upImage,
                LONG downImage);
  // Starts the press tracker; answers 1.
  int OnMouseDown(const XEvent& event) override;

  LONG GetCommand() const { return command_; }
  XCmdTarget* GetTarget() const { return target_; }
  LONG GetUpImage() const { return upImage_; }
  LONG GetDownImage() const { return downImage_; }

 protected:
  LONG command_;
  XCmdTarget* target_;
  LONG upImage_;
  LONG downImage_;
};

class KDimmableSpriteButton : public KSpriteButton {
 public:
  // Shows the up image (the up and down images preloaded), then the dimmed one when made
  // dimmed (preloaded too).
  KDimmableSpriteButton(LONG command, XCmdTarget* target, XAnimationHost* layer, const XPoint& position, LONG upImage,
                        LONG downImage, LONG dimmedImage, int dimmed);
  // A dimmed button takes the press and starts nothing. Answers 1.
  int OnMouseDown(const XEvent& event) override;
  // Up image, presses taken again; nothing when not dimmed.
  virtual void Undim();
  // Dimmed image; nothing when already dimmed.
  virtual void Dim();

  int IsDimmed() const { return dimmed_; }
  LONG GetDimmedImage() const { return dimmedImage_; }

 private:
  LONG dimmedImage_;
  int dimmed_;
};

// A sprite button's press: the button tracker's faces, and at a release over the button the
// command posted to the target.
class KSpriteButtonTracker : public XAnimationButtonTracker {
 public:
  explicit KSpriteButtonTracker(KSpriteButton* button);
  int OnEnd(const XEvent& event) override;

 private:
  LONG command_;
  XCmdTarget* target_;
};
