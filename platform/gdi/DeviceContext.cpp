/*
 * Keeps the drawing state of a context and answers where it draws, in which colour values and
 * within which rectangles. A context either draws on a surface given to it or, as a memory
 * context, on the bitmap selected into it, so target, colour space and clip follow that bitmap.
 * Selected and saved objects carry a selection count, which has to balance across selecting,
 * saving, restoring and destruction. Clip rectangles are cached, and changes to the clip, visible
 * area or bitmap must invalidate them. The free functions check the handle and then read or change
 * this state.
 */
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/PrinterDC.h"

#include "platform/gdi/Font.h"
#include "platform/gdi/Screen.h"

#include <algorithm>
#include <cstdlib>

namespace platform {

// One saved level. The object pointers carry their own selection counts, taken in SaveState, while
// the clip region is a full copy. SaveState fills the fields by position, so their order must
// match the list there.
struct DeviceContext::State {
  Pen* pen;
  Brush* brush;
  Font* font;
  Bitmap* bitmap;
  Palette* palette;
  bool paletteBackground;
  COLORREF textColor, bkColor;
  int bkMode, rop2;
  UINT textAlign;
  int textCharExtra;
  POINT viewportOrg, windowOrg, position, brushOrg;
  std::optional<Region> clip;
};

namespace {

// Adds one selection to an object; each Hold needs a matching Drop, or the object's count never
// comes back down.
template <class T>
void Hold(T* obj) {
  if (obj) obj->AddSelection();
}
void Drop(GdiObject* obj) { GdiObject::ReleaseSelection(obj); }

Pen* DefaultPen() { return static_cast<Pen*>(GetStockObject(BLACK_PEN)); }
Brush* DefaultBrush() { return static_cast<Brush*>(GetStockObject(WHITE_BRUSH)); }
Font* DefaultFont() { return static_cast<Font*>(GetStockObject(DEFAULT_GUI_FONT)); }
// Its address also serves as a marker: ColorIndex compares against it to tell a custom palette
// from the default one.
Palette* DefaultPalette() { return static_cast<Palette*>(GetStockObject(DEFAULT_PALETTE)); }

// Sum of the channel differences, from 0 to 765: (10, 20, 30) against (13, 20, 28) gives 3 + 0 + 2
// = 5.
int Dist(const RGBQUAD& q, BYTE r, BYTE g, BYTE b) {
  return std::abs(int(q.rgbRed) - r) + std::abs(int(q.rgbGreen) - g) + std::abs(int(q.rgbBlue) - b);
}

}  // namespace

// The surface is borrowed and not deleted with the context, so it must outlive it. The clip given
// here is in surface coordinates, whereas the origin says where the context's own (0, 0) lies on
// the surface.
DeviceContext::DeviceContext(Surface& surface, POINT origin, const RECT& clip)
    : surface_(&surface), origin_(origin) {
  SetVisibleRect(clip);
  pen_ = DefaultPen();
  brush_ = DefaultBrush();
  font_ = DefaultFont();
  palette_ = DefaultPalette();
  Hold(pen_); Hold(brush_); Hold(font_); Hold(palette_);
}

// A memory context starts with a private 1 by 1 mono bitmap, so it has a target before a real
// bitmap is selected. The context owns this bitmap outright and leaves it out of the selection
// counts.
DeviceContext::DeviceContext() : memory_(true) {
  stockBitmap_ = Bitmap::MakeMono(1, 1);
  bitmap_ = stockBitmap_;
  bitmap_->selectedIn = this;
  pen_ = DefaultPen();
  brush_ = DefaultBrush();
  font_ = DefaultFont();
  palette_ = DefaultPalette();
  Hold(pen_); Hold(brush_); Hold(font_); Hold(palette_);
}

DeviceContext::~DeviceContext() {
  // Saved levels that were never restored still hold their objects, so those counts are returned
  // first.
  for (State& s : saved_) {
    Drop(s.pen); Drop(s.brush); Drop(s.font); Drop(s.palette);
    if (s.bitmap && s.bitmap != stockBitmap_) Drop(s.bitmap);
  }
  saved_.clear();
  Drop(pen_); Drop(brush_); Drop(font_); Drop(palette_);
  if (bitmap_ && bitmap_ != stockBitmap_) {
    // Clearing the mark lets another context select the bitmap afterwards.
    bitmap_->selectedIn = nullptr;
    Drop(bitmap_);
  }
  delete stockBitmap_;
}

void DeviceContext::SetVisibleRect(const RECT& clip) {
  visible_ = Region(clip);
  InvalidateClip();
}

void DeviceContext::SetVisibleRegion(const Region& r) {
  visible_ = r;
  InvalidateClip();
}

// False sends GetDeviceCaps on to its general answers.
bool DeviceContext::OwnDeviceCap(int, int&) const { return false; }

// Decided by the identity of the surface, so a memory context is not the screen even when its
// bitmap has the same size.
bool DeviceContext::IsScreen() const { return !memory_ && surface_ == &TheScreen().Pixels(); }

// For a memory context the result changes with each newly selected bitmap, so a pointer kept
// across a Select may refer to the old one.
Surface* DeviceContext::Target() {
  if (memory_) return bitmap_ ? &bitmap_->Pixels() : nullptr;
  return surface_;
}

ColorSpace DeviceContext::Space() const {
  if (memory_) return bitmap_ ? bitmap_->Space() : ColorSpace::Mono;
  return ColorSpace::Device;
}

Pen* DeviceContext::Select(Pen* p) {
  if (!p) return nullptr;
  Pen* old = pen_;
  // The new object is held before the old one is dropped. Selecting the current pen again thus
  // moves its count from n to n + 1 and back, without passing through a lower value.
  Hold(p);
  pen_ = p;
  Drop(old);
  return old;
}

Brush* DeviceContext::Select(Brush* b) {
  if (!b) return nullptr;
  Brush* old = brush_;
  Hold(b);
  brush_ = b;
  Drop(old);
  return old;
}

Font* DeviceContext::Select(Font* f) {
  if (!f) return nullptr;
  Font* old = font_;
  Hold(f);
  font_ = f;
  Drop(old);
  return old;
}

// Bitmaps go into memory contexts only, and into one at a time; a refusal returns null and leaves
// the current bitmap in place.
Bitmap* DeviceContext::Select(Bitmap* b) {
  if (!b || !memory_) return nullptr;
  if (b->selectedIn && b->selectedIn != this) return nullptr;  // one context at a time
  Bitmap* old = bitmap_;
  // Without this early return, the code below would clear the mark of the bitmap that stays
  // selected.
  if (b == old) return old;
  if (b != stockBitmap_) Hold(b);
  b->selectedIn = this;
  bitmap_ = b;
  if (old) {
    // The private bitmap stays marked as belonging to this context even while out of use, so no
    // other context can select it.
    old->selectedIn = old == stockBitmap_ ? this : nullptr;
    if (old != stockBitmap_) Drop(old);
  }
  // The clip list is cut to the bitmap's bounds, which may differ for the new one.
  InvalidateClip();
  return old;
}

Palette* DeviceContext::SelectPal(Palette* p, bool background) {
  if (!p) return nullptr;
  Palette* old = palette_;
  Hold(p);
  palette_ = p;
  paletteBackground_ = background;
  Drop(old);
  return old;
}

// Turns a pixel value into the colour it shows in the current space: a screen entry, a bitmap
// table entry, or black and white, where nonzero means white.
RGBQUAD DeviceContext::SpaceColor(int i) const {
  switch (Space()) {
    case ColorSpace::Device: {
      const PALETTEENTRY& e = TheScreen().Entry(i);
      return RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    case ColorSpace::Table:
      return bitmap_->colors[static_cast<std::size_t>(i & 255)];
    case ColorSpace::Mono:
      return i ? RGBQUAD{255, 255, 255, 0} : RGBQUAD{0, 0, 0, 0};
  }
  return RGBQUAD{};
}

// Finds the pixel value for a colour. A palette index is resolved first, either straight to a
// device value or to the entry's RGB; RGB is then matched to the nearest value of the current
// space. Other values in the top byte are ignored and the low three bytes are taken as RGB.
BYTE DeviceContext::ColorIndex(COLORREF c) const {
  BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  const DWORD kind = c >> 24;
  const Palette* pal = palette_;
  if (kind == 1 && pal) {  // PALETTEINDEX
    const int i = static_cast<int>(c & 0xFFFF);
    // An index beyond the palette yields 0 and is not matched by colour.
    if (i >= pal->Size()) return 0;
    if (Space() == ColorSpace::Device) return pal->ToDevice(i);
    const PALETTEENTRY& e = pal->Entries()[static_cast<std::size_t>(i)];
    r = e.peRed; g = e.peGreen; b = e.peBlue;
  }
  switch (Space()) {
    case ColorSpace::Device: {
      // A custom palette is searched first. With the default palette, or when the search gives a
      // negative result, the static screen colours decide.
      if (pal && pal != DefaultPalette()) {
        const int i = pal->Nearest(r, g, b);
        if (i >= 0) return pal->ToDevice(i);
      }
      return TheScreen().NearestStatic(r, g, b);
    }
    case ColorSpace::Table: {
      const Bitmap* bmp = bitmap_;
      int best = 0, bestD = 1 << 30;
      for (int i = 0; i < bmp->numColors; ++i) {
        const int d = Dist(bmp->colors[static_cast<std::size_t>(i)], r, g, b);
        // The strict comparison keeps the lowest index among equally near colours, and an exact
        // match ends the search.
        if (d < bestD) {
          bestD = d;
          best = i;
          if (d == 0) break;
        }
      }
      return static_cast<BYTE>(best);
    }
    case ColorSpace::Mono:
      // The threshold lies at half of the largest sum, 765: (127, 128, 128) adds up to 383 and
      // gives 1, (127, 127, 128) gives 0.
      return int(r) + g + b >= 383 ? 1 : 0;
  }
  return 0;
}

COLORREF DeviceContext::IndexColor(BYTE v) const {
  const RGBQUAD q = SpaceColor(v);
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// An empty optional removes the clip. Changes must come through here, since a direct assignment
// would leave the old rectangles cached.
void DeviceContext::SetClipRegion(std::optional<Region> r) {
  clipRgn_ = std::move(r);
  InvalidateClip();
}

// Gives the drawable rectangles in surface coordinates. The reference points at the cached list,
// so its contents change at the next rebuild.
const std::vector<RECT>& DeviceContext::ClipRects() {
  // The visible part of a memory context is its bitmap; of a surface context what the window
  // layer set. Bitmap changes and clip changes rebuild the list.
  Surface* target = Target();
  if (!target) {
    // The list is emptied without being marked valid, so it is built afresh once there is a
    // target.
    clipRects_.clear();
    return clipRects_;
  }
  if (clipValid_) return clipRects_;
  Region vis = memory_ ? Region(target->Bounds()) : visible_.Intersect(target->Bounds());
  if (clipRgn_) {
    Region c = *clipRgn_;
    // The clip region is stored in device coordinates and moves by the origin before it meets the
    // visible part: with origin x 100, a clip from 10 to 50 becomes 110 to 150.
    c.Offset(origin_.x, origin_.y);
    vis = Region::Combine(vis, c, RGN_AND);
  }
  clipRects_ = vis.Rects();
  clipValid_ = true;
  return clipRects_;
}

void DeviceContext::Touched() {
  if (IsScreen()) TheScreen().MarkDirty();
}

void DeviceContext::Touched(const RECT& surfaceArea) {
  if (IsScreen()) TheScreen().MarkDirty(surfaceArea);
}

// Returns the new depth of the stack, so the first save gives 1; RestoreState accepts that number.
int DeviceContext::SaveState() {
  State s{pen_, brush_, font_, bitmap_, palette_, paletteBackground_, textColor, bkColor,
          bkMode, rop2, textAlign, textCharExtra, viewportOrg, windowOrg, position, brushOrg,
          clipRgn_};
  // The saved level takes its own counts, since the context gives up its count when another object
  // is selected.
  Hold(pen_); Hold(brush_); Hold(font_); Hold(palette_);
  if (bitmap_ && bitmap_ != stockBitmap_) Hold(bitmap_);
  saved_.push_back(std::move(s));
  return static_cast<int>(saved_.size());
}

bool DeviceContext::RestoreState(int which) {
  const int n = static_cast<int>(saved_.size());
  // Negative numbers count back from the newest level: with three saved, -1 becomes 3 and -3
  // becomes 1. Zero falls outside the range and is refused.
  if (which < 0) which = n + 1 + which;
  if (which < 1 || which > n) return false;
  // Newer levels are discarded unused, but their counts must still be returned. With three saved
  // and level 1 wanted, two are dropped here.
  while (static_cast<int>(saved_.size()) > which) {
    State& s = saved_.back();
    Drop(s.pen); Drop(s.brush); Drop(s.font); Drop(s.palette);
    if (s.bitmap && s.bitmap != stockBitmap_) Drop(s.bitmap);
    saved_.pop_back();
  }
  State s = std::move(saved_.back());
  saved_.pop_back();
  // Selecting gives the context its own count on each object before the saved level's count is
  // dropped below.
  Select(s.pen);
  Select(s.brush);
  Select(s.font);
  if (s.bitmap) Select(s.bitmap);
  SelectPal(s.palette, s.paletteBackground);
  Drop(s.pen); Drop(s.brush); Drop(s.font); Drop(s.palette);
  if (s.bitmap && s.bitmap != stockBitmap_) Drop(s.bitmap);
  textColor = s.textColor;
  bkColor = s.bkColor;
  bkMode = s.bkMode;
  rop2 = s.rop2;
  textAlign = s.textAlign;
  textCharExtra = s.textCharExtra;
  viewportOrg = s.viewportOrg;
  windowOrg = s.windowOrg;
  position = s.position;
  brushOrg = s.brushOrg;
  // The setter is used so that the cached rectangles are rebuilt for the restored clip.
  SetClipRegion(std::move(s.clip));
  return true;
}

}  // namespace platform

using platform::DeviceContext;
using platform::TheScreen;

// Covers the whole screen with the origin at its corner. The caller owns the context and ends it
// with DeleteDC.
HDC CreateScreenDC() {
  auto& screen = TheScreen();
  return new DeviceContext(screen.Pixels(), POINT{0, 0}, screen.Pixels().Bounds());
}

// The argument is not used: the new context starts from the defaults and its private mono bitmap,
// whatever context is passed.
HDC CreateCompatibleDC(HDC) { return new DeviceContext(); }

namespace {
bool IsDisplay(const char* name) {
  if (!name) return false;
  // Clearing bit 0x20 turns a lower-case letter into upper case: 'd' (0x64) becomes 'D' (0x44).
  const char* want = "DISPLAY";
  for (; *name && *want; ++name, ++want)
    if ((*name & ~0x20) != *want) return false;
  // Both strings must end together, so "DISP" and "DISPLAY1" do not match.
  return *name == 0 && *want == 0;
}
}  // namespace

namespace platform {
PrinterDCMaker CurrentPrinterDCMaker();
}

HDC CreateDC(const char* driver, const char* device, const char* port, const void* devMode) {
  // The device name counts only when no driver is named.
  if (IsDisplay(driver) || (!driver && IsDisplay(device))) return CreateScreenDC();
  // Any other device is a printer, when the print library knows it.
  if (platform::PrinterDCMaker make = platform::CurrentPrinterDCMaker()) return make(driver, device, port, devMode);
  return nullptr;
}
HDC CreateIC(const char* driver, const char* device, const char* port, const void* init) {
  return CreateDC(driver, device, port, init);
}

BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  delete dc;
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!dc || !obj) return nullptr;
  // The kind picks the cast, which is itself unchecked, so Kind must agree with the object's real
  // type.
  switch (obj->Kind()) {
    case platform::GdiKind::Pen: return dc->Select(static_cast<platform::Pen*>(obj));
    case platform::GdiKind::Brush: return dc->Select(static_cast<platform::Brush*>(obj));
    case platform::GdiKind::Font: return dc->Select(static_cast<platform::Font*>(obj));
    case platform::GdiKind::Bitmap: return dc->Select(static_cast<platform::Bitmap*>(obj));
    case platform::GdiKind::Region:
      // The clip takes a copy of the region, so there is no previous object to hand back and the
      // result is null.
      SelectClipRgn(dc, static_cast<platform::Region*>(obj));
      return nullptr;
    case platform::GdiKind::Palette: return nullptr;  // SelectPalette
  }
  return nullptr;
}
HPEN SelectObject(HDC dc, HPEN pen) { return dc ? dc->Select(pen) : nullptr; }
HBRUSH SelectObject(HDC dc, HBRUSH brush) { return dc ? dc->Select(brush) : nullptr; }
HFONT SelectObject(HDC dc, HFONT font) { return dc ? dc->Select(font) : nullptr; }
HBITMAP SelectObject(HDC dc, HBITMAP bmp) { return dc ? dc->Select(bmp) : nullptr; }
int SelectObject(HDC dc, HRGN rgn) { return SelectClipRgn(dc, rgn); }

