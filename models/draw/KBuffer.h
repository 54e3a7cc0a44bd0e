// The private 8-bit picture a model drawing draws its figures into: a pixel map of the
// drawing's rectangle (layer coordinates), locked for the buffer's whole life so that the
// primitives write bytes straight into it, every pixel 0 (transparent) at first.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>

class XPixelMap;

class KBuffer {
 public:
  // The largest side a buffer takes; a larger rectangle is cut to it.
  static constexpr LONG kMaxSide = 2048;

  // A buffer of the rectangle's size (none for an empty rectangle), every pixel 0.
  explicit KBuffer(const XRect& rect);
  virtual ~KBuffer();
  KBuffer(const KBuffer&) = delete;
  KBuffer& operator=(const KBuffer&) = delete;

  // A layer point as a point of the buffer.
  XPoint ToLocal(const XPoint& point) const { return point - rect_.TopLeft(); }
  bool Contains(LONG x, LONG y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }
  void Fill(BYTE index);
  // The pixel's byte; the caller keeps to Contains.
  BYTE* PixelAddress(LONG x, LONG y) const { return first_ + std::ptrdiff_t(y) * step_ + x; }
  // The pixel's index, 0 outside the buffer.
  BYTE PixelAt(LONG x, LONG y) const { return Contains(x, y) ? *PixelAddress(x, y) : 0; }

  const XRect& GetRect() const { return rect_; }
  LONG GetWidth() const { return width_; }
  LONG GetHeight() const { return height_; }
  // Null for an empty buffer.
  XPixelMap* GetPixelMap() const { return map_.get(); }

 private:
  XRect rect_;
  LONG width_ = 0;
  LONG height_ = 0;
  std::unique_ptr<XPixelMap> map_;
  BYTE* first_ = nullptr;
  std::ptrdiff_t step_ = 0;
};
