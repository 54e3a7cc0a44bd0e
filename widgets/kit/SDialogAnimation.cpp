/*
 * Warps a dialog's picture between a small square and full size while it travels between two
 * points. The constructor renders the picture and works out per-step increments in 16.16; Start
 * arms the sound and the end callback; each Step lets DrawStep advance the corners and offset and
 * redraw into the scratch map, which Draw then copies to the screen. The end callback is posted
 * once, either by the last step or by Cancel.
 */
#include "widgets/kit/SDialogAnimation.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/services/XEngine3DServices.h"
#include "platform/base/Clock.h"
#include "widgets/kit/SWidgetSound.h"
#include "widgets/text/PixelMapLines.h"

#include <algorithm>

namespace {

// A locked map's pixels, all set to colour 0 (transparent).
void ClearMap(XPixelMap& map) {
  XPixelMapBits bits(map, 0);
  for (LONG y = 0; y < bits.Height(); ++y) std::fill(bits.Row(y), bits.Row(y) + bits.Width(), BYTE(0));
}

}  // namespace

// --- SDialogAnimCanceller ---

SDialogAnimCanceller::SDialogAnimCanceller(SDialogAnimation& warp, SKindaDialog& dialog, int cancelByKey,
                                           int cancelByClick)
    : SDialogActionCanceller(dialog, cancelByKey, cancelByClick), warp_(warp) {}

int SDialogAnimCanceller::Cancel() { return warp_.Cancel(); }

// --- SDialogAnimation ---

SDialogAnimation::SDialogAnimation(XAnimationLayer& layer, SKindaDialog& dialog, const XPoint& target,
                                   const XPoint& origin, int steps, bool opening, int cancelByKey, int cancelByClick,
                                   XSoundChannel* soundChannel, LONG openSound, LONG closeSound)
    : dialog_(dialog),
      image_(dialog.RenderToPixelMap()),
      scratch_(std::make_unique<XPixelMap>(image_->GetSize())),
      size_(image_->GetSize()),
      soundChannel_(soundChannel),
      openSound_(openSound),
      closeSound_(closeSound),
      canceller_(*this, dialog, cancelByKey, cancelByClick) {
  const std::int64_t w = size_.cx, h = size_.cy;
  // A warp of no steps would divide by zero: it takes one.
  const std::int64_t n = std::max(steps, 1);
  // The order is top-left, bottom-left, bottom-right, top-right; corners_ and cornerSteps_ must
  // use the same one, since they are paired by index.
  sourceCorners_ = {XPoint(0, 0), XPoint(0, LONG(h - 1)), XPoint(LONG(w - 1), LONG(h - 1)), XPoint(LONG(w - 1), 0)};
  bounds_ = XRect(origin, size_);
  stepCount_ = int(n);

  // Opening: a 10 by 10 square at the centre, each corner going to the picture's corner.
  const std::int64_t left = (w / 2 - 5) * 65536, right = (w / 2 + 5) * 65536;
  const std::int64_t top = (h / 2 - 5) * 65536, bottom = (h / 2 + 5) * 65536;
  corners_ = {Fixed2{left, top}, Fixed2{left, bottom}, Fixed2{right, bottom}, Fixed2{right, top}};
  // Each step is the remaining distance divided by n: for a width of 200 and 10 steps, the left
  // side starts at 95 and moves 9.5 pixels outwards per step.
  cornerSteps_ = {Fixed2{-left / n, -top / n}, Fixed2{-left / n, (h * 65536 - bottom) / n},
                  Fixed2{(w * 65536 - right) / n, (h * 65536 - bottom) / n}, Fixed2{(w * 65536 - right) / n, -top / n}};
  // The picture starts centred on the origin and ends at the target.
  const std::int64_t dx = origin.x - w / 2, dy = origin.y - h / 2;
  offset_ = Fixed2{dx * 65536, dy * 65536};
  offsetStep_ = Fixed2{(std::int64_t(target.x) - dx) * 65536 / n, (std::int64_t(target.y) - dy) * 65536 / n};
  if (!opening) {
    // Closing runs the same path backwards: it starts at the target with the full picture, and
    // every increment changes sign.
    offset_ = Fixed2{std::int64_t(target.x) * 65536, std::int64_t(target.y) * 65536};
    offsetStep_ = Fixed2{-offsetStep_.x, -offsetStep_.y};
    for (Fixed2& s : cornerSteps_) s = Fixed2{-s.x, -s.y};
    corners_ = {Fixed2{0, 0}, Fixed2{0, (h - 1) * 65536}, Fixed2{(w - 1) * 65536, (h - 1) * 65536},
                Fixed2{(w - 1) * 65536, 0}};
  }
  // The last step of an opening is the dialog itself.
  if (opening && n > 1) stepCount_ = int(n - 1);

  // The map starts transparent, so a draw between Start and the first step shows nothing.
  scratch_->Lock();
  ClearMap(*scratch_);
  scratch_->Unlock();
  AttachToLayer(&layer, 0);
}