HGDIOBJ GetCurrentObject(HDC dc, UINT kind) {
  if (!dc) return nullptr;
  switch (kind) {
    case OBJ_PEN: return dc->CurrentPen();
    case OBJ_BRUSH: return dc->CurrentBrush();
    case OBJ_FONT: return dc->CurrentFont();
    case OBJ_PAL: return dc->CurrentPalette();
    // SelectedBitmap gives a const pointer, but the handle type returned here is not const.
    case OBJ_BITMAP: return const_cast<platform::Bitmap*>(dc->SelectedBitmap());
    default: return nullptr;
  }
}

int SaveDC(HDC dc) { return dc ? dc->SaveState() : 0; }
BOOL RestoreDC(HDC dc, int which) { return dc && dc->RestoreState(which) ? TRUE : FALSE; }

namespace platform {
namespace {
int g_reportedBits = -1;  // -1: not read from the environment yet; 0: the display's own
}  // namespace

// Values outside 1 to 32 become 0, so -1 is never stored again and the environment is not
// consulted after this call.
void SetReportedDisplayBits(int bits) { g_reportedBits = bits >= 1 && bits <= 32 ? bits : 0; }

// The environment is read once, on first use, unless a value was set earlier. Text that is no
// number gives 0 through atoi, and "64" is out of range and also ends as 0.
int ReportedDisplayBits() {
  if (g_reportedBits < 0) {
    const char* env = std::getenv("NEBRIX_DISPLAY_BPP");
    SetReportedDisplayBits(env != nullptr ? std::atoi(env) : 0);
  }
  return g_reportedBits;
}
}  // namespace platform

