// A FLIC picture shown on a layer at a fixed position, playing a range of its frames on its
// own timer: the program-drawn dialogs' flics and the activities' animated figures. Made
// stopped and invisible with frame 1 decoded; Play shows it and runs it; at the end of the
// range it plays again from frame 1 when it loops, else stops on its last frame; Halt hides it.
// A FLIC whose first pixel is index 0 is drawn with index 0 transparent.
#pragma once
#include "engine3d/textures/RFlcTexture.h"
#include "framework/display/XAnimation.h"
#include "framework/services/XEngine3DServices.h"

#include <memory>

class XAnimationHost;

class RFlicAnimation : public XAnimation, public XFlicAnimation {
 public:
  static constexpr int kWaitCursorId = 32514;

  // Loads the FLIC under the wait cursor and joins the layer, which owns it. A FLIC that
  // cannot be loaded throws CResourceException (the animation is not made).
  RFlicAnimation(XAnimationHost* layer, XPoint position, LONG flicId, bool loop);
  // Damages its area with the layers below.
  ~RFlicAnimation() override;

  // Shows frames from..to (-1: the first, respectively the last; both kept within 1 to the
  // frame count) and starts. The first step decodes frame `from`: frames before it are decoded
  // at once when the texture stands before them, or after a rewind when it stands past them.
  void Play(int from, int to) override;
  // Stops stepping; the frame stays shown. The observer hears of it afterwards.
  void Stop() override;
  // Hides the animation and marks it done until the next Play.
  void Halt();
  void Step() override;
  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override { return bounds_; }
  int GetFrameCount() override { return texture_->GetFrameCount(); }
  // Set at construction, at the end of the range and by Halt; cleared by Play.
  bool IsAtEnd() override { return done_; }
  XAnimation& GetAnimation() override { return *this; }
  void SetObserver(XFlicAnimationObserver* observer) override { observer_ = observer; }
  // A press is taken when the observer takes it.
  int OnMouseDown(const XEvent& event) override;

  void SetFrameDelay(LONG ms) { frameDelay_ = ms; }
  LONG GetFrameDelay() const { return frameDelay_; }
  bool IsVisible() const { return visible_; }
  bool IsTransparent() const { return transparent_; }
  bool IsLooping() const { return loop_; }
  int GetLastFrame() const { return lastFrame_; }
  LONG GetFlicId() const { return flicId_; }
  RFlcTexture& GetTexture() { return *texture_; }

 private:
  void MoveTextureTo(int from);

  LONG flicId_;
  XPoint position_;
  XRect bounds_;
  std::unique_ptr<RFlcTexture> texture_;
  bool transparent_ = false;
  bool done_ = true;
  LONG frameDelay_ = 0;
  int lastFrame_ = 1;
  bool visible_ = false;
  bool loop_;
  XFlicAnimationObserver* observer_ = nullptr;
};
