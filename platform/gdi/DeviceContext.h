// Device contexts: where drawing goes. A context draws on a surface: the screen (a window's
// context is one over the screen with the window's origin and visible part), a memory
// bitmap or a DIB section selected into a memory context.
//
// Coordinates: logical point p lands on device point p + viewport origin; device point d
// lands on surface point d + origin (the window's place on the screen). The clip region
// (SelectClipRgn) is in device coordinates; the visible region, set by the window layer, is
// in surface coordinates; drawing reaches only pixels inside both.
#pragma once
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

#include <optional>
#include <vector>

// Mix modes of pens and fills (SetROP2).
constexpr int R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
              R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
              R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
              R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16;
// Raster operations of the blits.
constexpr DWORD SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
                NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
                PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
                DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;
// Polygon fill modes.
constexpr int ALTERNATE = 1, WINDING = 2;
// Background modes.
constexpr int TRANSPARENT = 1, OPAQUE = 2;
// Text alignment.
constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
               TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24;
// GetDeviceCaps.
constexpr int DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8,
              VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMBRUSHES = 16, NUMPENS = 18,
              NUMFONTS = 22, NUMCOLORS = 24, RASTERCAPS = 38, LOGPIXELSX = 88,
              LOGPIXELSY = 90, SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108;
constexpr int PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111, PHYSICALOFFSETX = 112,
              PHYSICALOFFSETY = 113;
constexpr int DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2;
constexpr int RC_BITBLT = 0x0001, RC_BITMAP64 = 0x0008, RC_DI_BITMAP = 0x0080,
              RC_PALETTE = 0x0100, RC_DIBTODEV = 0x0200, RC_STRETCHBLT = 0x0800,
              RC_STRETCHDIB = 0x2000;
constexpr int GDI_ERROR = -1;

namespace platform {

class Font;
class Window;

class DeviceContext {
 public:
  // A context on a surface of device-palette indices (the screen, or a window on it):
  // `origin` is where device (0, 0) lies on the surface, `clip` the part of the surface
  // (surface coordinates) the context may touch.
  DeviceContext(Surface& surface, POINT origin, const RECT& clip);
  // A memory context: it holds a 1 by 1 monochrome bitmap until a bitmap is selected.
  DeviceContext();
  virtual ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // Set by the window layer: where the window's client area lies and which part is visible.
  void SetSurfaceOrigin(POINT origin) {
    origin_ = origin;
    InvalidateClip();
  }
  POINT SurfaceOrigin() const { return origin_; }
  void SetVisibleRect(const RECT& clip);
  void SetVisibleRegion(const Region& surfaceRegion);
  const Region& VisibleRegion() const { return visible_; }

  bool IsMemory() const { return memory_; }
  // The class library's printing flag of a context: set by a print job while it draws its
  // pages, so that pictures go to the device as DIBs rather than through screen blits.
  bool IsPrinting() const { return printing_; }
  void SetPrinting(bool printing) { printing_ = printing; }
  // The window whose client area a window context draws on (WindowFromDC), null for others.
  Window* OwnerWindow() const { return owner_; }
  void SetOwnerWindow(Window* window) { owner_ = window; }
  // A context of another device kind answers GetDeviceCaps itself: true with the value, false
  // for the display's answer (see PrinterDC.h).
  virtual bool OwnDeviceCap(int index, int& value) const;
  // Drawing on it changes the screen (marks the screen to be shown again).
  bool IsScreen() const;
  Surface* Target();
  ColorSpace Space() const;
  // Colour table of a DIB section target (null for the device and monochrome).
  const Bitmap* SelectedBitmap() const { return bitmap_; }

  // Selection: returns the previous object of the kind, or null when refused.
  Pen* Select(Pen* p);
  Brush* Select(Brush* b);
  Font* Select(Font* f);
  Bitmap* Select(Bitmap* b);
  Palette* SelectPal(Palette* p, bool background);
  Pen* CurrentPen() const { return pen_; }
  Brush* CurrentBrush() const { return brush_; }
  Font* CurrentFont() const { return font_; }
  Palette* CurrentPalette() const { return palette_; }
  bool PaletteIsBackground() const { return paletteBackground_; }

  // The pixel value a colour reference draws with on this context's target.
  BYTE ColorIndex(COLORREF c) const;
  // The colour a pixel value of the target shows.
  COLORREF IndexColor(BYTE v) const;
  // Colour of entry i of the target's colour space.
  RGBQUAD SpaceColor(int i) const;
  BYTE Mask() const { return Space() == ColorSpace::Mono ? 1 : 0xFF; }

  // The clip rectangles in surface coordinates (visible part ∩ clip region ∩ surface).
  const std::vector<RECT>& ClipRects();
  // Marks what drawing changed (the screen is shown at the next flush): the whole target, or
  // a rectangle of it in surface coordinates.
  void Touched();
  void Touched(const RECT& surfaceArea);

  // Text and mix state.
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  int textCharExtra = 0;
  int polyFillMode = ALTERNATE;
  POINT viewportOrg{};
  POINT windowOrg{};
  POINT position{};  // MoveToEx
  POINT brushOrg{};

  // The clip region in device coordinates; empty optional: no clip region.
  const std::optional<Region>& ClipRegion() const { return clipRgn_; }
  void SetClipRegion(std::optional<Region> r);

  // Logical to surface coordinates.
  int SX(int x) const { return x - windowOrg.x + viewportOrg.x + origin_.x; }
  int SY(int y) const { return y - windowOrg.y + viewportOrg.y + origin_.y; }
  // Device (clip-region) coordinates to surface coordinates.
  POINT DeviceToSurface() const { return origin_; }

  int SaveState();
  bool RestoreState(int which);

