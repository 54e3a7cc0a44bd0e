/*
 * Keeps logical palettes and connects them to the one device palette behind TheScreen(). A palette
 * is created from a list of entries, selected into a context and then realised; Realize works on
 * the palette itself, whose xlat and realized members ToDevice reads afterwards. Destroying or
 * unrealising a palette makes the screen forget it. Two optional callbacks let another layer
 * decide who realises in the foreground and hear of changed colours.
 */
#include "platform/gdi/Palette.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Screen.h"

#include <cstdlib>

namespace platform {

Palette::Palette(std::vector<PALETTEENTRY> entries)
    : GdiObject(GdiKind::Palette), entries_(std::move(entries)) {}

Palette::~Palette() { TheScreen().Forget(*this); }

// An index out of range maps to device entry 0. An explicit entry skips colour matching: red 7
// with green 1 makes 263, and the low byte leaves device entry 7.
BYTE Palette::ToDevice(int i) const {
  if (i < 0 || i >= Size()) return 0;
  if (realized) return xlat[static_cast<std::size_t>(i)];
  const PALETTEENTRY& e = entries_[static_cast<std::size_t>(i)];
  if (e.peFlags & PC_EXPLICIT) return static_cast<BYTE>((e.peRed | (e.peGreen << 8)) & 255);
  return TheScreen().NearestEntry(e.peRed, e.peGreen, e.peBlue);
}

int Palette::Nearest(BYTE r, BYTE g, BYTE b) const {
  int best = -1, bestD = 1 << 30;
  for (int i = 0; i < Size(); ++i) {
    const PALETTEENTRY& e = entries_[static_cast<std::size_t>(i)];
    const int d = std::abs(int(e.peRed) - r) + std::abs(int(e.peGreen) - g) +
                  std::abs(int(e.peBlue) - b);
    // The strict comparison leaves ties with the lowest index, so the first exact match can end
    // the search. Only an empty palette yields -1.
    if (d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

}  // namespace platform

using platform::Palette;
using platform::TheScreen;

HPALETTE CreatePalette(const PALETTEENTRY* entries, UINT count) {
  if (!entries || count == 0 || count > 256) return nullptr;
  return new Palette(std::vector<PALETTEENTRY>(entries, entries + count));
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palVersion != 0x300) return nullptr;
  return CreatePalette(lp->palPalEntry, lp->palNumEntries);
}

UINT SetPaletteEntries(HPALETTE pal, UINT first, UINT count, const PALETTEENTRY* entries) {
  if (!pal || !entries || first >= static_cast<UINT>(pal->Size())) return 0;
  // first is below the size here, so the unsigned subtraction cannot wrap; size 16, first 10 and
  // count 20 copy 6 entries.
  if (count > pal->Size() - first) count = pal->Size() - first;
  auto& e = pal->MutableEntries();
  for (UINT i = 0; i < count; ++i) e[first + i] = entries[i];
  return count;
}

UINT GetPaletteEntries(HPALETTE pal, UINT first, UINT count, PALETTEENTRY* out) {
  if (!pal) return 0;
  if (!out) return static_cast<UINT>(pal->Size());
  if (first >= static_cast<UINT>(pal->Size())) return 0;
  if (count > pal->Size() - first) count = pal->Size() - first;
  for (UINT i = 0; i < count; ++i) out[i] = pal->Entries()[first + i];
  return count;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
  if (!pal) return CLR_INVALID;
  // A high byte of 1 marks a palette index rather than a colour: 0x01000005 returns 5, or 0 if the
  // palette has no entry 5.
  if ((c >> 24) == 1) return (c & 0xFFFF) < static_cast<UINT>(pal->Size()) ? (c & 0xFFFF) : 0;
  const int i = pal->Nearest(GetRValue(c), GetGValue(c), GetBValue(c));
  return i < 0 ? CLR_INVALID : static_cast<UINT>(i);
}

BOOL ResizePalette(HPALETTE pal, UINT count) {
  if (!pal || count == 0 || count > 256) return FALSE;
  pal->MutableEntries().resize(count);
  // xlat was made for the old size, so ToDevice goes back to matching colours until the next
  // realisation.
  pal->realized = false;
  return TRUE;
}

BOOL AnimatePalette(HPALETTE pal, UINT first, UINT count, const PALETTEENTRY* entries) {
  if (!pal || !entries || first >= static_cast<UINT>(pal->Size())) return FALSE;
  if (count > pal->Size() - first) count = pal->Size() - first;
  auto& e = pal->MutableEntries();
  for (UINT i = 0; i < count; ++i) {
    PALETTEENTRY& d = e[first + i];
    // Unreserved entries are skipped without shifting the source, so entries[i] still belongs to
    // first + i.
    if (!(d.peFlags & PC_RESERVED)) continue;
    d.peRed = entries[i].peRed;
    d.peGreen = entries[i].peGreen;
    d.peBlue = entries[i].peBlue;
  }
  TheScreen().Animate(*pal, first, count);
  return TRUE;
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground) {
  if (!dc || !pal) return nullptr;
  return dc->SelectPal(pal, forceBackground != FALSE);
}

namespace {
platform::PaletteChangedHook g_paletteChanged = nullptr;
platform::ForegroundPaletteCheck g_foregroundCheck = nullptr;
}  // namespace

void platform::SetPaletteChangedHook(PaletteChangedHook hook) { g_paletteChanged = hook; }
void platform::SetForegroundPaletteCheck(ForegroundPaletteCheck check) { g_foregroundCheck = check; }

UINT RealizePalette(HDC dc) {
  if (!dc || !dc->CurrentPalette()) return GDI_ERROR;
  Palette* pal = dc->CurrentPalette();
  if (pal == GetStockObject(DEFAULT_PALETTE)) return 0;
  // Either the selection or the foreground check can push the realisation into the background;
  // with no check installed the selection alone decides. The hook runs only after a foreground
  // realisation that changed something.
  const bool background =
      dc->PaletteIsBackground() || (g_foregroundCheck != nullptr && !g_foregroundCheck(dc->OwnerWindow()));
  const UINT changed = TheScreen().Realize(*pal, background);
  if (changed > 0 && !background && g_paletteChanged) g_paletteChanged(dc->OwnerWindow());
  return changed;
}

UINT GetSystemPaletteEntries(HDC, UINT first, UINT count, PALETTEENTRY* out) {
  if (!out) return 256;
  if (first >= 256) return 0;
  if (count > 256 - first) count = 256 - first;
  for (UINT i = 0; i < count; ++i) {
    out[i] = TheScreen().Entry(static_cast<int>(first + i));
    out[i].peFlags = 0;
  }
  return count;
}

UINT SetSystemPaletteUse(HDC, UINT use) {
  if (use != SYSPAL_STATIC && use != SYSPAL_NOSTATIC) return SYSPAL_ERROR;
  return SYSPAL_STATIC;  // the static colours always stay
}

UINT GetSystemPaletteUse(HDC) { return SYSPAL_STATIC; }

BOOL UnrealizeObject(HGDIOBJ obj) {
  if (!obj) return FALSE;
  // Other kinds of object succeed with nothing done; the kind test also makes the cast valid.
  if (obj->Kind() == platform::GdiKind::Palette) {
    auto* pal = static_cast<Palette*>(obj);
    TheScreen().Forget(*pal);
    pal->realized = false;
  }
  return TRUE;
}
