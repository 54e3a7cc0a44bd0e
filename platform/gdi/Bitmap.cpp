/*
 * Creates the three kinds of bitmap, moves their bits in and out, and describes GDI objects to
 * callers. Whatever the kind, pixels sit in a Surface at one byte each; monochrome rows are packed
 * to bits only when GetBitmapBits and SetBitmapBits copy them. A DIB section's Surface is a view
 * of the bitmap's own memory, so the program and the drawing code share the same bytes. The public
 * functions check sizes first and then call the Make functions, which check nothing.
 */
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Screen.h"

#include <cstring>

namespace platform {

Bitmap* Bitmap::MakeDevice(int width, int height) {
  auto* b = new Bitmap();
  b->space_ = ColorSpace::Device;
  b->pixels_ = Surface(width, height);
  b->stride_ = b->pixels_.Pitch();
  return b;
}

Bitmap* Bitmap::MakeMono(int width, int height) {
  auto* b = new Bitmap();
  b->space_ = ColorSpace::Mono;
  b->pixels_ = Surface(width, height);
  // The stride describes the packed form, not the byte-per-pixel Surface: a width of 17 gives 32 /
  // 16 * 2 = 4 bytes.
  b->stride_ = ((width + 15) / 16) * 2;
  // Entry 0 keeps its default black, so 0 is black and 1 is white.
  b->colors[1] = RGBQUAD{255, 255, 255, 0};
  b->numColors = 2;
  return b;
}

// Allocates zeroed rows and lays the Surface over them. The height must be at least 1, and memory_
// must not be resized afterwards, since the Surface points into it.
Bitmap* Bitmap::MakeDibSection(int width, int height, bool topDown,
                               const std::array<RGBQUAD, 256>& colors, int numColors) {
  auto* b = new Bitmap();
  b->space_ = ColorSpace::Table;
  b->topDown_ = topDown;
  b->stride_ = Surface::DibStride(width);
  b->memory_.assign(static_cast<std::size_t>(b->stride_) * static_cast<std::size_t>(height), 0);
  // Row 0 of the Surface is always the top of the picture. Bottom-up, that is the last row in
  // memory and the pitch is negative: with height 3 and stride 8, row 0 is at offset 16 and row 2
  // at offset 0.
  BYTE* top = topDown ? b->memory_.data()
                      : b->memory_.data() + static_cast<std::size_t>(b->stride_) * (height - 1);
  b->pixels_ = Surface(top, width, height, topDown ? b->stride_ : -b->stride_);
  b->colors = colors;
  b->numColors = numColors;
  return b;
}

// Checks the header and splits the signed height into a size and a direction. The outputs are
// written only on success, so callers must not read them after false.
bool ReadDibHeader(const BITMAPINFO* info, int& width, int& height, bool& topDown, int& bpp,
                   int& numColors) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < 40 || h.biSize > 124 || h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != BI_RGB) return false;
  if (h.biBitCount != 8 && h.biBitCount != 1) return false;
  // The lower limit on the height is checked before the sign is flipped below, because the most
  // negative LONG has no positive counterpart.
  if (h.biWidth > 32767 || h.biHeight > 32767 || h.biHeight < -32767) return false;
  width = h.biWidth;
  topDown = h.biHeight < 0;
  height = topDown ? -h.biHeight : h.biHeight;
  bpp = h.biBitCount;
  const int maxColors = 1 << bpp;
  // A biClrUsed of zero means a full table: 2 entries for 1 bit, 256 for 8 bits.
  numColors = h.biClrUsed ? static_cast<int>(h.biClrUsed) : maxColors;
  if (numColors > maxColors) numColors = maxColors;
  return true;
}

}  // namespace platform