 private:
  struct State;
  void InvalidateClip() { clipValid_ = false; }
  Surface* surface_ = nullptr;  // non-memory contexts
  bool memory_ = false;
  bool printing_ = false;
  Window* owner_ = nullptr;
  POINT origin_{};
  Region visible_;
  std::optional<Region> clipRgn_;
  std::vector<RECT> clipRects_;
  bool clipValid_ = false;

  Pen* pen_ = nullptr;
  Brush* brush_ = nullptr;
  Font* font_ = nullptr;
  Bitmap* bitmap_ = nullptr;
  Bitmap* stockBitmap_ = nullptr;  // the memory context's own 1 by 1 bitmap
  Palette* palette_ = nullptr;
  bool paletteBackground_ = false;
  std::vector<State> saved_;
};

}  // namespace platform

// The screen context (as GetDC(NULL) gives it): the whole screen, no window. Each call makes
// a new context; give it back with DeleteDC.
HDC CreateScreenDC();
HDC CreateCompatibleDC(HDC dc);
// Contexts by device name: "DISPLAY" gives a screen context (an information context draws
// the same); other devices are not known here and give null.
HDC CreateDC(const char* driver, const char* device, const char* port, const void* init);
HDC CreateIC(const char* driver, const char* device, const char* port, const void* init);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
HPEN SelectObject(HDC dc, HPEN pen);
HBRUSH SelectObject(HDC dc, HBRUSH brush);
HFONT SelectObject(HDC dc, HFONT font);
HBITMAP SelectObject(HDC dc, HBITMAP bmp);
// Selecting a region sets the clip region to a copy (as SelectClipRgn); returns the kind.
int SelectObject(HDC dc, HRGN rgn);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
constexpr UINT OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7;
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int which);
int GetDeviceCaps(HDC dc, int index);

namespace platform {
// The bits per pixel the display reports (BITSPIXEL of every context but a printer's): 8 on a
// palette display, 24 otherwise, unless the machine says another. NEBRIX_DISPLAY_BPP=4 (any
// number of 1 to 32) makes the display report that; SetReportedDisplayBits does the same in a
// test (0: the display's own). Nothing else about the display changes.
void SetReportedDisplayBits(int bits);
int ReportedDisplayBits();
}  // namespace platform

COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF c);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
COLORREF GetNearestColor(HDC dc, COLORREF c);

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* out);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* out);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
// Device coordinates of the context's origin on the screen (its window's client origin).
BOOL GetDCOrgEx(HDC dc, POINT* out);

// Clipping. The clip region is kept in device coordinates.
int SelectClipRgn(HDC dc, HRGN rgn);  // null: no clip region
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
int GetClipBox(HDC dc, RECT* out);  // logical coordinates
int GetClipRgn(HDC dc, HRGN out);   // 1 with a clip region copied, 0 without, -1 on error
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* r);

// Pixels, lines and shapes.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF c);
COLORREF GetPixel(HDC dc, int x, int y);
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
// Draws from the current position to (x, y), leaving out the last point.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* pts, int count);
// A closed polygon: inside with the brush (pixels whose centres lie inside, by the fill
// mode), outline with the pen.
BOOL Polygon(HDC dc, const POINT* pts, int count);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
// Outline with the pen (inside the rectangle for a 1-pixel pen), inside with the brush.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);
// Fills with the brush from (x, y): over the area of the colour given (FLOODFILLSURFACE), or
// up to a border of that colour (FLOODFILLBORDER). FALSE when the point is not visible or
// already of the border colour.
constexpr UINT FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1;
BOOL ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT type);
inline BOOL FloodFill(HDC dc, int x, int y, COLORREF border) { return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER); }
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL InvertRgn(HDC dc, HRGN rgn);

// Blits.
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);
// DIB source rectangles are in DIB coordinates: (0, 0) is the lower-left corner whatever the
// row order of the DIB. A negative destination width or height mirrors or flips.
int StretchDIBits(HDC dc, int x, int y, int w, int h, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
int SetStretchBltMode(HDC dc, int mode);
// The pixels of a bitmap as an 8-bit DIB (the colour table of the context's colours, or its
// palette's indices with DIB_PAL_COLORS): rows startScan.. of `scanLines`, in the order the
// header's height asks. With bits null only the header is filled in. Returns the rows copied.
// Sets rows of a bitmap from an 8- or 1-bit DIB (colours matched as for SetDIBitsToDevice).
int SetDIBits(HDC dc, HBITMAP bmp, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage);
// A device bitmap of the header's size, with the DIB's pixels when `init` is CBM_INIT.
constexpr DWORD CBM_INIT = 4;
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
int GetDIBits(HDC dc, HBITMAP bmp, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage);
constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;

// The system's colours (the standard Windows 95 scheme) and brushes of them.
enum : int {
  COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12, COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16, COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
  COLOR_3DFACE = COLOR_BTNFACE, COLOR_3DSHADOW = COLOR_BTNSHADOW,
  COLOR_3DHILIGHT = COLOR_BTNHIGHLIGHT, COLOR_DESKTOP = COLOR_BACKGROUND,
};
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);  // a stock brush: never deleted

// The dotted frame of the keyboard focus, drawn by inverting: drawing it twice removes it.
BOOL DrawFocusRect(HDC dc, const RECT* r);
// Three-dimensional edges of controls.
constexpr UINT BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4,
               BDR_SUNKENINNER = 0x8, EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER,
               EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
               EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER,
               EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8,
               BF_RECT = 0xF, BF_MIDDLE = 0x800, BF_ADJUST = 0x2000;
// Draws the edges asked for inside the rectangle (outer ring, then inner ring); BF_MIDDLE
// fills the inside with the face colour; BF_ADJUST shrinks the rectangle past the edges.
BOOL DrawEdge(HDC dc, RECT* r, UINT edge, UINT flags);
