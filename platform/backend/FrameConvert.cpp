#include "platform/backend/FrameConvert.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// An area of output at least this large is written past the caches (non-temporal stores): a
// whole window's frame would only push out what the program works on, and it is read next by
// the display, not by the processor that wrote it.
constexpr std::size_t kStreamedBytes = std::size_t(1) << 20;

// Pairs of equal pixels: `pairs` colours of `src`, each written twice side by side at `row`
// and, when given, at `below` too.
void DoubleColours(const BYTE* src, int pairs, const PixelLut& lut, BYTE* row, BYTE* below) {
  for (int i = 0; i < pairs; ++i) {
    const std::uint64_t v = lut[src[i]];
    const std::uint64_t pair = v | (v << 32);
    std::memcpy(row + 8 * static_cast<std::size_t>(i), &pair, 8);
    if (below) std::memcpy(below + 8 * static_cast<std::size_t>(i), &pair, 8);
  }
}

// The same with non-temporal stores of 16 bytes where the rows allow it (both on the same
// 8-byte phase of 16); answers whether it streamed, so that the caller fences once.
bool DoubleColoursStreamed(const BYTE* src, int pairs, const PixelLut& lut, BYTE* row, BYTE* below) {
#if defined(__SSE2__)
  const auto phase = [](const BYTE* p) { return reinterpret_cast<std::uintptr_t>(p) % 16; };
  if (phase(row) % 8 != 0 || (below && phase(below) != phase(row))) {
    DoubleColours(src, pairs, lut, row, below);
    return false;
  }
  int i = 0;
  if (phase(row) == 8 && pairs > 0) {  // one pair up to the 16-byte boundary
    DoubleColours(src, 1, lut, row, below);
    i = 1;
  }
  for (; i + 2 <= pairs; i += 2) {
    const int a = static_cast<int>(lut[src[i]]), b = static_cast<int>(lut[src[i + 1]]);
    const __m128i four = _mm_set_epi32(b, b, a, a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(row + 8 * static_cast<std::size_t>(i)), four);
    if (below) _mm_stream_si128(reinterpret_cast<__m128i*>(below + 8 * static_cast<std::size_t>(i)), four);
  }
  if (i < pairs) {
    DoubleColours(src + i, pairs - i, lut, row + 8 * static_cast<std::size_t>(i),
                  below ? below + 8 * static_cast<std::size_t>(i) : nullptr);
  }
  return true;
#else
  DoubleColours(src, pairs, lut, row, below);
  return false;
#endif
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
  const bool stream = std::size_t(x1 - x0) * std::size_t(y1 - y0) * 4 >= kStreamedBytes;
  bool streamed = false;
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
      BYTE* dp = reinterpret_cast<BYTE*>(d + ox);
      BYTE* bp = below ? reinterpret_cast<BYTE*>(below + ox) : nullptr;
      if (stream) {
        streamed |= DoubleColoursStreamed(s + ox / 2, pairs, lut, dp, bp);
      } else {
        DoubleColours(s + ox / 2, pairs, lut, dp, bp);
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
#if defined(__SSE2__)
  if (streamed) _mm_sfence();  // the streamed rows are in memory before the display reads them
#endif
  return RECT{placed.left + x0, placed.top + y0, placed.left + x1, placed.top + y1};
}

}  // namespace platform