int GetDeviceCaps(HDC dc, int index) {
  // The context may answer for itself first; only when it declines do the display values below
  // apply.
  if (int own = 0; dc && dc->OwnDeviceCap(index, own)) return own;
  const bool pal = TheScreen().IsPaletteDevice();
  const bool mono = dc && dc->Space() == platform::ColorSpace::Mono;
  switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZSIZE: return 169;
    case VERTSIZE: return 127;
    case HORZRES: return platform::kScreenWidth;
    case VERTRES: return platform::kScreenHeight;
    case BITSPIXEL:
      // A mono context reports 1 bit even when another display depth has been set.
      if (mono) return 1;
      if (const int bits = platform::ReportedDisplayBits()) return bits;
      return pal ? 8 : 24;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return 20;
    case NUMFONTS: return 0;
    // The 20 matches NUMRESERVED below; a display without a palette reports -1.
    case NUMCOLORS: return mono ? 2 : (pal ? 20 : -1);
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
             RC_STRETCHDIB | (pal && !mono ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return pal && !mono ? 256 : 0;
    case NUMRESERVED: return pal && !mono ? 20 : 0;
    case COLORRES: return pal ? 18 : 24;
    default: return 0;
  }
}

COLORREF SetTextColor(HDC dc, COLORREF c) {
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->textColor;
  dc->textColor = c;
  return old;
}
COLORREF GetTextColor(HDC dc) { return dc ? dc->textColor : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, COLORREF c) {
  if (!dc) return CLR_INVALID;
  const COLORREF old = dc->bkColor;
  dc->bkColor = c;
  return old;
}
COLORREF GetBkColor(HDC dc) { return dc ? dc->bkColor : CLR_INVALID; }
// An unknown mode changes nothing and returns 0.
int SetBkMode(HDC dc, int mode) {
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}
int GetBkMode(HDC dc) { return dc ? dc->bkMode : 0; }
int SetROP2(HDC dc, int mode) {
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  const int old = dc->rop2;
  dc->rop2 = mode;
  return old;
}
int GetROP2(HDC dc) { return dc ? dc->rop2 : 0; }
UINT SetTextAlign(HDC dc, UINT align) {
  if (!dc) return GDI_ERROR;
  const UINT old = dc->textAlign;
  dc->textAlign = align;
  return old;
}
UINT GetTextAlign(HDC dc) { return dc ? dc->textAlign : GDI_ERROR; }
// Goes to the pixel value and back, so the answer is a colour that the context can show: on a mono
// context, black or white.
COLORREF GetNearestColor(HDC dc, COLORREF c) {
  return dc ? dc->IndexColor(dc->ColorIndex(c)) : CLR_INVALID;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  if (!dc) return FALSE;
  // The old origin is handed out before it is overwritten; a null pointer skips this.
  if (old) *old = dc->viewportOrg;
  dc->viewportOrg = POINT{x, y};
  return TRUE;
}
// Adds to the current origin, so repeated calls accumulate: 5 and then 3 move it by 8.
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  if (!dc) return FALSE;
  if (old) *old = dc->viewportOrg;
  dc->viewportOrg.x += dx;
  dc->viewportOrg.y += dy;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC dc, POINT* out) {
  if (!dc || !out) return FALSE;
  *out = dc->viewportOrg;
  return TRUE;
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  if (!dc) return FALSE;
  if (old) *old = dc->windowOrg;
  dc->windowOrg = POINT{x, y};
  return TRUE;
}
BOOL GetWindowOrgEx(HDC dc, POINT* out) {
  if (!dc || !out) return FALSE;
  *out = dc->windowOrg;
  return TRUE;
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
  if (!dc) return FALSE;
  if (old) *old = dc->brushOrg;
  dc->brushOrg = POINT{x, y};
  return TRUE;
}
// Gives the context's place on its surface, which the viewport and window origins do not affect.
BOOL GetDCOrgEx(HDC dc, POINT* out) {
  if (!dc || !out) return FALSE;
  *out = dc->SurfaceOrigin();
  return TRUE;
}
