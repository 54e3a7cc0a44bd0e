// The display a backend shows frames on: one logical screen of 8-bit pixels shown through a
// 256-colour palette. The screen (platform/gdi/Screen.h) is its one caller.
#pragma once
#include "platform/base/WinTypes.h"

#include <array>
#include <string>

namespace platform {

struct Rgb {
  BYTE r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
using Palette256 = std::array<Rgb, 256>;

// One frame as the screen holds it: width by height palette indices, rows `pitch` bytes
// apart, and the colours they stand for.
struct FrameView {
  const BYTE* pixels = nullptr;
  int pitch = 0;
  int width = 0, height = 0;
  Palette256 palette{};
};

// What changed on the screen since the frame shown before: the bounding box of the changed
// pixels (empty when none) and whether the palette changed (then every pixel may look new).
struct FrameChange {
  RECT pixels{};
  bool palette = false;
};

class Display {
 public:
  virtual ~Display() = default;

  virtual bool OpenDisplay(int width, int height, bool fullscreen, const std::string& title) = 0;
  virtual void CloseDisplay() = 0;
  // The title of the display's window (the program's main window's text).
  virtual void SetTitle(const std::string& title) { (void)title; }
  // Brings the display's window in front of the host's other windows and gives it the input
  // (the program was asked to come to the front). Nothing by default.
  virtual void BringToFront() {}
  // Shows the frame converted through its palette, told what changed since the frame shown
  // before, so that a display can convert and send only that much. Called whenever the
  // screen's pixels or the device palette change (palette animation is visible frame by
  // frame), at most once per FrameIntervalMs.
  virtual void Present(const FrameView& frame, const FrameChange& change) = 0;
  // The least time between two frames the display shows (its refresh period), in ms. The
  // screen holds a frame that comes sooner back for the next slot. 0 (the default): every
  // frame is shown at once, as the headless backend and test displays need.
  virtual DWORD FrameIntervalMs() const { return 0; }
};

}  // namespace platform
