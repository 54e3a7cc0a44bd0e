// An 8-bit picture: width by height bytes, each a palette index (or 0/1 in a monochrome
// bitmap). Rows are addressed from the top; the pitch is negative for pictures stored
// bottom-up, so that Row(0) is always the top row whatever the memory order.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

namespace platform {

class Surface {
 public:
  Surface() = default;
  // Owned pixels, top-down, rows padded to 4 bytes, all 0.
  Surface(int width, int height);
  // Pixels owned elsewhere. `top` is the address of row 0; `pitch` the signed distance in
  // bytes from one row to the next one down.
  Surface(BYTE* top, int width, int height, int pitch);

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&&) noexcept;
  Surface& operator=(Surface&&) noexcept;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  RECT Bounds() const { return RECT{0, 0, width_, height_}; }

  BYTE* Row(int y) { return top_ + static_cast<std::ptrdiff_t>(y) * pitch_; }
  const BYTE* Row(int y) const { return top_ + static_cast<std::ptrdiff_t>(y) * pitch_; }
  // The pixel, or 0 outside the picture.
  BYTE Get(int x, int y) const;
  // Writes the pixel when it lies inside the picture.
  void Set(int x, int y, BYTE v);
  void Fill(BYTE v);

  // Bytes per row of an 8-bit DIB of this width: rows padded to 32 bits.
  static int DibStride(int width) { return ((width * 8 + 31) / 32) * 4; }

 private:
  std::vector<BYTE> owned_;
  BYTE* top_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
};

}  // namespace platform
