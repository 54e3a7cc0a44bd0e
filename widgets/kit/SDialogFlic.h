// The dialog flic: a FLIC picture on the dialog's layer at the dialog's position whose frames up
// to the split frame play before the dialog appears and whose later frames play after it has
// gone. It is the 3-D engine's FLIC animation (reached through the framework's engine services),
// watched by this object: it plays the opening or closing sound with the first frame, and when
// the animation stops at the end of its part, the end callback is posted. While a part plays, a
// canceller over the pane stops it on a key or a press, as allowed. A press on the flic itself
// is taken.
//
// The dialog owns this object, which owns the FLIC animation (owned by the layer too, for the
// presses, but always deleted here first: the dialog lets go of it before its pane goes).
#pragma once
#include "framework/display/XPostedCallback.h"
#include "framework/services/XEngine3DServices.h"
#include "widgets/kit/SDialogActionCanceller.h"

#include <memory>

class SDialogFlic;
class XSoundChannel;

// The flic's canceller: stops the part that plays, unless the flic already stands at its end.
class SDialogFlicCanceller : public SDialogActionCanceller {
 public:
  SDialogFlicCanceller(SDialogFlic& flic, SKindaDialog& dialog, int cancelByKey, int cancelByClick);
  int Cancel() override;

 private:
  SDialogFlic& flic_;
};

class SDialogFlic : public XFlicAnimationObserver {
 public:
  // The FLIC animation of the picture on the dialog's layer at its position, not looping; the
  // dialog's size becomes the flic's. No engine, or a picture that cannot be shown:
  // CResourceException, and nothing is made.
  SDialogFlic(SKindaDialog& dialog, LONG flicId, int splitFrame, int cancelByKey, int cancelByClick,
              XSoundChannel* soundChannel, LONG openSound, LONG closeSound);
  // The canceller, a held end callback, then the FLIC animation.
  ~SDialogFlic() override;

  // Frames 1 to the split frame (-1: to the last); the end callback replaces an earlier one.
  void PlayOpening(std::unique_ptr<XPostedCallback> endCallback);
  // From the frame after the split to the last (none when there is no split or it is the last).
  void PlayClosing(std::unique_ptr<XPostedCallback> endCallback);
  // What the canceller does.
  int Cancel();

  void OnFlicStep(XFlicAnimation& flic) override;
  void OnFlicStopped(XFlicAnimation& flic) override;
  bool TakesFlicPress(XFlicAnimation&) override { return true; }

  XFlicAnimation& GetFlic() { return *flic_; }
  bool IsDone() const { return done_; }
  int GetSplitFrame() const { return splitFrame_; }
  LONG GetPendingSound() const { return pendingSound_; }
  bool HasEndCallback() const { return endCallback_ != nullptr; }

 private:
  std::unique_ptr<XFlicAnimation> flic_;
  int splitFrame_;
  bool done_ = true;
  std::unique_ptr<XPostedCallback> endCallback_;
  XSoundChannel* soundChannel_;
  LONG openSound_;
  LONG closeSound_;
  LONG pendingSound_ = 0;
  std::unique_ptr<SDialogFlicCanceller> canceller_;
};
