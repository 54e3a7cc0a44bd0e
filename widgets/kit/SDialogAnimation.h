// The dialog warp: a picture of the dialog flies from a point of the pane to the dialog's place
// while it grows from a 10 by 10 square at its centre to its full size (opening), or the
// reverse (closing). Each step maps the picture onto the current quadrilateral with the 3-D
// engine's textured fill into a scratch map that the animation shows; steps are at least 33 ms
// apart. An opening of N steps draws N - 1 of them (the real dialog is the last one), a closing
// draws N. When the last step is drawn, the end callback is posted. A canceller over the pane
// skips to the end on a key or a press, as allowed.
//
// The warp belongs to its dialog (not to the layer, which it is on without being owned).
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XAnimation.h"
#include "framework/display/XPostedCallback.h"
#include "widgets/kit/SDialogActionCanceller.h"

#include <array>
#include <cstdint>
#include <memory>

class SDialogAnimation;
class XAnimationLayer;
class XPixelMap;
class XSoundChannel;

// The warp's canceller: the remaining steps are skipped and the end callback is posted.
class SDialogAnimCanceller : public SDialogActionCanceller {
 public:
  SDialogAnimCanceller(SDialogAnimation& warp, SKindaDialog& dialog, int cancelByKey, int cancelByClick);
  int Cancel() override;

 private:
  SDialogAnimation& warp_;
};

class SDialogAnimation : public XAnimation {
 public:
  // The least time between two steps.
  static constexpr DWORD kStepMs = 33;

  // The warp of the dialog's picture between `origin` and `target` (the dialog's position) in
  // `steps` steps (fewer than 1 count as 1). The picture is the dialog's RenderToPixelMap: a
  // picture that cannot be had throws CResourceException and makes nothing.
  SDialogAnimation(XAnimationLayer& layer, SKindaDialog& dialog, const XPoint& target, const XPoint& origin, int steps,
                   bool opening, int cancelByKey, int cancelByClick, XSoundChannel* soundChannel, LONG openSound,
                   LONG closeSound);
  // Its area is damaged with the layers below; a held end callback is deleted.
  ~SDialogAnimation() override;

  // Shows the warp and starts it; the end callback replaces an earlier one; the opening or
  // closing sound plays with the first step.
  void Start(bool opening, std::unique_ptr<XPostedCallback> endCallback);
  using XAnimation::Start;
  void Step() override;
  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override { return bounds_; }

  // What the canceller does.
  int Cancel();

  int GetStepCount() const { return stepCount_; }
  int GetStepsDone() const { return stepsDone_; }
  bool IsShown() const { return shown_; }
  bool HasEndCallback() const { return endCallback_ != nullptr; }
  LONG GetPendingSound() const { return pendingSound_; }
  XSize GetPictureSize() const { return size_; }
  // The quadrilateral of the last step, in the scratch map (corner order: top left, bottom
  // left, bottom right, top right).
  const std::array<XPoint, 4>& GetLastCorners() const { return lastCorners_; }
  const XPixelMap& GetScratch() const { return *scratch_; }
  SDialogAnimCanceller& GetCanceller() { return canceller_; }

 private:
  // 16.16 values in 64 bits: nothing overflows, whatever the points.
  struct Fixed2 {
    std::int64_t x = 0, y = 0;
  };
  static LONG Round(std::int64_t value) { return static_cast<LONG>((value + 0x8000) >> 16); }
  void DrawStep();
  void PlayPendingSound();

  SKindaDialog& dialog_;
  std::unique_ptr<XPixelMap> image_;
  std::unique_ptr<XPixelMap> scratch_;
  XSize size_;
  std::array<XPoint, 4> sourceCorners_{};
  std::array<Fixed2, 4> corners_{};
  std::array<Fixed2, 4> cornerSteps_{};
  std::array<XPoint, 4> lastCorners_{};
  Fixed2 offset_;
  Fixed2 offsetStep_;
  XRect bounds_;
  int stepCount_ = 1;
  int stepsDone_ = 0;
  DWORD lastStepTime_ = 0;
  bool stepped_ = false;
  bool shown_ = false;
  std::unique_ptr<XPostedCallback> endCallback_;
  XSoundChannel* soundChannel_;
  LONG openSound_;
  LONG closeSound_;
  LONG pendingSound_ = 0;
  SDialogAnimCanceller canceller_;
};