using platform::Bitmap;

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  if (!dc || width <= 0 || height <= 0 || width > 32767 || height > 32767) return nullptr;
  // As on Windows: a fresh memory context holds a monochrome bitmap, so bitmaps compatible
  // with it are monochrome too.
  if (dc->Space() == platform::ColorSpace::Mono) return Bitmap::MakeMono(width, height);
  // With a DIB section selected, the new bitmap is a top-down one with its own copy of the colour
  // table; later changes to either table don't reach the other.
  if (dc->Space() == platform::ColorSpace::Table) {
    const Bitmap* sel = dc->SelectedBitmap();
    return Bitmap::MakeDibSection(width, height, true, sel->colors, sel->numColors);
  }
  return Bitmap::MakeDevice(width, height);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || planes != 1) return nullptr;
  Bitmap* b = nullptr;
  if (bitsPerPixel == 1) b = Bitmap::MakeMono(width, height);
  else if (bitsPerPixel == 8) b = Bitmap::MakeDevice(width, height);
  else return nullptr;
  if (bits) {
    // Rows are padded to 16 bits: 8-bit pixels 5 wide take 6 bytes, and so do 1-bit pixels 33
    // wide. The caller's buffer must hold this stride times the height.
    const int stride = bitsPerPixel == 1 ? ((width + 15) / 16) * 2 : ((width + 1) / 2) * 2;
    SetBitmapBits(b, static_cast<DWORD>(stride * height), bits);
  }
  return b;
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void*, DWORD) {
  // Cleared before any check, so a caller sees null bits on every failure.
  if (bits) *bits = nullptr;
  int w, h, bpp, n;
  bool topDown;
  // The header reader also accepts 1-bit DIBs, but a section must have 8 bits.
  if (!platform::ReadDibHeader(info, w, h, topDown, bpp, n) || bpp != 8) return nullptr;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return nullptr;
  std::array<RGBQUAD, 256> colors{};
  // The table starts biSize bytes in, not at bmiColors, so that headers longer than 40 bytes work.
  const BYTE* table = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize;
  if (usage == DIB_RGB_COLORS) {
    std::memcpy(colors.data(), table, static_cast<std::size_t>(n) * 4);
  } else {
    // Here the table holds 16-bit indices, resolved once against the DC's current palette. Without
    // a palette, or for an index past its end, the entry stays black.
    const platform::Palette* pal = dc ? dc->CurrentPalette() : nullptr;
    for (int i = 0; i < n; ++i) {
      WORD idx;
      std::memcpy(&idx, table + 2 * i, 2);
      if (pal && idx < pal->Size()) {
        const PALETTEENTRY& e = pal->Entries()[idx];
        colors[static_cast<std::size_t>(i)] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
      }
    }
  }
  Bitmap* b = Bitmap::MakeDibSection(w, h, topDown, colors, n);
  // This is the first byte in memory, which for a bottom-up section is the bottom row. The bitmap
  // owns the memory.
  if (bits) *bits = b->DibBits();
  return b;
}

LONG GetBitmapBits(HBITMAP bmp, LONG bytes, void* out) {
  if (!bmp || bytes <= 0 || !out) return 0;
  const auto& px = bmp->Pixels();
  const bool mono = bmp->Space() == platform::ColorSpace::Mono;
  const int stride = mono ? ((px.Width() + 15) / 16) * 2 : ((px.Width() + 1) / 2) * 2;
  BYTE* dst = static_cast<BYTE*>(out);
  LONG written = 0;
  // Only whole rows are copied: with a stride of 2 and room for 5 bytes, two rows are written and
  // 4 is returned.
  for (int y = 0; y < px.Height() && written + stride <= bytes; ++y) {
    BYTE* row = dst + written;
    // Clears the padding too, and the bits below are only ever OR-ed in.
    std::memset(row, 0, static_cast<std::size_t>(stride));
    const BYTE* src = px.Row(y);
    if (mono) {
      // The leftmost pixel is the highest bit: x = 10 goes to byte 1 with mask 0x80 >> 2 = 0x20.
      for (int x = 0; x < px.Width(); ++x)
        if (src[x]) row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
    } else {
      std::memcpy(row, src, static_cast<std::size_t>(px.Width()));
    }
    written += stride;
  }
  return written;
}

