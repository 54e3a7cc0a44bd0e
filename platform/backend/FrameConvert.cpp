#include "platform/backend/FrameConvert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {
namespace {

RECT Cut(const RECT& area, int width, int height) {
  return RECT{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
              std::min<LONG>(area.right, width), std::min<LONG>(area.bottom, height)};
}

// The source pixel of output column (or row) o of a frame of n pixels scaled to m.
int SourceOf(int o, int n, int m) { return static_cast<int>((static_cast<std::int64_t>(o) * n) / m); }

// The first output pixel whose source is at or after s.
int FirstOutputOf(int s, int n, int m) {
  // Smallest o with o * n / m >= s, i.e. o * n >= s * m.
  return static_cast<int>((static_cast<std::int64_t>(s) * m + n - 1) / n);
}

}  // namespace

PixelLut MakePixelLut(const Palette256& palette, int redShift, int greenShift, int blueShift,
                      std::uint32_t alpha) {
  PixelLut lut{};
  for (std::size_t i = 0; i < 256; ++i) {
    lut[i] = alpha | (std::uint32_t(palette[i].r) << redShift) |
             (std::uint32_t(palette[i].g) << greenShift) | (std::uint32_t(palette[i].b) << blueShift);
  }
  return lut;
}

RECT FitFrame(int width, int height, int outW, int outH) {
  if (width <= 0 || height <= 0 || outW <= 0 || outH <= 0) return RECT{};
  // The largest w by h of the frame's shape inside the output.
  int w = outW;
  int h = static_cast<int>((static_cast<std::int64_t>(outW) * height) / width);
  if (h > outH) {
    h = outH;
    w = static_cast<int>((static_cast<std::int64_t>(outH) * width) / height);
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  const int x = (outW - w) / 2, y = (outH - h) / 2;
  return RECT{x, y, x + w, y + h};
}

void ConvertArea(const BYTE* src, int srcPitch, int width, int height, const RECT& area,
                 const PixelLut& lut, void* dst, int dstPitch) {
  const RECT a = Cut(area, width, height);
  if (a.right <= a.left || a.bottom <= a.top || a.left < area.left || a.top < area.top) return;
  const std::ptrdiff_t dx = a.left - area.left, dy = a.top - area.top;
  const int w = a.right - a.left;
  for (LONG y = a.top; y < a.bottom; ++y) {
    const BYTE* s = src + static_cast<std::ptrdiff_t>(y) * srcPitch + a.left;
    auto* d = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(dst) +
                                               (dy + (y - a.top)) * dstPitch) + dx;
    for (int x = 0; x < w; ++x) d[x] = lut[s[x]];
  }
}

RECT ConvertAreaScaled(const BYTE* src, int srcPitch, int width, int height, const RECT& area,
                       const PixelLut& lut, void* out, int outPitch, const RECT& placed) {
  const RECT a = Cut(area, width, height);
  const int pw = placed.right - placed.left, ph = placed.bottom - placed.top;
  if (a.right <= a.left || a.bottom <= a.top || pw <= 0 || ph <= 0) return RECT{};
  // Output columns and rows (relative to `placed`) whose source falls in the area.
  const int x0 = FirstOutputOf(a.left, width, pw), x1 = std::min(FirstOutputOf(a.right, width, pw), pw);
  const int y0 = FirstOutputOf(a.top, height, ph), y1 = std::min(FirstOutputOf(a.bottom, height, ph), ph);
  if (x1 <= x0 || y1 <= y0) return RECT{};
  int lastRow = -1;
  const std::uint32_t* lastOut = nullptr;
  for (int oy = y0; oy < y1; ++oy) {
    const int sy = SourceOf(oy, height, ph);
    auto* d = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(out) +
                                               static_cast<std::ptrdiff_t>(placed.top + oy) * outPitch) +
              placed.left;
    if (sy == lastRow && lastOut) {
      // A row made from the same source row as the one above it is a copy of it.
      std::copy(lastOut + x0, lastOut + x1, d + x0);
      continue;
    }
    const BYTE* s = src + static_cast<std::ptrdiff_t>(sy) * srcPitch;
    if (pw == 2 * width) {
      // Exactly twice (a window twice the frame's size, the common case): each colour as one
      // 64-bit pair, the odd ends written alone, and the row below written in the same pass
      // when it comes from the same source row.
      std::uint32_t* below = oy + 1 < y1 && SourceOf(oy + 1, height, ph) == sy
                                 ? reinterpret_cast<std::uint32_t*>(reinterpret_cast<BYTE*>(d) + outPitch)
                                 : nullptr;
      std::uint32_t* rowsOut[2] = {d, below};
      int ox = x0;
      if (ox & 1) {
        for (std::uint32_t* r : rowsOut)
          if (r) r[ox] = lut[s[ox / 2]];
        ++ox;
      }
      const int pairs = (x1 - ox) / 2;
      const BYTE* sp = s + ox / 2;
      BYTE* dp = reinterpret_cast<BYTE*>(d + ox);
      if (below) {
        BYTE* bp = reinterpret_cast<BYTE*>(below + ox);
        for (int i = 0; i < pairs; ++i) {
          const std::uint64_t v = lut[sp[i]];
          const std::uint64_t pair = v | (v << 32);
          std::memcpy(dp + 8 * static_cast<std::size_t>(i), &pair, 8);
          std::memcpy(bp + 8 * static_cast<std::size_t>(i), &pair, 8);
        }
      } else {
        for (int i = 0; i < pairs; ++i) {
          const std::uint64_t v = lut[sp[i]];
          const std::uint64_t pair = v | (v << 32);
          std::memcpy(dp + 8 * static_cast<std::size_t>(i), &pair, 8);
        }
      }
      ox += 2 * pairs;
      if (ox < x1) {
        for (std::uint32_t* r : rowsOut)
          if (r) r[ox] = lut[s[ox / 2]];
      }
      lastRow = sy;
      lastOut = below ? below : d;
      if (below) ++oy;
      continue;
    }
    if (pw % width == 0) {
      // A whole number of output columns per source column: each colour written k times.
      const int k = pw / width;
      int ox = x0;
      for (int sx = x0 / k; ox < x1; ++sx) {
        const std::uint32_t v = lut[s[sx]];
        for (int end = std::min(x1, (sx + 1) * k); ox < end; ++ox) d[ox] = v;
      }
      lastRow = sy;
      lastOut = d;
      continue;
    }
    // Stepping through the source columns without a division per pixel.
    const std::int64_t start = static_cast<std::int64_t>(x0) * width;
    int sx = static_cast<int>(start / pw);
    int rem = static_cast<int>(start % pw);
    for (int ox = x0; ox < x1; ++ox) {
      d[ox] = lut[s[sx]];
      rem += width;
      while (rem >= pw) {
        rem -= pw;
        ++sx;
      }
    }
    lastRow = sy;
    lastOut = d;
  }
  return RECT{placed.left + x0, placed.top + y0, placed.left + x1, placed.top + y1};
}

}  // namespace platform
