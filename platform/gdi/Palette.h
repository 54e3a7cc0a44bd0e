// Logical palettes and the palette functions of the display. A logical palette is realised
// into the device palette of the screen (see Screen.h): each logical entry is given a device
// entry, and the translation is kept with the palette.
#pragma once
#include "platform/gdi/GdiObject.h"

#include <array>
#include <vector>

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
  friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

// The entry always gets a device entry of its own and may be animated.
constexpr BYTE PC_RESERVED = 0x01;
// The low word of the entry (red | green << 8) names a device entry.
constexpr BYTE PC_EXPLICIT = 0x02;
// The entry gets a free device entry of its own if there is one, never shared.
constexpr BYTE PC_NOCOLLAPSE = 0x04;

// A palette description: version 0x300, the count, then the entries. Allocate room for
// palNumEntries entries (see LogPaletteBytes) or use the CreatePalette overload with a list.
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};
constexpr unsigned LogPaletteBytes(unsigned entries) {
  return 4u + 4u * (entries ? entries : 1u);
}

namespace platform {

class Palette final : public GdiObject {
 public:
  explicit Palette(std::vector<PALETTEENTRY> entries);
  ~Palette() override;

  int Size() const { return static_cast<int>(entries_.size()); }
  const std::vector<PALETTEENTRY>& Entries() const { return entries_; }
  std::vector<PALETTEENTRY>& MutableEntries() { return entries_; }

  // Device entry of logical entry i: the realised translation, or before any realisation the
  // nearest device colour.
  BYTE ToDevice(int i) const;
  // Logical entry nearest to the colour (sum of the three distances, ties to the lowest).
  int Nearest(BYTE r, BYTE g, BYTE b) const;

  // Kept by the device palette.
  std::array<BYTE, 256> xlat{};
  bool realized = false;

 private:
  std::vector<PALETTEENTRY> entries_;
};

}  // namespace platform

HPALETTE CreatePalette(const LOGPALETTE* lp);
HPALETTE CreatePalette(const PALETTEENTRY* entries, UINT count);
// Copies entries in and out; return the number of entries copied (0 on a bad handle/range).
UINT SetPaletteEntries(HPALETTE pal, UINT first, UINT count, const PALETTEENTRY* entries);
UINT GetPaletteEntries(HPALETTE pal, UINT first, UINT count, PALETTEENTRY* out);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
BOOL ResizePalette(HPALETTE pal, UINT count);
// Changes the colours of the logical entries flagged PC_RESERVED, and at once those of their
// device entries when the palette is realised: the screen is shown again before it returns.
BOOL AnimatePalette(HPALETTE pal, UINT first, UINT count, const PALETTEENTRY* entries);
// Selects the palette into the context, as foreground palette or (forceBackground) as
// background palette; returns the previous one.
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
// Realises the context's palette into the device palette; returns the number of device
// entries whose colour changed. A change is shown at once.
UINT RealizePalette(HDC dc);
namespace platform {
class Window;
// Told when a palette realised in the foreground changed device entries, with the window
// whose context realised it (the windows layer sends WM_PALETTECHANGED to every top-level
// window).
using PaletteChangedHook = void (*)(Window* changer);
void SetPaletteChangedHook(PaletteChangedHook hook);
// Whether a context of the window may realise a palette in the foreground. As on Windows, only
// the active window's family may: the windows layer answers false for a window whose top-level
// window is not the active one while a window is active, and that realisation is made in the
// background (it takes only entries nobody holds). Without a check every window may.
using ForegroundPaletteCheck = bool (*)(Window* window);
void SetForegroundPaletteCheck(ForegroundPaletteCheck check);
}  // namespace platform
UINT GetSystemPaletteEntries(HDC dc, UINT first, UINT count, PALETTEENTRY* out);
// Frees the device entries held by every palette (the next realisation starts afresh).
UINT SetSystemPaletteUse(HDC dc, UINT use);
UINT GetSystemPaletteUse(HDC dc);
BOOL UnrealizeObject(HGDIOBJ obj);
constexpr UINT SYSPAL_ERROR = 0, SYSPAL_STATIC = 1, SYSPAL_NOSTATIC = 2;
