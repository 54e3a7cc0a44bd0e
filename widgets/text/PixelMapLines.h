// Small routines that draw straight into 8-bit pixel maps: the fonts' underlines, fraction
// bars and text-box borders.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

#include <cstddef>

class XPixelMap;

// A pixel map's bits for the lifetime of the scope: locked at construction (lock mode 1) and
// unlocked when it goes; mode 0 reaches bits the caller has locked already.
class XPixelMapBits {
 public:
  XPixelMapBits(XPixelMap& map, int lockMode);
  ~XPixelMapBits();
  XPixelMapBits(const XPixelMapBits&) = delete;
  XPixelMapBits& operator=(const XPixelMapBits&) = delete;

  // Row y (no range check); null when the map has no pixels.
  BYTE* Row(LONG y) const { return bits_ != nullptr ? bits_ + std::ptrdiff_t(y) * stride_ : nullptr; }
  BYTE* GetBits() const { return bits_; }
  std::ptrdiff_t GetStride() const { return stride_; }
  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  bool IsValid() const { return bits_ != nullptr; }

 private:
  XPixelMap& map_;
  bool locked_;
  BYTE* bits_ = nullptr;
  std::ptrdiff_t stride_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
};

// The bits of a map for the caller's scope (lock mode 1 locks it until the scope ends).
inline XPixelMapBits LockPixelMapBits(XPixelMap& map, int lockMode) { return XPixelMapBits(map, lockMode); }

// A one-pixel line of a palette index, both end points included, clipped to the map or to its
// intersection with clip (nothing when that is empty). With lock set the map is locked around
// the drawing. A zero-length line sets one pixel.
void DrawPixelMapLine(XPixelMap& map, const XPoint& from, const XPoint& to, BYTE colour, int lock,
                      const XRect* clip);
// `width` nested one-pixel outlines inside the rectangle (right and bottom exclusive), each one
// pixel further in.
void DrawPixelMapFrame(XPixelMap& map, const XRect& rect, BYTE colour, LONG width);