SDialogAnimation::~SDialogAnimation() {
  // A callback that was not posted yet is dropped here, not posted.
  endCallback_.reset();
  Invalidate(0);
}

void SDialogAnimation::Start(bool opening, std::unique_ptr<XPostedCallback> endCallback) {
  endCallback_ = std::move(endCallback);
  shown_ = true;
  XAnimation::Start();
  // Only the sound depends on this argument; the direction of the warp was fixed in the
  // constructor. The sound waits for the first step, so a Cancel before it keeps it silent.
  pendingSound_ = opening ? openSound_ : closeSound_;
}

void SDialogAnimation::Step() {
  // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
  // 0x10 is 32 ms, still one short of a step.
  const DWORD now = timeGetTime();
  // The first step comes with the first tick; each later one at least 33 ms after the last.
  if (stepped_ && now - lastStepTime_ < kStepMs) return;
  stepped_ = true;
  lastStepTime_ = now;
  // Ticks after the last step change nothing.
  if (stepsDone_ >= stepCount_) return;
  ++stepsDone_;
  DrawStep();
  PlayPendingSound();
  // Polled on every tick; the 33 ms rule spaces the steps.
  SetDueTime(static_cast<LONG>(now));
  // Releasing the pointer before posting leaves endCallback_ null, so a later Cancel cannot post
  // it again.
  if (endCallback_ != nullptr && stepsDone_ >= stepCount_) endCallback_.release()->Post();
}

void SDialogAnimation::DrawStep() {
  const LONG w = size_.cx, h = size_.cy;
  scratch_->Lock();
  image_->Lock();
  ClearMap(*scratch_);
  // Invalidates the old place while bounds_ still holds it; the second call, after the move,
  // covers the new place.
  Invalidate(0);
  for (std::size_t i = 0; i < corners_.size(); ++i) {
    // The fractions stay in corners_ and only the drawn points are rounded, so rounding errors do
    // not add up over the steps.
    corners_[i].x += cornerSteps_[i].x;
    corners_[i].y += cornerSteps_[i].y;
    lastCorners_[i] = XPoint(Round(corners_[i].x), Round(corners_[i].y));
  }
  FillTexturedPolygon2D(*scratch_, XRect(1, 1, w - 2, h - 2), lastCorners_.data(), 4, sourceCorners_.data(), *image_);
  image_->Unlock();
  scratch_->Unlock();
  offset_.x += offsetStep_.x;
  offset_.y += offsetStep_.y;
  const LONG x = Round(offset_.x), y = Round(offset_.y);
  // The size stays that of the whole picture; the warp happens inside the map, so Draw copies it
  // without scaling.
  bounds_ = XRect(x, y, x + w, y + h);
  Invalidate(1);
}

void SDialogAnimation::PlayPendingSound() {
  if (pendingSound_ == 0) return;
  const LONG sound = pendingSound_;
  // Cleared before playing, so later steps do not repeat the sound.
  pendingSound_ = 0;
  PlayWidgetSound(sound, nullptr, soundChannel_);
}

void SDialogAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  if (!shown_) return;
  drawer.DrawPixelMap(*scratch_, XRect(0, 0, size_.cx, size_.cy), bounds_, &clip, 1);
}

int SDialogAnimation::Cancel() {
  // Setting the count to its end makes later ticks idle, without drawing a final frame. The answer
  // is 1 even if the warp was already over, and the canceller passes it on as the result of the
  // press.
  stepsDone_ = stepCount_;
  pendingSound_ = 0;
  if (endCallback_ != nullptr) endCallback_.release()->Post();
  StopWidgetSound(soundChannel_);
  return 1;
}
