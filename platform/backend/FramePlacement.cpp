/*
 * Converts points between a frame and the rectangle it is scaled into, rounding up towards the
 * window and down towards the frame so that enlarged pixels map back to themselves.
 */
#include "platform/backend/FramePlacement.h"

#include "platform/backend/FrameConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace platform {

FramePlacement::FramePlacement(int width, int height, const RECT& placed)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), placed_(placed) {}

FramePlacement FramePlacement::InWindow(int width, int height, int windowW, int windowH) {
  return FramePlacement(width, height, FitFrame(width, height, windowW, windowH));
}

namespace {

// The least whole o with o * n >= s * m (n > 0): the first of m output pixels whose source,
// of n, is at or after s.
LONG FirstOutputAtOrAfter(int s, int n, int m) {
  const std::int64_t num = static_cast<std::int64_t>(s) * m;
  // Division truncates towards zero, which already rounds a negative quotient up, so only the
  // other case adds n - 1: s = 1, n = 640, m = 960 gives 1599 / 640 = 2.
  return static_cast<LONG>(num >= 0 ? (num + n - 1) / n : num / n);
}

}  // namespace

POINT FramePlacement::ToWindow(int x, int y) const {
  return POINT{placed_.left + FirstOutputAtOrAfter(x, width_, placed_.right - placed_.left),
               placed_.top + FirstOutputAtOrAfter(y, height_, placed_.bottom - placed_.top)};
}

POINT FramePlacement::FromWindow(int x, int y) const {
  const int pw = std::max<int>(1, placed_.right - placed_.left);
  const int ph = std::max<int>(1, placed_.bottom - placed_.top);
  // At twice the size, one pixel left of the frame is -0.5: floor gives -1, a plain cast 0.
  const double fx = std::floor(static_cast<double>(x - placed_.left) * width_ / pw);
  const double fy = std::floor(static_cast<double>(y - placed_.top) * height_ / ph);
  return POINT{static_cast<LONG>(std::clamp(fx, -1.0, static_cast<double>(width_))),
               static_cast<LONG>(std::clamp(fy, -1.0, static_cast<double>(height_)))};
}

POINT ConfinePoint(POINT p, int width, int height, const RECT* confine) {
  p.x = std::clamp<LONG>(p.x, 0, std::max(width, 1) - 1);
  p.y = std::clamp<LONG>(p.y, 0, std::max(height, 1) - 1);
  if (confine) {
    // The upper bound is kept from falling below the lower, as std::clamp requires. Applied last,
    // the confinement wins over the frame.
    p.x = std::clamp<LONG>(p.x, confine->left, std::max(confine->left, confine->right - 1));
    p.y = std::clamp<LONG>(p.y, confine->top, std::max(confine->top, confine->bottom - 1));
  }
  return p;
}

}  // namespace platform