LONG SetBitmapBits(HBITMAP bmp, DWORD bytes, const void* bits) {
  if (!bmp || !bits) return 0;
  auto& px = bmp->Pixels();
  const bool mono = bmp->Space() == platform::ColorSpace::Mono;
  const int stride = mono ? ((px.Width() + 15) / 16) * 2 : ((px.Width() + 1) / 2) * 2;
  const BYTE* src = static_cast<const BYTE*>(bits);
  LONG read = 0;
  // A row that is not wholly supplied is not touched, so the rows after the data keep their old
  // pixels.
  for (int y = 0; y < px.Height() && static_cast<DWORD>(read + stride) <= bytes; ++y) {
    const BYTE* row = src + read;
    BYTE* dst = px.Row(y);
    if (mono) {
      // The reverse of the packing in GetBitmapBits: x = 10 reads byte 1 shifted right by 5,
      // leaving 0 or 1.
      for (int x = 0; x < px.Width(); ++x) dst[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    } else {
      std::memcpy(dst, row, static_cast<std::size_t>(px.Width()));
    }
    read += stride;
  }
  return read;
}

UINT SetDIBColorTable(HDC dc, UINT first, UINT count, const RGBQUAD* colors) {
  if (!dc || !colors || dc->Space() != platform::ColorSpace::Table) return 0;
  auto* b = const_cast<Bitmap*>(dc->SelectedBitmap());
  // Must come before the clamp below, whose unsigned subtraction would wrap if first were past the
  // end. With 16 colours, first 10 and count 20, the count becomes 6.
  if (first >= static_cast<UINT>(b->numColors)) return 0;
  if (count > b->numColors - first) count = b->numColors - first;
  for (UINT i = 0; i < count; ++i) b->colors[first + i] = colors[i];
  return count;
}

UINT GetDIBColorTable(HDC dc, UINT first, UINT count, RGBQUAD* out) {
  if (!dc || !out || dc->Space() != platform::ColorSpace::Table) return 0;
  const Bitmap* b = dc->SelectedBitmap();
  if (first >= static_cast<UINT>(b->numColors)) return 0;
  if (count > b->numColors - first) count = b->numColors - first;
  for (UINT i = 0; i < count; ++i) out[i] = b->colors[first + i];
  return count;
}

int GetObject(HGDIOBJ obj, int bytes, void* out) {
  if (!obj) return 0;
  if (obj->Kind() == platform::GdiKind::Palette) {
    const auto* pal = static_cast<platform::Palette*>(obj);
    if (out && bytes >= 2) {
      const WORD n = static_cast<WORD>(pal->Size());
      std::memcpy(out, &n, 2);
    }
    return 2;
  }
  // Shared by fonts, pens and brushes: a null buffer asks for the size, a short one gets 0 and no
  // partial copy.
  auto copyOut = [&](const void* what, int size) {
    if (!out) return size;
    if (bytes < size) return 0;
    std::memcpy(out, what, static_cast<std::size_t>(size));
    return size;
  };
  if (obj->Kind() == platform::GdiKind::Font)
    return copyOut(&static_cast<platform::Font*>(obj)->logfont, static_cast<int>(sizeof(LOGFONT)));
  if (obj->Kind() == platform::GdiKind::Pen) {
    const auto* p = static_cast<platform::Pen*>(obj);
    // A pen's width travels in the x of a POINT; y is unused and left 0.
    LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
    return copyOut(&lp, static_cast<int>(sizeof lp));
  }
  if (obj->Kind() == platform::GdiKind::Brush) {
    const auto* b = static_cast<platform::Brush*>(obj);
    LOGBRUSH lb{b->style, b->color, 0};
    return copyOut(&lb, static_cast<int>(sizeof lb));
  }
  if (obj->Kind() == platform::GdiKind::Bitmap) {
    auto* b = static_cast<Bitmap*>(obj);
    BITMAP bm;
    bm.bmWidth = b->Width();
    bm.bmHeight = b->Height();
    const bool mono = b->Space() == platform::ColorSpace::Mono;
    bm.bmBitsPixel = mono ? 1 : 8;
    // A DIB section reports its real memory stride, to be used with bmBits. The others report the
    // 16-bit padded row that GetBitmapBits produces, and null bits, since their pixels are not
    // directly addressable.
    bm.bmWidthBytes = b->IsDibSection() ? b->DibStride()
                                        : (mono ? ((b->Width() + 15) / 16) * 2
                                                : ((b->Width() + 1) / 2) * 2);
    bm.bmBits = b->IsDibSection() ? b->DibBits() : nullptr;
    if (!out) return static_cast<int>(sizeof(BITMAP));
    if (bytes < static_cast<int>(sizeof(BITMAP))) return 0;
    std::memcpy(out, &bm, sizeof(BITMAP));
    return static_cast<int>(sizeof(BITMAP));
  }
  return 0;
}
