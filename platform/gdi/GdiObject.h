// The drawing objects a device context can hold: pens, brushes, fonts, bitmaps, regions and
// palettes. Each is a C++ object handed out by pointer (the handle types below) and freed by
// DeleteObject. Stock objects (GetStockObject) are never freed. An object deleted while a
// device context still holds it is freed when the last context lets go of it.
#pragma once
#include "platform/base/WinTypes.h"

namespace platform {

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Palette };

class GdiObject {
 public:
  explicit GdiObject(GdiKind kind) : kind_(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  GdiKind Kind() const { return kind_; }
  bool IsStock() const { return stock_; }
  void MarkStock() { stock_ = true; }

  // Selection bookkeeping of the device contexts.
  void AddSelection() { ++selections_; }
  // Drops one selection; frees the object when it was deleted meanwhile.
  static void ReleaseSelection(GdiObject* obj);
  bool IsSelected() const { return selections_ > 0; }
  // DeleteObject: frees now, or when the last selection goes. False for stock objects.
  static bool Delete(GdiObject* obj);

 private:
  GdiKind kind_;
  bool stock_ = false;
  bool deletePending_ = false;
  int selections_ = 0;
};

class Pen;
class Brush;
class Font;
class Bitmap;
class Region;
class Palette;
class DeviceContext;

}  // namespace platform

using HGDIOBJ = platform::GdiObject*;
using HPEN = platform::Pen*;
using HBRUSH = platform::Brush*;
using HFONT = platform::Font*;
using HBITMAP = platform::Bitmap*;
using HRGN = platform::Region*;
using HPALETTE = platform::Palette*;
using HDC = platform::DeviceContext*;

// Colour references beyond plain RGB: an index into the selected palette, and an RGB colour
// matched against the selected palette.
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

BOOL DeleteObject(HGDIOBJ obj);

// Stock objects, with their Windows numbers.
enum : int {
  WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
  NULL_BRUSH = 5, HOLLOW_BRUSH = NULL_BRUSH, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
  OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17,
};
HGDIOBJ GetStockObject(int which);
