/*
 * Implements 8-bit pictures that either own their pixels or view memory held elsewhere, with
 * access through top_ and a signed pitch in both cases.
 */
#include "platform/gdi/Surface.h"

#include <cstring>
#include <utility>

namespace platform {

Surface::Surface(int width, int height)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
  // Width 5 gives a pitch of 8.
  pitch_ = DibStride(width_);
  owned_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height_), 0);
  top_ = owned_.empty() ? nullptr : owned_.data();
}

Surface::Surface(BYTE* top, int width, int height, int pitch)
    : top_(top), width_(width), height_(height), pitch_(pitch) {
  if (!top_ || width_ <= 0 || height_ <= 0) {
    top_ = nullptr;
    width_ = height_ = pitch_ = 0;
  }
}

Surface::Surface(Surface&& o) noexcept { *this = std::move(o); }

Surface& Surface::operator=(Surface&& o) noexcept {
  if (this == &o) return *this;
  // Must be tested before the move empties o.owned_; a view keeps its outside pointer instead.
  const bool ownedByOther = !o.owned_.empty() && o.top_ == o.owned_.data();
  owned_ = std::move(o.owned_);
  top_ = ownedByOther ? owned_.data() : o.top_;
  width_ = o.width_;
  height_ = o.height_;
  pitch_ = o.pitch_;
  o.top_ = nullptr;
  o.width_ = o.height_ = o.pitch_ = 0;
  return *this;
}

BYTE Surface::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void Surface::Set(int x, int y, BYTE v) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = v;
}

void Surface::Fill(BYTE v) {
  // Goes row by row, which leaves padding bytes alone and also works with a negative pitch.
  for (int y = 0; y < height_; ++y) std::memset(Row(y), v, static_cast<std::size_t>(width_));
}

}  // namespace platform
