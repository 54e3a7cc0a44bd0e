/*
 * Fades a range of a 256-entry palette from its current colours to given ones, one per cent at a
 * time, by rewriting palette entries instead of pixels. Animate does the blending and the timing,
 * and blocks its caller until the fade is over. CPalFader ties two such fades to its lifetime: to
 * black on construction, to the remembered colours on destruction. XScreenFade holds a fader for
 * the application palette and the drawer whose context that fader keeps using, so the fader must
 * be destroyed first.
 */
#include "framework/graphics/CPalAnim.h"

#include "framework/services/XAppPaletteServices.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPortDrawer.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/GdiObject.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowDC.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
// from + (to - from) x per cent / 100, the quotient rounded to the nearest whole number, halves
// away from zero.
BYTE Mix(BYTE from, BYTE to, int percent) {
  const int product = (int(to) - int(from)) * percent;
  // Integer division truncates toward zero, so the added half takes the product's sign: 0 to 5 at
  // 50 per cent gives 300 / 100 = 3, while 5 to 0 gives -300 / 100 = -3, hence 2.
  const int step = product >= 0 ? (product + 50) / 100 : (product - 50) / 100;
  return BYTE(int(from) + step);
}
}  // namespace

// Writes only the three colour bytes, so `out` must already hold the peFlags it is to keep;
// Animate passes a copy of the current entries.
void CPalAnim::Interpolate(int percent, int first, int count, const PALETTEENTRY* from, const PALETTEENTRY* to,
                           PALETTEENTRY* out) {
  percent = std::clamp(percent, 0, 100);
  for (int i = first; i < first + count; ++i) {
    out[i].peRed = Mix(from[i].peRed, to[i].peRed, percent);
    out[i].peGreen = Mix(from[i].peGreen, to[i].peGreen, percent);
    out[i].peBlue = Mix(from[i].peBlue, to[i].peBlue, percent);
  }
}

// `targets[0]` belongs to palette entry `first`. False means that no entry was changed, which
// CPalFader uses to choose between fading back and setting colours at once.
bool CPalAnim::Animate(HDC dc, const PALETTEENTRY* targets, int first, int count, int fromPercent, int toPercent) {
  if (!dc || !(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) || !m_palette) return false;
  WORD entries = 0;
  if (GetObject(m_palette, sizeof entries, &entries) == 0 || entries != 256) return false;
  // Half of the reserved colours are left alone at each end: with 20 reserved, a request for all
  // 256 entries becomes 10 to 245, and the targets are read from index 10.
  const int r = GetDeviceCaps(dc, NUMRESERVED) / 2;
  const int lo = std::max(first, r);
  int hi = std::min(256 - r, first + count);
  if (hi <= 0) hi = 0;
  const int n = hi - lo;
  if (n <= 0) return false;
  try {
    std::vector<PALETTEENTRY> from(static_cast<std::size_t>(n));
    GetPaletteEntries(m_palette, UINT(lo), UINT(n), from.data());
    std::vector<PALETTEENTRY> work = from;
    const PALETTEENTRY* to = targets + (lo - first);
    // Colours that are already the targets (a screen made black before its first fade) have
    // nothing to show over the duration: they are set at once instead of held for it.
    if (std::equal(from.begin(), from.end(), to, [](const PALETTEENTRY& a, const PALETTEENTRY& b) {
          return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
        })) {
      Interpolate(toPercent, 0, n, from.data(), to, work.data());
      AnimatePalette(m_palette, UINT(lo), UINT(n), work.data());
      return true;
    }
    const DWORD t0 = timeGetTime();
    DWORD wait = 0;
    DWORD debt = 0;
    const int steps = std::abs(toPercent - fromPercent);
    const int dir = toPercent >= fromPercent ? 1 : -1;
    for (int p = fromPercent;; p += dir) {
      Interpolate(p, 0, n, from.data(), to, work.data());
      AnimatePalette(m_palette, UINT(lo), UINT(n), work.data());
      if (p == fromPercent) {
        DWORD e = timeGetTime() - t0;
        // Keeps the divisor below from being zero when the clock has not advanced.
        if (e <= 1) e = 1;
        wait = steps > 0 ? DWORD(m_duration) / (DWORD(steps) * e) : 0;
      }
      // Tested before the pause, so the final colours are set without a wait after them and the
      // `continue` below cannot skip them.
      if (p == toPercent) break;
      DWORD pause = wait;
      if (m_catchUp) {
        // Lateness is paid back from later pauses; the colour steps themselves still run. With a
        // wait of 10, waking 25 late drops two pauses and shortens the third to 5.
        if (debt >= wait) {
          debt -= wait;
          continue;
        }
        pause = wait - debt;
      }
      const DWORD until = timeGetTime() + pause;
      for (LONG left = platform::TimeDiff(until, timeGetTime()); left > 0;
           left = platform::TimeDiff(until, timeGetTime()))
        platform::CurrentClock().Wait(DWORD(left));
      debt = m_catchUp ? DWORD(std::max<LONG>(0, platform::TimeDiff(timeGetTime(), until))) : 0;
    }
  } catch (const CException&) {
    // The fade ends early.
  }
  return true;
}

