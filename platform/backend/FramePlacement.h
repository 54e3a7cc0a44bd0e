// Where a frame lies in a window that shows it scaled (see FitFrame), and points of the one
// mapped onto the other: mouse positions from the window onto the frame's pixels, warps and
// the pointer's confinement from the frame into the window.
#pragma once
#include "platform/base/WinTypes.h"

namespace platform {

class FramePlacement {
 public:
  // A width by height frame at `placed` (window coordinates).
  FramePlacement(int width, int height, const RECT& placed);
  // The frame fitted, keeping its shape, into a window of windowW by windowH.
  static FramePlacement InWindow(int width, int height, int windowW, int windowH);

  const RECT& Placed() const { return placed_; }
  // The first window pixel at or after the frame's pixel edge (x, y): in a window at least as
  // large as the frame it shows pixel (x, y), so that a warp there comes back as that pixel,
  // and a rectangle of edges maps onto the window pixels that show what lies inside it.
  POINT ToWindow(int x, int y) const;
  // The frame pixel shown at the window point (x, y), as the display draws it (each window
  // pixel shows the frame pixel under its left and top edge): outside the frame it is one
  // pixel beyond the nearest edge (-1 or width, -1 or height), so that a caller can tell and
  // clamp.
  POINT FromWindow(int x, int y) const;

 private:
  int width_, height_;
  RECT placed_;
};

// `p` kept on a width by height frame's pixels and, when `confine` is given, inside it (a
// confinement narrower than a pixel holds the point at its left or top edge).
POINT ConfinePoint(POINT p, int width, int height, const RECT* confine);

}  // namespace platform
