/*
 * Plays a range of FLIC frames as a timed animation on a layer. Play brings the texture to just
 * before the first wanted frame and starts the timer; each Step decodes one frame, damages the
 * area and then schedules the next step, plays again or stops. Draw only shows the picture the
 * last decoding left. The texture's next-frame number is the shared position that Play,
 * MoveTextureTo and Step rely on.
 */
#include "engine3d/textures/RFlicAnimation.h"

#include "engine3d/textures/RTextureFactory.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <string>

namespace {

std::unique_ptr<RFlcTexture> LoadFlicOrThrow(LONG flicId) {
  XCursorSaver wait(RFlicAnimation::kWaitCursorId);
  std::unique_ptr<RFlcTexture> texture = LoadFlcTexture(flicId, "FlicAnim");
  // The factory reports failure as null; it becomes an exception here so that no animation exists
  // without a texture.
  if (!texture || !texture->GetPixelMap()) {
    throw CResourceException("The FLIC picture " + std::to_string(flicId) + " cannot be shown.");
  }
  return texture;
}

}  // namespace

RFlicAnimation::RFlicAnimation(XAnimationHost* layer, XPoint position, LONG flicId, bool loop)
    : XAnimation(layer), flicId_(flicId), position_(position), texture_(LoadFlicOrThrow(flicId)),
      loop_(loop) {
  bounds_ = XRect(position, XSize(texture_->GetWidth(), texture_->GetHeight()));
  // GetPixels gives null unless the texture is locked.
  XLocker pixels(*texture_);
  const BYTE* first = texture_->GetPixels();
  transparent_ = first != nullptr && first[0] == 0;
  frameDelay_ = LONG(texture_->GetFrameDelay());
}

RFlicAnimation::~RFlicAnimation() {
  texture_.reset();
  Invalidate(0);
}

void RFlicAnimation::MoveTextureTo(int from) {
  const int shown = texture_->GetFrame() - 1;
  // To reach frame 3 when 6 is shown, Rewind decodes frame 1, the loop decodes 2, and the next
  // number is then 3.
  if (from < shown) texture_->Rewind();
  // At most one pass over the frames, whatever the texture does.
  for (int n = texture_->GetFrameCount(); n > 0 && texture_->GetFrame() < from; --n) {
    texture_->NextFrame();
  }
}

void RFlicAnimation::Play(int from, int to) {
  // At least 1, so the clamps below keep a valid range even for a FLIC without frames.
  const int count = std::max(texture_->GetFrameCount(), 1);
  visible_ = true;
  from = from == -1 ? 1 : std::clamp(from, 1, count);
  to = to == -1 ? count : std::clamp(to, 1, count);
  lastFrame_ = to;
  // After a full pass the next number is 2, so frame 1 counts as shown and a loop restarts without
  // a rewind; SeekFrame then makes the next step decode frame 1.
  if (from != texture_->GetFrame() - 1) MoveTextureTo(from);
  texture_->SeekFrame(from);
  done_ = false;
  Start();
}

void RFlicAnimation::Stop() {
  XAnimation::Stop();
  if (observer_) observer_->OnFlicStopped(*this);
}

int RFlicAnimation::OnMouseDown(const XEvent&) {
  return observer_ && observer_->TakesFlicPress(*this) ? 1 : 0;
}

void RFlicAnimation::Halt() {
  if (!visible_ && done_) return;
  visible_ = false;
  done_ = true;
  Invalidate(0);
}

void RFlicAnimation::Step() {
  if (observer_) observer_->OnFlicStep(*this);
  const bool wrapped = texture_->NextFrame();
  // For a range ending at 5 of 10, the next number after decoding 5 is 6, which is past the end.
  // At frame 10 it wraps to 2, which is not past 10, so the wrapped result is needed too.
  done_ = wrapped || texture_->GetFrame() > lastFrame_;
  // A transparent picture lets the layers below show through, so they have to be redrawn with it.
  Invalidate(transparent_ ? 0 : 1);
  if (done_ && loop_) {
    // Repeats run over the whole FLIC: a range given to Play applies to its first pass only.
    Play(-1, -1);
  } else if (done_) {
    Stop();
  } else {
    ScheduleIn(frameDelay_);
  }
}

void RFlicAnimation::Draw(XDrawer& drawer, const XRect& clip) {
  if (!visible_) return;
  // Locked before the pixel map is fetched, since the lock may have to rebuild a picture that was
  // freed.
  XLocker pixels(*texture_);
  const XPixelMap* map = texture_->GetPixelMap();
  if (!map) return;
  drawer.DrawPixelMap(*map, XRect(0, 0, texture_->GetWidth(), texture_->GetHeight()), bounds_,
                      &clip, transparent_ ? 1 : 0);
}
