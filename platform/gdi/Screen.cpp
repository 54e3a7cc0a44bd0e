/*
 * Holds the screen's pixels and the device palette, fits logical palettes into that palette, and
 * sends frames to the attached display. Realize and Animate change device entries and call Show at
 * once, while drawing only grows one dirty box through MarkDirty until a Flush or Present. Show
 * sends the box and the palette flag together and clears both, or leaves both set when the pacer
 * holds the frame back. The table of owners ties the palette methods together: it decides which
 * entries can be taken, shared or animated.
 */
#include "platform/gdi/Screen.h"

#include "platform/backend/FirstFrameReport.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

constexpr PALETTEENTRY E(BYTE r, BYTE g, BYTE b) { return PALETTEENTRY{r, g, b, 0}; }

// The standard static colours of a 256-colour display: ten at the bottom, ten at the top.
const std::array<PALETTEENTRY, 20> kStatic = {
    E(0, 0, 0),       E(128, 0, 0),     E(0, 128, 0),     E(128, 128, 0),   E(0, 0, 128),
    E(128, 0, 128),   E(0, 128, 128),   E(192, 192, 192), E(192, 220, 192), E(166, 202, 240),
    E(255, 251, 240), E(160, 160, 164), E(128, 128, 128), E(255, 0, 0),     E(0, 255, 0),
    E(255, 255, 0),   E(0, 0, 255),     E(255, 0, 255),   E(0, 255, 255),   E(255, 255, 255),
};

// Sum of the three channel differences, 0 to 765: (192,192,192) against (200,190,192) gives 8 + 2
// + 0 = 10.
int Distance(const PALETTEENTRY& e, BYTE r, BYTE g, BYTE b) {
  return std::abs(int(e.peRed) - r) + std::abs(int(e.peGreen) - g) + std::abs(int(e.peBlue) - b);
}

// Skips the 236 entries in between: k = 9 gives 9, k = 10 gives 246, k = 19 gives 255.
int StaticIndex(int k) { return k < 10 ? k : 236 + k; }  // k-th static colour's entry

}  // namespace

Screen::Screen() : pixels_(kScreenWidth, kScreenHeight) { Reset(); }

const std::array<PALETTEENTRY, 20>& Screen::StaticColors() { return kStatic; }

// Overlays, the attached display and the frame count are left as they are.
void Screen::Reset() {
  pixels_.Fill(0);
  entries_.fill(PALETTEENTRY{});
  owner_.fill(nullptr);
  for (int k = 0; k < 20; ++k) entries_[static_cast<std::size_t>(StaticIndex(k))] = kStatic[k];
  paletteDevice_ = true;
  dirtyRect_ = RECT{};
  paletteChanged_ = false;
  pacer_.Reset();
}

Palette256 Screen::Colors() const {
  Palette256 out;
  for (std::size_t i = 0; i < 256; ++i)
    out[i] = Rgb{entries_[i].peRed, entries_[i].peGreen, entries_[i].peBlue};
  return out;
}

