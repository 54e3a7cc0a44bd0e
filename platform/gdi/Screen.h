// The display: one 640 by 480 surface of 8-bit indices and the 256-entry device palette.
//
// The device palette has 20 static entries that never change (the standard colours at 0-9
// and 246-255, black at 0 and white at 255) and 236 entries that realised palettes own.
//
// Showing: palette realisation and animation show the screen at once. Drawing on the screen
// marks it changed; Flush() shows a changed screen (the message loop flushes before it waits,
// ReleaseDC/EndPaint and GdiFlush flush too), so that many small draws cost one present.
#pragma once
#include "platform/backend/Backend.h"
#include "platform/backend/FramePacer.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Surface.h"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kStaticLow = 10;    // entries 0..9 are static
constexpr int kStaticHigh = 246;  // entries 246..255 are static

// What is painted over the screen's pixels just before each frame is shown, after all of the
// program's own drawing (the video clips). An overlay that changes marks its area dirty.
class ScreenOverlay {
 public:
  virtual ~ScreenOverlay() = default;
  virtual void PaintOver(Surface& pixels) = 0;
};

class Screen {
 public:
  Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Surface& Pixels() { return pixels_; }
  const Surface& Pixels() const { return pixels_; }

  // Device palette.
  const PALETTEENTRY& Entry(int i) const { return entries_[static_cast<std::size_t>(i & 255)]; }
  Palette256 Colors() const;
  static bool IsStatic(int i) { return i < kStaticLow || i >= kStaticHigh; }
  static const std::array<PALETTEENTRY, 20>& StaticColors();
  // Nearest device entry to a colour over all 256 entries (ties to the lowest).
  BYTE NearestEntry(BYTE r, BYTE g, BYTE b) const;
  // Nearest among the 20 static entries.
  BYTE NearestStatic(BYTE r, BYTE g, BYTE b) const;

  // Realises a logical palette (see RealizePalette); returns the device entries changed.
  UINT Realize(Palette& pal, bool background);
  // Animation of a realised palette's entries (see AnimatePalette).
  void Animate(Palette& pal, UINT first, UINT count);
  // A palette going away gives its entries back.
  void Forget(const Palette& pal);
  // Frees all non-static entries (their colours stay until someone realises over them).
  void FreeAll();

  // Whether GetDeviceCaps reports a palette device (RC_PALETTE). Tests of code that must
  // behave on a true-colour display switch it off; drawing works the same either way.
  bool IsPaletteDevice() const { return paletteDevice_; }
  void SetPaletteDevice(bool on) { paletteDevice_ = on; }

  // Where frames go. Without a display, frames go nowhere (counted all the same). A display
  // of a real host paces them to its refresh (Display::FrameIntervalMs).
  void AttachDisplay(Display* display);
  Display* AttachedDisplay() const { return display_; }
  // Shows the whole screen (the display's frame is made again from every pixel).
  void Present();
  // Drawing marks what it changed, in screen pixels; without a rectangle the whole screen.
  void MarkDirty() { MarkDirty(RECT{0, 0, kScreenWidth, kScreenHeight}); }
  void MarkDirty(const RECT& changed);
  // Something waits to be shown: changed pixels or a changed palette.
  bool IsDirty() const { return dirtyRect_.right > dirtyRect_.left || paletteChanged_; }
  // The bounding box of the pixels changed since the last frame shown (empty when none).
  const RECT& DirtyRect() const { return dirtyRect_; }
  bool PaletteChanged() const { return paletteChanged_; }
  // Shows what changed. On a paced display a frame that comes before the next refresh slot
  // waits for it: it stays dirty, and TimeToPendingFrame says when it is due.
  void Flush() { if (IsDirty()) Show(); }
  // Milliseconds until a frame held back for its slot may be shown (0: now), INFINITE_WAIT
  // when none is held back. Whoever waits (the message queue) wakes for it and flushes.
  DWORD TimeToPendingFrame() const;
  std::uint64_t PresentCount() const { return presents_; }

  // Back to the start: black pixels, static colours, black free entries, no owners.
  void Reset();

  // Overlays, painted in the order added; one removed is never called again.
  void AddOverlay(ScreenOverlay* overlay);
  void RemoveOverlay(ScreenOverlay* overlay);

 private:
  Surface pixels_;
  std::array<PALETTEENTRY, 256> entries_{};
  std::array<const Palette*, 256> owner_{};
  void Show();
  void PaintOverlays();

  std::vector<ScreenOverlay*> overlays_;
  bool paletteDevice_ = true;
  RECT dirtyRect_{};
  bool paletteChanged_ = false;
  FramePacer pacer_;
  Display* display_ = nullptr;
  std::uint64_t presents_ = 0;
  bool shownOnDisplay_ = false;  // a frame has reached a display in this run
  // The screen lets go of the display of a backend that is replaced.
  BackendWatch watch_{[this](Backend& leaving) {
    if (display_ == &leaving.GetDisplay()) AttachDisplay(nullptr);
  }};
};

Screen& TheScreen();

}  // namespace platform

// Shows the screen when drawing changed it.
BOOL GdiFlush();
