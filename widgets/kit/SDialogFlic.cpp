/*
 * Arms the opening or closing part of a dialog's FLIC picture and reacts to what the animation
 * reports. Each play call sets the done flag, end callback and sound before it starts the frames,
 * because the observer methods use them up: the first step takes the sound, and the stop posts the
 * callback. Cancelling drops the sound and stops the animation.
 */
#include "widgets/kit/SDialogFlic.h"

#include "framework/display/XAnimation.h"
#include "framework/display/XAnimationLayer.h"
#include "platform/base/Exceptions.h"
#include "widgets/kit/SWidgetSound.h"

namespace {

std::unique_ptr<XFlicAnimation> NewDialogFlic(SKindaDialog& dialog, LONG flicId) {
  // Called while flic_ is being initialised, so a throw here leaves no half-made object behind.
  if (dialog.GetLayer() == nullptr) throw CResourceException("A dialog flic needs a layer.");
  std::unique_ptr<XFlicAnimation> flic(NewFlicAnimation(*dialog.GetLayer(), dialog.GetPosition(), flicId, false));
  if (flic == nullptr) throw CResourceException("The dialog flic cannot be made.");
  return flic;
}

}  // namespace

// --- SDialogFlicCanceller ---

SDialogFlicCanceller::SDialogFlicCanceller(SDialogFlic& flic, SKindaDialog& dialog, int cancelByKey, int cancelByClick)
    : SDialogActionCanceller(dialog, cancelByKey, cancelByClick), flic_(flic) {}

int SDialogFlicCanceller::Cancel() { return flic_.Cancel(); }

// --- SDialogFlic ---

SDialogFlic::SDialogFlic(SKindaDialog& dialog, LONG flicId, int splitFrame, int cancelByKey, int cancelByClick,
                         XSoundChannel* soundChannel, LONG openSound, LONG closeSound)
    : flic_(NewDialogFlic(dialog, flicId)),
      splitFrame_(splitFrame),
      soundChannel_(soundChannel),
      openSound_(openSound),
      closeSound_(closeSound) {
  flic_->SetObserver(this);
  try {
    canceller_ = std::make_unique<SDialogFlicCanceller>(*this, dialog, cancelByKey, cancelByClick);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the observer link is cut here.
    flic_->SetObserver(nullptr);
    throw;
  }
  const XRect bounds = flic_->GetBounds();
  dialog.SetSize(bounds.Width(), bounds.Height());
}

SDialogFlic::~SDialogFlic() {
  canceller_.reset();
  endCallback_.reset();
  // Cut before the animation is deleted, so that it cannot report to an object being destroyed.
  flic_->SetObserver(nullptr);
  flic_.reset();
}

void SDialogFlic::PlayOpening(std::unique_ptr<XPostedCallback> endCallback) {
  done_ = false;
  endCallback_ = std::move(endCallback);
  pendingSound_ = openSound_;
  flic_->Play(-1, splitFrame_);
}

void SDialogFlic::PlayClosing(std::unique_ptr<XPostedCallback> endCallback) {
  done_ = false;
  endCallback_ = std::move(endCallback);
  const int count = flic_->GetFrameCount();
  // With 30 frames and a split at 10 the closing starts at 11; a split of -1 or 30 gives 30.
  const int start = splitFrame_ == -1 || splitFrame_ == count ? count : splitFrame_ + 1;
  pendingSound_ = closeSound_;
  flic_->Play(start, -1);
}

int SDialogFlic::Cancel() {
  // Between the parts (the dialog open on the flic's frame) there is nothing to skip: the key or
  // press goes on.
  if (done_ || flic_->IsAtEnd()) return 0;
  pendingSound_ = 0;
  StopWidgetSound(soundChannel_);
  flic_->Stop();
  return 1;
}

void SDialogFlic::OnFlicStep(XFlicAnimation&) {
  if (pendingSound_ == 0) return;
  const LONG sound = pendingSound_;
  pendingSound_ = 0;
  PlayWidgetSound(sound, nullptr, soundChannel_);
}

void SDialogFlic::OnFlicStopped(XFlicAnimation&) {
  if (done_) return;
  // Set before posting, so a second stop report posts nothing.
  done_ = true;
  if (endCallback_ != nullptr) endCallback_.release()->Post();
}