BYTE Screen::NearestEntry(BYTE r, BYTE g, BYTE b) const {
  // The starting distance is above the largest possible 765, so entry 0 is accepted first and a
  // later one must be strictly nearer.
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const int d = Distance(entries_[static_cast<std::size_t>(i)], r, g, b);
    if (d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return static_cast<BYTE>(best);
}

BYTE Screen::NearestStatic(BYTE r, BYTE g, BYTE b) const {
  int best = 0, bestD = 1 << 30;
  for (int k = 0; k < 20; ++k) {
    const int d = Distance(kStatic[static_cast<std::size_t>(k)], r, g, b);
    if (d < bestD) {
      bestD = d;
      best = StaticIndex(k);
    }
  }
  return static_cast<BYTE>(best);
}

UINT Screen::Realize(Palette& pal, bool background) {
  const std::array<PALETTEENTRY, 256> before = entries_;
  // Entries this realisation may take, in order. The foreground palette may take every
  // non-static entry; a background palette only those no other palette holds.
  std::array<bool, 256> taken{};
  // Clearing the owners leaves the colours in place until an entry is taken again.
  if (!background) {
    for (int i = kStaticLow; i < kStaticHigh; ++i)
      if (owner_[static_cast<std::size_t>(i)] != nullptr) owner_[static_cast<std::size_t>(i)] = nullptr;
  } else {
    for (int i = kStaticLow; i < kStaticHigh; ++i)
      if (owner_[static_cast<std::size_t>(i)] == &pal) owner_[static_cast<std::size_t>(i)] = nullptr;
  }
  int nextFree = kStaticLow;
  // Hands out free entries in rising order, or -1 when none is left; nextFree never moves back.
  auto takeFree = [&]() -> int {
    while (nextFree < kStaticHigh && (owner_[static_cast<std::size_t>(nextFree)] != nullptr ||
                                      taken[static_cast<std::size_t>(nextFree)]))
      ++nextFree;
    return nextFree < kStaticHigh ? nextFree++ : -1;
  };
  // An exact, shareable match: a static entry or an unreserved entry of a live palette.
  auto exact = [&](const PALETTEENTRY& e) -> int {
    for (int i = 0; i < 256; ++i) {
      const auto& d = entries_[static_cast<std::size_t>(i)];
      if (d.peRed != e.peRed || d.peGreen != e.peGreen || d.peBlue != e.peBlue) continue;
      if (IsStatic(i)) return i;
      // In a foreground realisation the owners were just cleared, so only entries taken in this
      // pass count as live.
      const bool live = taken[static_cast<std::size_t>(i)] || owner_[static_cast<std::size_t>(i)];
      if (live && !(d.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) return i;
    }
    return -1;
  };

  const int n = pal.Size();
  for (int i = 0; i < n && i < 256; ++i) {
    const PALETTEENTRY& e = pal.Entries()[static_cast<std::size_t>(i)];
    int dev = -1;
    if (e.peFlags & PC_EXPLICIT) {
      // An explicit entry names a device index instead of a colour and takes nothing: red 5, green
      // 1 gives 261 & 255 = 5.
      dev = (e.peRed | (e.peGreen << 8)) & 255;
    } else {
      // Plain (255,0,0) lands on static entry 249. A plain non-static colour that occurs twice
      // takes one entry, and its second use shares it.
      if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) dev = exact(e);
      if (dev < 0) {
        dev = takeFree();
        if (dev >= 0) {
          taken[static_cast<std::size_t>(dev)] = true;
          // The flags are copied with the colour, since exact() reads them from the device entry
          // later.
          entries_[static_cast<std::size_t>(dev)] = e;
        }
      }
      // With no entry left, settle for the nearest colour, counting those already written in this
      // pass.
      if (dev < 0) dev = NearestEntry(e.peRed, e.peGreen, e.peBlue);
    }
    pal.xlat[static_cast<std::size_t>(i)] = static_cast<BYTE>(dev);
  }
  // Indices past the palette's end map to entry 0, static black.
  for (int i = n; i < 256; ++i) pal.xlat[static_cast<std::size_t>(i)] = 0;
  for (std::size_t i = 0; i < 256; ++i)
    if (taken[i]) owner_[i] = &pal;
  pal.realized = true;

  UINT changed = 0;
  // Only colours are compared, so an entry that changes owner but keeps its colour is not counted
  // and causes no frame.
  for (std::size_t i = 0; i < 256; ++i) {
    const auto& a = before[i];
    const auto& b = entries_[i];
    if (a.peRed != b.peRed || a.peGreen != b.peGreen || a.peBlue != b.peBlue) ++changed;
  }
  if (changed) {
    paletteChanged_ = true;
    Show();
  }
  return changed;
}

// Copies colours from the palette into the device entries it owns, so the palette must hold the
// new colours before the call. Pixels and xlat stay untouched.
void Screen::Animate(Palette& pal, UINT first, UINT count) {
  bool any = false;
  if (pal.realized) {
    for (UINT i = first; i < first + count && i < static_cast<UINT>(pal.Size()); ++i) {
      const PALETTEENTRY& e = pal.Entries()[i];
      if (!(e.peFlags & PC_RESERVED)) continue;
      const std::size_t dev = pal.xlat[i];
      // Static entries are skipped here as well, since they have no owner.
      if (owner_[dev] != &pal) continue;  // lost to another palette
      entries_[dev].peRed = e.peRed;
      entries_[dev].peGreen = e.peGreen;
      entries_[dev].peBlue = e.peBlue;
      any = true;
    }
  }
  if (any) {
    paletteChanged_ = true;
    Show();
  }
}

// Owners are compared by address, so this must run before the palette's memory can be reused by
// another one.
void Screen::Forget(const Palette& pal) {
  for (auto& o : owner_)
    if (o == &pal) o = nullptr;
}

void Screen::FreeAll() { owner_.fill(nullptr); }

void Screen::AttachDisplay(Display* display) {
  // Dirty state is kept, so changes not yet shown go to the new display with its first frame.
  display_ = display;
  pacer_.SetInterval(display ? display->FrameIntervalMs() : 0);
  pacer_.Reset();
}

void Screen::MarkDirty(const RECT& changed) {
  const RECT r{std::max<LONG>(changed.left, 0), std::max<LONG>(changed.top, 0),
               std::min<LONG>(changed.right, pixels_.Width()),
               std::min<LONG>(changed.bottom, pixels_.Height())};
  // A rectangle wholly off the screen must not stretch the box.
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (dirtyRect_.right <= dirtyRect_.left) {
    dirtyRect_ = r;
    return;
  }
  // The box covers both areas and what lies between: (0,0,10,10) and (20,5,30,8) give (0,0,30,10).
  dirtyRect_.left = std::min(dirtyRect_.left, r.left);
  dirtyRect_.top = std::min(dirtyRect_.top, r.top);
  dirtyRect_.right = std::max(dirtyRect_.right, r.right);
  dirtyRect_.bottom = std::max(dirtyRect_.bottom, r.bottom);
}

void Screen::Present() {
  MarkDirty();
  Show();
}

void Screen::AddOverlay(ScreenOverlay* overlay) {
  if (overlay && std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end()) overlays_.push_back(overlay);
}

void Screen::RemoveOverlay(ScreenOverlay* overlay) { std::erase(overlays_, overlay); }

void Screen::PaintOverlays() {
  // Indexing, unlike an iterator, stays valid if an overlay adds another while painting.
  for (std::size_t i = 0; i < overlays_.size(); ++i) overlays_[i]->PaintOver(pixels_);
}

void Screen::Show() {
  // Painted before dirtyRect_ is read, so areas that overlays mark while painting go out in this
  // frame.
  PaintOverlays();
  if (!display_) {
    dirtyRect_ = RECT{};
    paletteChanged_ = false;
    ++presents_;
    return;
  }
  const std::uint64_t now = CurrentClock().NowMs();
  if (!pacer_.Ready(now)) return;  // held back for the display's next refresh
  FrameChange change;
  change.pixels = dirtyRect_;
  change.palette = paletteChanged_;
  // Cleared before the display is called, so that anything marked during that call stays for the
  // next frame.
  dirtyRect_ = RECT{};
  paletteChanged_ = false;
  ++presents_;
  display_->Present(FrameView{pixels_.Row(0), pixels_.Pitch(), pixels_.Width(), pixels_.Height(), Colors()},
                    change);
  pacer_.Shown(now);
  if (!shownOnDisplay_) {
    shownOnDisplay_ = true;
    NoteFirstFramePresented();
  }
}

DWORD Screen::TimeToPendingFrame() const {
  if (!IsDirty()) return INFINITE_WAIT;
  return pacer_.TimeToSlot(CurrentClock().NowMs());
}

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

}  // namespace platform

BOOL GdiFlush() {
  platform::TheScreen().Flush();
  return TRUE;
}
