// Bitmaps: device bitmaps (indices of the device palette), monochrome bitmaps (0/1) and DIB
// sections (8-bit pixels the program addresses directly, with their own colour table).
#pragma once
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Surface.h"

#include <array>
#include <vector>

#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  WORD bfType = 0;
  DWORD bfSize = 0;
  WORD bfReserved1 = 0;
  WORD bfReserved2 = 0;
  DWORD bfOffBits = 0;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  LONG biWidth = 0;
  LONG biHeight = 0;  // positive: bottom-up rows; negative: top-down
  WORD biPlanes = 1;
  WORD biBitCount = 8;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
  friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

// The header and colour table. The table is read from after the header for as many entries
// as the header says (biClrUsed, or 2^biBitCount), so callers may allocate a larger block;
// BITMAPINFO256 holds a full 8-bit table (1064 bytes).
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};
struct BITMAPINFO256 {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};
static_assert(sizeof(BITMAPINFO256) == 1064);

struct BITMAP {
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 8;
  void* bmBits = nullptr;
};

constexpr DWORD BI_RGB = 0;
// Colour tables of DIBs: colours, or 16-bit indices into the selected palette.
constexpr UINT DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;

namespace platform {

enum class ColorSpace { Device, Table, Mono };

class Bitmap final : public GdiObject {
 public:
  // A device bitmap of the screen's colours, all black.
  static Bitmap* MakeDevice(int width, int height);
  // A monochrome bitmap, all 0 (black).
  static Bitmap* MakeMono(int width, int height);
  // An 8-bit DIB section with the colour table given; rows in memory as the height's sign says.
  static Bitmap* MakeDibSection(int width, int height, bool topDown,
                                const std::array<RGBQUAD, 256>& colors, int numColors);

  ColorSpace Space() const { return space_; }
  Surface& Pixels() { return pixels_; }
  const Surface& Pixels() const { return pixels_; }
  int Width() const { return pixels_.Width(); }
  int Height() const { return pixels_.Height(); }
  bool IsDibSection() const { return space_ == ColorSpace::Table; }
  bool IsTopDown() const { return topDown_; }
  // DIB section memory: the first byte of the bits as the program sees them.
  BYTE* DibBits() { return memory_.data(); }
  int DibStride() const { return stride_; }

  std::array<RGBQUAD, 256> colors{};
  int numColors = 0;
  DeviceContext* selectedIn = nullptr;

 private:
  Bitmap() : GdiObject(GdiKind::Bitmap) {}
  ColorSpace space_ = ColorSpace::Device;
  std::vector<BYTE> memory_;
  Surface pixels_;
  bool topDown_ = true;
  int stride_ = 0;
};

// The colour table of a BITMAPINFO as colours (DIB_RGB_COLORS) or indices (DIB_PAL_COLORS):
// at most 256 entries; false for a header this layer does not draw (only 1- and 8-bit
// uncompressed DIBs with a positive width and a non-zero height are drawn).
bool ReadDibHeader(const BITMAPINFO* info, int& width, int& height, bool& topDown, int& bpp,
                   int& numColors);

}  // namespace platform

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Monochrome (1 plane, 1 bit) bitmaps only, or 8 bits for a device bitmap. `bits` (rows
// padded to 16 bits, as GetBitmapBits gives them) may be null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
// Bits of a device or monochrome bitmap, rows padded to 16 bits, top row first.
LONG GetBitmapBits(HBITMAP bmp, LONG bytes, void* out);
LONG SetBitmapBits(HBITMAP bmp, DWORD bytes, const void* bits);
UINT SetDIBColorTable(HDC dc, UINT first, UINT count, const RGBQUAD* colors);
UINT GetDIBColorTable(HDC dc, UINT first, UINT count, RGBQUAD* out);
// The description of an object: BITMAP for a bitmap, LOGFONT, LOGPEN, LOGBRUSH, or for a
// palette its entry count as a WORD. Returns the bytes written (the size needed when out is
// null; 0 when `bytes` is too small).
int GetObject(HGDIOBJ obj, int bytes, void* out);
