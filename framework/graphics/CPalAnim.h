// Palette fades on a 256-colour display: CPalAnim interpolates a palette's entries between two
// colour sets in per-cent steps shown with AnimatePalette, timed from a duration; CPalFader
// fades to black when made and back to the saved colours when destroyed; XScreenFade fades the
// application palette and blanks a window for the time it lives.
//
// A run takes 101 steps (0 to 100 per cent). The wait per step comes from the time the first
// step took, and time overshot in one wait is taken off the next ones, so the whole run stays
// near its duration. The display's static colours (the reserved entries at both ends) are
// never touched. Nothing fades on a display without a palette.
#pragma once
#include "platform/gdi/DeviceContext.h"
#include "platform/windows/Messages.h"
#include "platform/gdi/Palette.h"

#include <array>
#include <memory>

class CPalAnim {
 public:
  CPalAnim(HPALETTE palette, int duration, int messageFlag)
      : m_palette(palette), m_duration(duration), m_messageFlag(messageFlag) {}
  virtual ~CPalAnim() = default;

  // out[i] := from[i] + (to[i] - from[i]) * per cent / 100 (rounded to the nearest, halves away
  // from zero) for red, green and blue, i from first below first + count; the per cent is clamped to 0..100; flags are left alone.
  virtual void Interpolate(int percent, int first, int count, const PALETTEENTRY* from, const PALETTEENTRY* to,
                           PALETTEENTRY* out);
  // Fades the palette's entries first..first + count - 1 (without the static colours) from
  // their current colours toward targets[entry - first], from one per cent to the other. True
  // when the fade ran: the context is a palette device and the palette has 256 entries.
  bool Animate(HDC dc, const PALETTEENTRY* targets, int first, int count, int fromPercent, int toPercent);

  HPALETTE GetPalette() const { return m_palette; }

 protected:
  HPALETTE m_palette;
  int m_duration;
  int m_messageFlag;
  int m_targetPercent = 100;
  int m_catchUp = 1;
};

class CPalFader : public CPalAnim {
 public:
  // Saves the colours to return to (the palette's own when `saved` is null) and fades the
  // entries to black.
  CPalFader(HDC dc, HPALETTE palette, int duration, int messageFlag, const PALETTEENTRY* saved, int first,
            int count);
  // Fades back to the saved colours, or sets them at once when the first fade did not run.
  ~CPalFader() override;
  CPalFader(const CPalFader&) = delete;
  CPalFader& operator=(const CPalFader&) = delete;

  // The colours the fade returns to: `count` entries given as blue, green, red, spare.
  void SetTargetColors(const RGBQUAD* colours, int count);
  bool HasRun() const { return m_dc != nullptr; }
  const std::array<PALETTEENTRY, 256>& SavedColors() const { return m_saved; }

 private:
  HDC m_dc;
  std::array<PALETTEENTRY, 256> m_saved{};
  int m_first;
  int m_count;
};

class XPortDrawer;

// Fades the application palette to black and blanks the window while it lives; when destroyed
// the window is updated while still black and the palette fades back.
class XScreenFade {
 public:
  XScreenFade(HWND window, int duration);
  ~XScreenFade();
  XScreenFade(const XScreenFade&) = delete;
  XScreenFade& operator=(const XScreenFade&) = delete;

  // Null when nothing faded (no palette display, no application palette).
  CPalFader* GetFader() const { return m_fader.get(); }

 private:
  HWND m_window;
  std::unique_ptr<XPortDrawer> m_drawer;
  std::unique_ptr<CPalFader> m_fader;
};