CPalFader::CPalFader(HDC dc, HPALETTE palette, int duration, int messageFlag, const PALETTEENTRY* saved, int first,
                     int count)
    : CPalAnim(palette, duration, messageFlag), m_dc(dc), m_first(std::clamp(first, 0, 256)),
      m_count(std::clamp(count, 0, 256 - std::clamp(first, 0, 256))) {
  if (!saved) {
    if (palette) {
      // Must be read before the fade below, which overwrites these entries with black.
      GetPaletteEntries(palette, UINT(m_first), UINT(m_count), m_saved.data());
    } else {
      for (PALETTEENTRY& e : m_saved) e = PALETTEENTRY{0, 0, 0, PC_RESERVED};
    }
  }
  std::array<PALETTEENTRY, 256> black;
  black.fill(PALETTEENTRY{0, 0, 0, PC_RESERVED});
  const bool ran = Animate(dc, black.data(), m_first, m_count, 0, 100);
  // Given colours are what the fader returns to, faded back or, when nothing faded, set at once.
  if (saved) std::copy(saved, saved + m_count, m_saved.begin());
  // A null context tells the destructor to set the colours at once.
  if (!ran) m_dc = nullptr;
}

CPalFader::~CPalFader() {
  if (m_dc) Animate(m_dc, m_saved.data(), m_first, m_count, 0, 100);
  else if (m_palette && m_count > 0) AnimatePalette(m_palette, UINT(m_first), UINT(m_count), m_saved.data());
}

// Replaces what the destructor returns to; `colours[0]` goes to entry `m_first`.
void CPalFader::SetTargetColors(const RGBQUAD* colours, int count) {
  count = std::clamp(count, 0, 256);
  for (int i = 0; i < count; ++i)
    m_saved[std::size_t(i)] = PALETTEENTRY{colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue, PC_RESERVED};
}

XScreenFade::XScreenFade(HWND window, int duration) : m_window(window) {
  try {
    m_drawer = std::make_unique<XPortDrawer>(window);
    HDC dc = m_drawer->GetDC();
    CPalId* palette = GetAppPalette();
    if (dc && palette && palette->GetSafeHandle() && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
      m_fader = std::make_unique<CPalFader>(dc, palette->GetSafeHandle(), duration, 0, nullptr, 0, 256);
      HDC blank = ::GetDC(window);
      if (blank) {
        RECT client{0, 0, GetDeviceCaps(blank, HORZRES), GetDeviceCaps(blank, VERTRES)};
        if (window) GetClientRect(window, &client);
        PatBlt(blank, 0, 0, client.right - client.left, client.bottom - client.top, BLACKNESS);
        ::ReleaseDC(window, blank);
      }
    }
  } catch (const CException&) {
    m_fader.reset();
  }
}

XScreenFade::~XScreenFade() {
  if (m_fader) {
    try {
      // Lets pending painting happen while the palette is still black, so the fade back reveals
      // the finished picture.
      if (m_window) UpdateWindow(m_window);
      m_fader.reset();
    } catch (const CException&) {
    }
  }
  m_drawer.reset();
}
