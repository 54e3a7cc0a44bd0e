// Points between a window and the frame it shows scaled: mouse positions onto the frame's
// pixels (one beyond an edge outside it), warps and confinement into the window, and the
// clamp that keeps the pointer on the screen and in its confinement.
#include "platform/backend/FramePlacement.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds placements of a 640 by 480 frame in windows of several sizes and checks the mapping in
// both directions, then the clamp that works without a placement. FromWindow rounds down to the
// pixel shown and stops one pixel outside the frame, while ToWindow rounds up to a pixel's first
// window position. The round trip test ties the two roundings together.
TEST(FramePlacement, WindowPointsFallOnTheFramesPixels) {
  struct Case {
    const char* what;
    int windowW, windowH;
    int x, y;
    POINT frame;
  } cases[] = {
      {"same size", 640, 480, 10, 20, {10, 20}},
      {"twice: the pixel's left half", 1280, 960, 20, 40, {10, 20}},
      {"twice: the pixel's right half", 1280, 960, 21, 41, {10, 20}},
      {"twice: the last pixel", 1280, 960, 1279, 959, {639, 479}},
      {"pillarboxed: the first column", 1000, 480, 180, 0, {0, 0}},
      {"pillarboxed: left of the frame", 1000, 480, 179, 0, {-1, 0}},
      {"pillarboxed: far left of the frame", 1000, 480, 0, 5, {-1, 5}},
      {"pillarboxed: the last column", 1000, 480, 819, 479, {639, 479}},
      {"pillarboxed: right of the frame", 1000, 480, 820, 0, {640, 0}},
      {"letterboxed: above the frame", 640, 600, 5, 59, {5, -1}},
      {"letterboxed: below the frame", 640, 600, 5, 540, {5, 480}},
  };
  for (const Case& c : cases) {
    const FramePlacement p = FramePlacement::InWindow(640, 480, c.windowW, c.windowH);
    EXPECT_EQ(p.FromWindow(c.x, c.y), c.frame) << c.what;
  }
}

// Unlike FromWindow, ToWindow does not stop at one beyond the edge: at twice the size (-1, -3)
// becomes (-2, -6).
TEST(FramePlacement, FrameEdgesLandOnTheFirstWindowPixelBeyondThem) {
  struct Case {
    const char* what;
    int windowW, windowH;
    int x, y;
    POINT window;
  } cases[] = {
      {"same size", 640, 480, 10, 20, {10, 20}},
      {"twice", 1280, 960, 10, 20, {20, 40}},
      {"twice: the frame's far corner", 1280, 960, 640, 480, {1280, 960}},
      {"pillarboxed", 1000, 480, 0, 0, {180, 0}},
      {"letterboxed", 640, 600, 1, 1, {1, 61}},
      // 933 by 700 at (33, 0): edge 320 lies at 466.47, and window pixel 466 still shows pixel 319.
      {"a scale that is no whole number", 1000, 700, 320, 0, {33 + 467, 0}},
      {"left of the frame", 1280, 960, -1, -3, {-2, -6}},
  };
  for (const Case& c : cases) {
    const FramePlacement p = FramePlacement::InWindow(640, 480, c.windowW, c.windowH);
    EXPECT_EQ(p.ToWindow(c.x, c.y), c.window) << c.what;
  }
}

TEST(FramePlacement, AWarpToAPixelComesBackAsThatPixel) {
  // No window here is smaller than the frame, so each frame pixel has a window pixel of its own to
  // come back from; in a shrunken frame some would have none.
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1280, 960}, std::pair{1000, 700}, std::pair{700, 1000},
                             std::pair{1920, 1080}}) {
    const FramePlacement p = FramePlacement::InWindow(640, 480, w, h);
    for (int x = 0; x < 640; ++x) {
      for (int y : {0, 1, 240, 478, 479}) {
        // Rounding up matters here: 700 wide, pixel 1 starts at 1.09, window pixel 1 still shows
        // pixel 0 (640 / 700 = 0.91), and only window pixel 2 shows pixel 1 (1280 / 700 = 1.83).
        const POINT in = p.ToWindow(x, y);
        ASSERT_EQ(p.FromWindow(in.x, in.y), (POINT{x, y})) << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

TEST(ConfinePoint, ThePointerStaysOnTheScreenAndInItsConfinement) {
  // Right and bottom are exclusive, so the furthest point kept in this box is (199, 149).
  const RECT box{100, 100, 200, 150};
  // With no width, right - 1 is 9 and lies left of the left edge at 10; the left and top edges
  // must win.
  const RECT thin{10, 10, 10, 10};
  struct Case {
    const char* what;
    POINT p;
    const RECT* confine;
    POINT kept;
  } cases[] = {
      {"inside", {5, 6}, nullptr, {5, 6}},
      {"left of and below the screen", {-5, 700}, nullptr, {0, 479}},
      {"one beyond the right edge", {640, 10}, nullptr, {639, 10}},
      {"inside the box", {150, 120}, &box, {150, 120}},
      {"left of and below the box", {50, 300}, &box, {100, 149}},
      {"right of and above the box", {400, 0}, &box, {199, 100}},
      {"a box of no width holds its corner", {300, 300}, &thin, {10, 10}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfinePoint(c.p, 640, 480, c.confine), c.kept) << c.what;
}

}  // namespace
