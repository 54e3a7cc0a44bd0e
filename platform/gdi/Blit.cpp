// Blits between contexts and from DIBs onto contexts.
#include "platform/gdi/Painter.h"
#include "platform/gdi/Screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

using namespace platform;

namespace {

using Xlat = std::array<BYTE, 256>;

#if defined(__x86_64__)
// With AVX-512's byte permutes the 256-entry table is four registers, and 64 bytes are looked
// up at once: two two-register permutes, a blend on each index's top bit.
__attribute__((target("avx512bw,avx512vbmi"))) std::size_t TranslateRowWide(BYTE* d, const BYTE* s, std::size_t n,
                                                                          const Xlat& xl, BYTE mask, bool invert) {
  const __m512i t0 = _mm512_loadu_si512(xl.data()), t1 = _mm512_loadu_si512(xl.data() + 64);
  const __m512i t2 = _mm512_loadu_si512(xl.data() + 128), t3 = _mm512_loadu_si512(xl.data() + 192);
  const __m512i m = _mm512_set1_epi8(static_cast<char>(mask));
  std::size_t i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i idx = _mm512_loadu_si512(s + i);
    const __m512i low = _mm512_permutex2var_epi8(t0, idx, t1);
    const __m512i high = _mm512_permutex2var_epi8(t2, idx, t3);
    __m512i v = _mm512_mask_blend_epi8(_mm512_movepi8_mask(idx), low, high);
    if (invert) v = _mm512_xor_si512(v, _mm512_loadu_si512(d + i));
    _mm512_storeu_si512(d + i, _mm512_and_si512(v, m));
  }
  return i;
}

bool HasWideLookups() {
  static const bool has = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  return has;
}
#else
std::size_t TranslateRowWide(BYTE*, const BYTE*, std::size_t, const Xlat&, BYTE, bool) { return 0; }
bool HasWideLookups() { return false; }
#endif

// d[i] = xl[s[i]] & mask, or (d[i] ^ xl[s[i]]) & mask: 64 at a time where the processor has
// byte permutes, else eight lookups gathered into one 64-bit word, so that a row costs one
// store a word instead of one a byte.
void TranslateRow(BYTE* d, const BYTE* s, std::size_t n, const Xlat& xl, BYTE mask, bool invert) {
  if (HasWideLookups()) {
    const std::size_t done = TranslateRowWide(d, s, n, xl, mask, invert);
    d += done;
    s += done;
    n -= done;
  }
  const std::uint64_t wideMask = 0x0101010101010101ull * mask;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w = 0;
    for (int k = 7; k >= 0; --k) w = (w << 8) | xl[s[i + std::size_t(k)]];
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    if (invert) {
      std::uint64_t old;
      std::memcpy(&old, d + i, 8);
      w ^= old;
    }
    w &= wideMask;
    std::memcpy(d + i, &w, 8);
  }
  for (; i < n; ++i) d[i] = static_cast<BYTE>(((invert ? d[i] : 0) ^ xl[s[i]]) & mask);
}

Xlat Identity() {
  Xlat x;
  for (int i = 0; i < 256; ++i) x[static_cast<std::size_t>(i)] = static_cast<BYTE>(i);
  return x;
}

int Dist(const RGBQUAD& q, const RGBQUAD& c) {
  return std::abs(int(q.rgbRed) - c.rgbRed) + std::abs(int(q.rgbGreen) - c.rgbGreen) +
         std::abs(int(q.rgbBlue) - c.rgbBlue);
}

