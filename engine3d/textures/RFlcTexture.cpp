/*
 * Steps through a FLIC resource, decoding one frame at a time over the same pixel map. The first
 * lock after a load or purge leads to Reload, which opens the resource, builds the frame index and
 * makes the picture; NextFrame then decodes under locks on both texture and resource. Since a
 * frame builds on the picture before it, frames have to be decoded in order, and Reload replays
 * them from frame 1.
 */
#include "engine3d/textures/RFlcTexture.h"

#include "framework/formats/XFlicFormat.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XResource.h"

#include <algorithm>

// Constructor and destructor are defined here because the header only forward-declares XResource,
// and unique_ptr needs the complete type to delete it.
RFlcTexture::RFlcTexture() = default;

RFlcTexture::~RFlcTexture() { RFlcTexture::FreePixels(); }

bool RFlcTexture::Load(LONG id) {
  if (id != resourceId_) {
    if (!IsUnloaded()) Purge();
    resourceId_ = id;
  }
  nextFrame_ = 1;
  // Cleared before the lock below, so that a Reload it triggers makes a blank picture instead of
  // replaying frames of the previous state.
  decodedFrame_ = 0;
  { XLocker load(*this); }
  return pixelMap_ != nullptr && resource_ != nullptr;
}

void RFlcTexture::Rewind() {
  nextFrame_ = 1;
  NextFrame();
}

bool RFlcTexture::NextFrame() {
  XLocker texture(*this);
  // Checked after locking, because the lock may be what creates them. With nothing to play the
  // answer is true, so a caller waiting for the end does not wait forever.
  if (!resource_ || !pixelMap_ || frameCount_ == 0) return true;
  XLocker data(*resource_);
  const int frame = ClampFrame(nextFrame_);
  DecodeFrame(frame);
  nextFrame_ = frame + 1;
  if (nextFrame_ > int(frameCount_)) {
    // With 5 frames, decoding frame 5 makes the next number 6, which becomes 2.
    nextFrame_ = frameCount_ == 1 ? 1 : 2;
    return true;
  }
  return false;
}

// Before the header is read the count is 0, and std::clamp must not be given an upper bound below
// its lower one. The number is then kept as it is and NextFrame clamps it later.
void RFlcTexture::SeekFrame(int frame) { nextFrame_ = frameCount_ > 0 ? ClampFrame(frame) : frame; }

void RFlcTexture::FreePixels() {
  RPixelMapTexture::FreePixels();
  frameIndex_.clear();
  frameIndex_.shrink_to_fit();
  resource_.reset();
}

void RFlcTexture::Reload() {
  try {
    resource_ = std::make_unique<XResource>(XResType(kResourceType), resourceId_);
    XLocker data(*resource_);
    const BYTE* bytes = resource_->GetData();
    const std::size_t size = std::size_t(std::max<LONG>(resource_->GetSize(), 0));
    const XFlicHeader header = ParseFlicHeader(bytes, size);
    frameCount_ = header.frameCount;
    delay_ = header.delay;
    fileSize_ = header.fileSize;
    frameIndex_ = BuildFlicFrameIndex(bytes, size, header);
    // CreatePixels frees only the base class's pixels, so the resource and index set above survive
    // it.
    CreatePixels(header.width, header.height, 0);
    const int shown = decodedFrame_;
    if (shown >= 1 && shown <= int(frameCount_)) {
      XLocker pixels(*pixelMap_);
      for (int f = 1; f <= shown; ++f) DecodeFrame(f);
    }
  } catch (...) {
    // The locks taken in the try block are already released here, so the resource is no longer
    // locked when it is deleted.
    FreePixels();
    throw;
  }
}

int RFlcTexture::ClampFrame(int frame) const { return std::clamp(frame, 1, int(frameCount_)); }

// Needs the resource and the pixel map locked and a frame within 1 to the count, which is used
// directly as the subscript in the index. A bad frame still counts as decoded and becomes the
// current one.
void RFlcTexture::DecodeFrame(int frame) {
  const XFlicCanvas canvas{pixelMap_->GetBits(), pixelMap_->GetRowStep(), width_, height_};
  const std::size_t size = std::size_t(std::max<LONG>(resource_->GetSize(), 0));
  if (DecodeFlicFrame(resource_->GetData(), size, frameIndex_[std::size_t(frame)], canvas) ==
      XFlicFrameResult::kBadFrame) {
    ++badFrames_;
  }
  decodedFrame_ = frame;
  ++decodes_;
}
