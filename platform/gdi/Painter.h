// Pixel writing for the drawing functions: spans, pixels and rectangles in surface
// coordinates, cut to a context's clip rectangles and mixed by a raster operation.
#pragma once
#include "platform/gdi/DeviceContext.h"

#include <utility>
#include <vector>

namespace platform {

// Mix of pen (or brush) p with destination d by a binary raster operation (R2_*).
inline BYTE Mix2(int rop2, BYTE p, BYTE d) {
  switch (rop2) {
    case R2_COPYPEN: return p;
    case R2_XORPEN: return static_cast<BYTE>(p ^ d);
    case R2_NOT: return static_cast<BYTE>(~d);
    case R2_NOP: return d;
    case R2_BLACK: return 0;
    case R2_WHITE: return 0xFF;
    default: break;
  }
  const int code = rop2 - 1;  // bit (p << 1 | d) of the code is the result
  BYTE r = 0;
  if (code & 1) r |= static_cast<BYTE>(~p & ~d);
  if (code & 2) r |= static_cast<BYTE>(~p & d);
  if (code & 4) r |= static_cast<BYTE>(p & ~d);
  if (code & 8) r |= static_cast<BYTE>(p & d);
  return r;
}

// Mix of pattern p, source s and destination d by a ternary raster operation.
inline BYTE Mix3(DWORD rop, BYTE p, BYTE s, BYTE d) {
  switch (rop) {
    case SRCCOPY: return s;
    case SRCPAINT: return static_cast<BYTE>(s | d);
    case SRCAND: return static_cast<BYTE>(s & d);
    case SRCINVERT: return static_cast<BYTE>(s ^ d);
    case PATCOPY: return p;
    case DSTINVERT: return static_cast<BYTE>(~d);
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFF;
    default: break;
  }
  const unsigned code = (rop >> 16) & 0xFF;  // bit (p << 2 | s << 1 | d) is the result
  BYTE r = 0;
  for (unsigned k = 0; k < 8; ++k) {
    if (!(code & (1u << k))) continue;
    const BYTE a = (k & 4) ? p : static_cast<BYTE>(~p);
    const BYTE b = (k & 2) ? s : static_cast<BYTE>(~s);
    const BYTE c = (k & 1) ? d : static_cast<BYTE>(~d);
    r |= static_cast<BYTE>(a & b & c);
  }
  return r;
}

inline bool RopUsesSource(DWORD rop) {
  const unsigned c = (rop >> 16) & 0xFF;
  return ((c >> 2) & 0x33) != (c & 0x33);
}
inline bool RopUsesPattern(DWORD rop) {
  const unsigned c = (rop >> 16) & 0xFF;
  return ((c >> 4) & 0x0F) != (c & 0x0F);
}

class Painter {
 public:
  explicit Painter(DeviceContext& dc);
  ~Painter();
  bool Ok() const { return target_ != nullptr; }
  BYTE Mask() const { return mask_; }

  // Surface coordinates; [x0, x1) on row y.
  void Span(int y, int x0, int x1, BYTE v, int rop2);
  void Pixel(int x, int y, BYTE v, int rop2);
  void Rect(const RECT& r, BYTE v, int rop2);
  void Rect3(const RECT& r, DWORD rop, BYTE pattern);
  // A square pen of width w centred on (x, y).
  void PenDot(int x, int y, int w, BYTE v, int rop2);
  // Every span of a region (surface coordinates).
  void Region(const platform::Region& rgn, BYTE v, int rop2);

  DeviceContext& dc;

 private:
  Surface* target_;
  const std::vector<RECT>* clip_;
  BYTE mask_;
  void Grow(int l, int t, int r, int b);

  bool touched_ = false;
  RECT area_{};  // bounding box of what was written, surface coordinates
};

// Widens `area` to take in the rectangle l, t, r, b (an empty area becomes it).
void GrowArea(RECT& area, int l, int t, int r, int b);

// A copy of pixel values as they are, without matching colours (the fast-DIB library's
// blits, made for identity palettes). Monochrome ends still translate.
BOOL StretchBltIndices(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw,
                       int sh);

// A line from a to b without its last point (surface coordinates).
void LinePoints(POINT a, POINT b, std::vector<POINT>& out);

}  // namespace platform