// The destination value that shows a picture colour best.
BYTE MatchPicture(HDC dst, const RGBQUAD& c) {
  switch (dst->Space()) {
    case ColorSpace::Device: {
      const Palette* pal = dst->CurrentPalette();
      if (pal && pal != GetStockObject(DEFAULT_PALETTE)) {
        const int i = pal->Nearest(c.rgbRed, c.rgbGreen, c.rgbBlue);
        if (i >= 0) return pal->ToDevice(i);
      }
      return TheScreen().NearestEntry(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    case ColorSpace::Table: {
      const Bitmap* b = dst->SelectedBitmap();
      int best = 0, bestD = 1 << 30;
      for (int i = 0; i < b->numColors; ++i) {
        const int d = Dist(b->colors[static_cast<std::size_t>(i)], c);
        if (d < bestD) {
          bestD = d;
          best = i;
          if (!d) break;
        }
      }
      return static_cast<BYTE>(best);
    }
    case ColorSpace::Mono:
      return int(c.rgbRed) + c.rgbGreen + c.rgbBlue >= 383 ? 1 : 0;
  }
  return 0;
}

// Translation of a colour table onto the destination; an exact copy where the destination
// shows the same colours under the same numbers.
Xlat TableToDest(HDC dst, const RGBQUAD* table, int n) {
  Xlat x = Identity();
  bool same = true;
  if (dst->Space() == ColorSpace::Device) {
    const Palette* pal = dst->CurrentPalette();
    const bool custom = pal && pal != GetStockObject(DEFAULT_PALETTE);
    // Identity through the selected palette: the table is the palette.
    if (custom && pal->Size() >= n) {
      bool isPalette = true;
      for (int i = 0; i < n && isPalette; ++i) {
        const PALETTEENTRY& e = pal->Entries()[static_cast<std::size_t>(i)];
        isPalette = e.peRed == table[i].rgbRed && e.peGreen == table[i].rgbGreen &&
                    e.peBlue == table[i].rgbBlue;
      }
      if (isPalette) {
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = pal->ToDevice(i);
        return x;
      }
    }
  }
  if (dst->Space() == ColorSpace::Mono) same = false;
  for (int i = 0; i < n && same; ++i) {
    const RGBQUAD d = dst->SpaceColor(i);
    same = d.rgbRed == table[i].rgbRed && d.rgbGreen == table[i].rgbGreen &&
           d.rgbBlue == table[i].rgbBlue;
  }
  if (same) return x;
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = MatchPicture(dst, table[i]);
  return x;
}

// Translation from a source context's values to a destination context's values.
Xlat ContextToContext(HDC dst, HDC src) {
  const ColorSpace s = src->Space(), d = dst->Space();
  Xlat x = Identity();
  if (s == ColorSpace::Mono && d == ColorSpace::Mono) return x;
  if (s == ColorSpace::Mono) {  // 0 draws the text colour, 1 the background colour
    x.fill(0);
    x[0] = dst->ColorIndex(dst->textColor);
    x[1] = dst->ColorIndex(dst->bkColor);
    return x;
  }
  if (d == ColorSpace::Mono) {  // the source's background colour becomes 1, all else 0
    x.fill(0);
    x[src->ColorIndex(src->bkColor)] = 1;
    return x;
  }
  if (s == ColorSpace::Device && d == ColorSpace::Device) return x;
  std::array<RGBQUAD, 256> table;
  for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = src->SpaceColor(i);
  const int n = s == ColorSpace::Table ? src->SelectedBitmap()->numColors : 256;
  return TableToDest(dst, table.data(), n);
}

bool IsIdentity(const Xlat& x) {
  for (int i = 0; i < 256; ++i)
    if (x[static_cast<std::size_t>(i)] != i) return false;
  return true;
}

// A source of rows: row(y) gives the source's row y counted from its top.
struct Source {
  int width = 0, height = 0;
  std::function<const BYTE*(int)> row;
};

// Copies the source rectangle (sx, sy, sw, sh; rows from the top) onto the destination
// rectangle in surface coordinates (negative dw or dh mirror or flip), through the translation
// and the raster operation, cut to the clip rectangles and to the source.
void Transfer(HDC dst, int dx, int dy, int dw, int dh, const Source& src, int sx, int sy, int sw,
              int sh, const Xlat& xl, DWORD rop) {
  if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return;
  constexpr int kMax = 1 << 17;  // far beyond any surface: refuse rather than overflow
  if (dw < -kMax || dw > kMax || dh < -kMax || dh > kMax || sw > kMax || sh > kMax) return;
  const bool mirror = dw < 0, flip = dh < 0;
  if (mirror) { dx += dw; dw = -dw; }
  if (flip) { dy += dh; dh = -dh; }
  Painter p(*dst);
  if (!p.Ok()) return;
  Surface* target = dst->Target();
  const BYTE mask = p.Mask();
  Brush* brush = dst->CurrentBrush();
  const BYTE pat = brush && !brush->IsNull() ? dst->ColorIndex(brush->color) : 0;
  const bool identity = IsIdentity(xl) && mask == 0xFF;

  // Source column and row of each destination column and row (-1: outside the source).
  std::vector<int> cols(static_cast<std::size_t>(dw)), rows(static_cast<std::size_t>(dh));
  for (int i = 0; i < dw; ++i) {
    const int k = mirror ? dw - 1 - i : i;
    const int c = sx + static_cast<int>((static_cast<long long>(k) * sw) / dw);
    cols[static_cast<std::size_t>(i)] = c >= 0 && c < src.width ? c : -1;
  }
  for (int j = 0; j < dh; ++j) {
    const int k = flip ? dh - 1 - j : j;
    const int r = sy + static_cast<int>((static_cast<long long>(k) * sh) / dh);
    rows[static_cast<std::size_t>(j)] = r >= 0 && r < src.height ? r : -1;
  }
  const bool straight = !mirror && sw == dw;

  std::vector<RECT> clips = dst->ClipRects();
  RECT touched{};
  // A copy within one surface reads rows it may have written: it never reuses a made row.
  const bool sameSurface = src.height > 0 && target->Height() > 0 && src.row(0) == target->Row(0);
  for (const RECT& c : clips) {
    const int l = std::max(dx, static_cast<int>(c.left)), t = std::max(dy, static_cast<int>(c.top));
    const int r = std::min(dx + dw, static_cast<int>(c.right));
    const int b = std::min(dy + dh, static_cast<int>(c.bottom));
    if (r <= l || b <= t) continue;
    int madeFrom = -1;              // the source row of the row made last (stretched copies)
    const BYTE* madeRow = nullptr;  // that row of the target
    for (int y = t; y < b; ++y) {
      const int srow = rows[static_cast<std::size_t>(y - dy)];
      if (srow < 0) continue;
      const BYTE* s = src.row(srow);
      if (!s) continue;
      BYTE* d = target->Row(y);
      int x0 = l, x1 = r;
      if (!straight && rop == SRCCOPY && !sameSurface && srow == madeFrom && madeRow != nullptr) {
        // An enlarged copy repeats its row: the row just made is copied.
        std::memmove(d + x0, madeRow + x0, static_cast<std::size_t>(x1 - x0));
        GrowArea(touched, x0, y, x1, y + 1);
        continue;
      }
      if (straight) {  // the columns that fall inside the source
        x0 = std::max(x0, dx + (0 - sx));
        x1 = std::min(x1, dx + (src.width - sx));
        if (x1 <= x0) continue;
        const BYTE* sp = s + (sx + (x0 - dx));
        if (rop == SRCCOPY && identity) {
          std::memcpy(d + x0, sp, static_cast<std::size_t>(x1 - x0));
        } else if (rop == SRCCOPY) {
          TranslateRow(d + x0, sp, static_cast<std::size_t>(x1 - x0), xl, mask, false);
        } else if (rop == SRCAND) {
          for (int x = x0; x < x1; ++x) d[x] = static_cast<BYTE>(d[x] & xl[*sp++]);
        } else if (rop == SRCPAINT) {
          for (int x = x0; x < x1; ++x) d[x] = static_cast<BYTE>((d[x] | xl[*sp++]) & mask);
        } else if (rop == SRCINVERT) {
          TranslateRow(d + x0, sp, static_cast<std::size_t>(x1 - x0), xl, mask, true);
        } else {
          for (int x = x0; x < x1; ++x) d[x] = Mix3(rop, pat, xl[*sp++], d[x]) & mask;
        }
      } else if (rop == SRCCOPY) {
        for (int x = x0; x < x1; ++x) {
          const int sc = cols[static_cast<std::size_t>(x - dx)];
          if (sc >= 0) d[x] = xl[s[sc]] & mask;
        }
        madeFrom = srow;
        madeRow = d;
      } else {
        for (int x = x0; x < x1; ++x) {
          const int sc = cols[static_cast<std::size_t>(x - dx)];
          if (sc < 0) continue;
          d[x] = Mix3(rop, pat, xl[s[sc]], d[x]) & mask;
        }
      }
      GrowArea(touched, x0, y, x1, y + 1);
    }
  }
  if (touched.right > touched.left) dst->Touched(touched);
}

Source ContextSource(HDC src) {
  Surface* s = src->Target();
  Source out;
  if (!s) return out;
  out.width = s->Width();
  out.height = s->Height();
  out.row = [s](int y) { return s->Row(y); };
  return out;
}

// An 8- or 1-bit DIB given by header and bits.
struct Dib {
  int width = 0, height = 0, bpp = 8, numColors = 0, stride = 0;
  bool topDown = false;
  const BYTE* bits = nullptr;
  // Rows of memory present: scans [firstScan, firstScan + scans) in memory order.
  int firstScan = 0, scans = 0;
  std::vector<BYTE> unpacked;
};

bool ReadDib(const BITMAPINFO* info, const void* bits, Dib& dib) {
  if (!bits) return false;
  if (!ReadDibHeader(info, dib.width, dib.height, dib.topDown, dib.bpp, dib.numColors)) return false;
  dib.stride = ((dib.width * dib.bpp + 31) / 32) * 4;
  dib.bits = static_cast<const BYTE*>(bits);
  dib.scans = dib.height;
  return true;
}

Xlat DibToDest(HDC dst, const BITMAPINFO* info, const Dib& dib, UINT usage) {
  const BYTE* table = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize;
  if (usage == DIB_PAL_COLORS) {
    Xlat x{};
    const Palette* pal = dst->CurrentPalette();
    for (int i = 0; i < dib.numColors; ++i) {
      WORD idx;
      std::memcpy(&idx, table + 2 * i, 2);
      if (!pal || idx >= pal->Size()) continue;
      if (dst->Space() == ColorSpace::Device) {
        x[static_cast<std::size_t>(i)] = pal->ToDevice(idx);
      } else {
        const PALETTEENTRY& e = pal->Entries()[idx];
        x[static_cast<std::size_t>(i)] = MatchPicture(dst, RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
      }
    }
    return x;
  }
  std::array<RGBQUAD, 256> colors{};
  std::memcpy(colors.data(), table, static_cast<std::size_t>(dib.numColors) * 4);
  return TableToDest(dst, colors.data(), dib.numColors);
}

Source DibSource(Dib& dib) {
  Source s;
  s.width = dib.width;
  s.height = dib.height;
  if (dib.bpp == 1) dib.unpacked.resize(static_cast<std::size_t>(dib.width));
  Dib* d = &dib;
  s.row = [d](int yTop) -> const BYTE* {
    const int scan = d->topDown ? yTop : d->height - 1 - yTop;  // memory order
    const int k = scan - d->firstScan;
    if (k < 0 || k >= d->scans) return nullptr;
    const BYTE* row = d->bits + static_cast<std::size_t>(k) * static_cast<std::size_t>(d->stride);
    if (d->bpp == 8) return row;
    for (int x = 0; x < d->width; ++x)
      d->unpacked[static_cast<std::size_t>(x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    return d->unpacked.data();
  };
  return s;
}

// Wraps a source whose rows may be missing (scan ranges): such rows are skipped.
void TransferDib(HDC dst, int dx, int dy, int dw, int dh, Dib& dib, int sxTop, int syTop, int sw,
                 int sh, const Xlat& xl, DWORD rop) {
  Source s = DibSource(dib);
  // Rows outside the scans that are present draw nothing: shrink the source to what exists.
  std::vector<BYTE> blank;
  if (dib.scans < dib.height) {
    // Present rows in top-down numbering.
    int topPresent, bottomPresent;  // [topPresent, bottomPresent)
    if (dib.topDown) {
      topPresent = dib.firstScan;
      bottomPresent = dib.firstScan + dib.scans;
    } else {
      topPresent = dib.height - (dib.firstScan + dib.scans);
      bottomPresent = dib.height - dib.firstScan;
    }
    // Only unscaled transfers use scan ranges (SetDIBitsToDevice).
    const int t = std::max(syTop, topPresent), b = std::min(syTop + sh, bottomPresent);
    if (b <= t) return;
    dy += t - syTop;
    dh = b - t;
    sh = dh;
    syTop = t;
  }
  Transfer(dst, dx, dy, dw, dh, s, sxTop, syTop, sw, sh, xl, rop);
}

}  // namespace

namespace {

BOOL StretchBltImpl(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                    DWORD rop, bool indices) {
  if (!dst) return FALSE;
  if (!RopUsesSource(rop)) return PatBlt(dst, x, y, w, h, rop);
  if (!src) return FALSE;
  Source s = ContextSource(src);
  if (!s.row) return FALSE;
  // Negative source extents mirror as well.
  if (sw < 0) { sx += sw; sw = -sw; w = -w; x = x - w; }
  if (sh < 0) { sy += sh; sh = -sh; h = -h; y = y - h; }
  const int ssx = src->SX(sx), ssy = src->SY(sy);
  const int dx0 = dst->SX(x), dy0 = dst->SY(y);
  const bool mono = src->Space() == ColorSpace::Mono || dst->Space() == ColorSpace::Mono;
  const Xlat xl = indices && !mono ? Identity() : ContextToContext(dst, src);
  if (src == dst || src->Target() == dst->Target()) {
    // Overlapping copy on one surface: go through a copy of the source rows.
    Surface* t = src->Target();
    Surface copy(t->Width(), t->Height());
    for (int yy = 0; yy < t->Height(); ++yy)
      std::memcpy(copy.Row(yy), t->Row(yy), static_cast<std::size_t>(t->Width()));
    Source cs;
    cs.width = copy.Width();
    cs.height = copy.Height();
    cs.row = [&copy](int yy) { return copy.Row(yy); };
    Transfer(dst, dx0, dy0, w, h, cs, ssx, ssy, sw, sh, xl, rop);
    return TRUE;
  }
  Transfer(dst, dx0, dy0, w, h, s, ssx, ssy, sw, sh, xl, rop);
  return TRUE;
}

}  // namespace

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  return StretchBltImpl(dst, x, y, w, h, src, sx, sy, sw, sh, rop, false);
}

namespace platform {
BOOL StretchBltIndices(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw,
                       int sh) {
  return StretchBltImpl(dst, x, y, w, h, src, sx, sy, sw, sh, SRCCOPY, true);
}
}  // namespace platform

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  if (w < 0 || h < 0) return FALSE;
  return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  if (!dc || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return 0;
  Dib dib;
  if (!ReadDib(info, bits, dib)) return 0;
  if (sw == 0 || sh == 0 || w == 0 || h == 0) return 0;
  if (sw < 0) { sx += sw; sw = -sw; w = -w; x = x - w; }
  if (sh < 0) { sy += sh; sh = -sh; h = -h; y = y - h; }
  // Source rows are counted from the bottom of the picture.
  const int syTop = dib.height - sy - sh;
  const Xlat xl = DibToDest(dc, info, dib, usage);
  TransferDib(dc, dc->SX(x), dc->SY(y), w, h, dib, sx, syTop, sw, sh, xl, rop);
  return sh;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!dc || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return 0;
  Dib dib;
  if (!ReadDib(info, bits, dib)) return 0;
  if (w == 0 || h == 0 || w > 32767 || h > 32767) return 0;
  if (startScan >= static_cast<UINT>(dib.height)) return 0;
  dib.firstScan = static_cast<int>(startScan);
  dib.scans = static_cast<int>(std::min<UINT>(scanLines, dib.height - startScan));
  const int iw = static_cast<int>(w), ih = static_cast<int>(h);
  const int syTop = dib.height - sy - ih;
  const Xlat xl = DibToDest(dc, info, dib, usage);
  TransferDib(dc, dc->SX(x), dc->SY(y), iw, ih, dib, sx, syTop, iw, ih, xl, SRCCOPY);
  return dib.scans;
}

int SetStretchBltMode(HDC dc, int) { return dc ? COLORONCOLOR : 0; }

int GetDIBits(HDC dc, HBITMAP bmp, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
  if (!dc || !bmp || !info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40) return 0;
  const Surface& px = bmp->Pixels();
  if (h.biBitCount == 0 || !bits) {  // describe the bitmap
    h.biWidth = px.Width();
    h.biHeight = h.biHeight < 0 ? -px.Height() : px.Height();
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(Surface::DibStride(px.Width()) * px.Height());
    h.biClrUsed = 0;
    if (!bits) return px.Height();
  }
  if (h.biBitCount != 8 || h.biCompression != BI_RGB || h.biWidth != px.Width() ||
      (h.biHeight != px.Height() && h.biHeight != -px.Height()))
    return 0;
  // The colour table: the bitmap's colours, or indices.
  BYTE* table = reinterpret_cast<BYTE*>(info) + h.biSize;
  for (int i = 0; i < 256; ++i) {
    if (usage == DIB_PAL_COLORS) {
      const WORD idx = static_cast<WORD>(i);
      std::memcpy(table + 2 * i, &idx, 2);
      continue;
    }
    RGBQUAD q{};
    switch (bmp->Space()) {
      case ColorSpace::Device: {
        const PALETTEENTRY& e = TheScreen().Entry(i);
        q = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        break;
      }
      case ColorSpace::Table: q = bmp->colors[static_cast<std::size_t>(i)]; break;
      case ColorSpace::Mono: q = i == 1 ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{}; break;
    }
    std::memcpy(table + 4 * i, &q, 4);
  }
  const bool topDown = h.biHeight < 0;
  const int height = px.Height(), stride = Surface::DibStride(px.Width());
  if (startScan >= static_cast<UINT>(height)) return 0;
  const int n = static_cast<int>(std::min<UINT>(scanLines, height - startScan));
  BYTE* out = static_cast<BYTE*>(bits);
  for (int k = 0; k < n; ++k) {
    const int scan = static_cast<int>(startScan) + k;
    const int yTop = topDown ? scan : height - 1 - scan;
    BYTE* row = out + static_cast<std::size_t>(k) * static_cast<std::size_t>(stride);
    std::memset(row, 0, static_cast<std::size_t>(stride));
    std::memcpy(row, px.Row(yTop), static_cast<std::size_t>(px.Width()));
  }
  return n;
}

int SetDIBits(HDC dc, HBITMAP bmp, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  if (!bmp || !info) return 0;
  int w, h, bpp, n;
  bool topDown;
  if (!ReadDibHeader(info, w, h, topDown, bpp, n)) return 0;
  if (bmp->selectedIn) return 0;  // as on Windows: not while a context holds it
  HDC mem = CreateCompatibleDC(dc);
  if (dc && dc->CurrentPalette()) SelectPalette(mem, dc->CurrentPalette(), TRUE);
  SelectObject(mem, bmp);
  // Rows start from the bottom (bottom-up) or the top (top-down) as the bits lie in memory.
  const int first = static_cast<int>(startScan);
  const int lines = static_cast<int>(std::min<UINT>(scanLines, h > first ? h - first : 0));
  int done = 0;
  if (lines > 0) {
    const int y = topDown ? first : h - first - lines;  // top row of the band in the picture
    done = SetDIBitsToDevice(mem, 0, y, static_cast<DWORD>(w), static_cast<DWORD>(lines), 0,
                             topDown ? h - first - lines : first, startScan,
                             static_cast<UINT>(lines), bits, info, usage);
  }
  SelectPalette(mem, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), TRUE);
  DeleteDC(mem);
  return done;
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header || header->biWidth <= 0 || header->biHeight == 0) return nullptr;
  const int h = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (header->biWidth > 32767 || h > 32767) return nullptr;
  HBITMAP bmp = Bitmap::MakeDevice(header->biWidth, h);
  if ((init & CBM_INIT) && bits && info) SetDIBits(dc, bmp, 0, static_cast<UINT>(h), bits, info, usage);
  return bmp;
}
