/*
 * Judges a rendered picture by its palette indices alone, without comparing it to a stored image.
 * CheckPicture runs four checks in turn, all adding to one report; each stops at its first fault,
 * so one broken picture gives a few lines and not thousands. Three of them need only the pixels.
 * The box check also projects the boxes' corners through the camera of the view, so the picture
 * must have been taken from that same view.
 */
#include "engine3d/demokit/ScenePictureChecks.h"

#include "engine3d/maths/RMatrix.h"
#include "engine3d/raster/RProjection.h"
#include "engine3d/scene/RScene.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace e3ddemo {

namespace {

constexpr double kMargin = 1.5;  // pixels kept away from outlines, for the rounding of edges

struct Point {
  double x, y;
};

// Twice the signed area of the triangle o, a, b; zero when the three lie on one line.
double Cross(const Point& o, const Point& a, const Point& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull, counter-clockwise in screen coordinates (y down: clockwise on the screen).
std::vector<Point> Hull(std::vector<Point> p) {
  // Both passes below rely on this order: the first goes left to right along one side of the hull,
  // the second comes back along the other.
  std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Point> h(2 * p.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  // The limit t keeps the second pass from removing points the first one settled.
  for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The second pass ends on the starting point again, so that repeat is dropped.
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

// How far inside the hull the point lies (negative outside).
double Inside(const std::vector<Point>& hull, const Point& q) {
  // The smallest signed distance to an edge's line. In a square from (0, 0) to (10, 10), the point
  // (3, 5) has distances 5, 7, 5 and 3, which gives 3.
  double least = 1e30;
  for (std::size_t i = 0; i < hull.size(); ++i) {
    const Point& a = hull[i];
    const Point& b = hull[(i + 1) % hull.size()];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length <= 0) continue;
    least = std::min(least, Cross(a, b, q) / length);
  }
  return least;
}

struct Outline {
  int box;
  double distance;
  std::vector<Point> hull;
  bool inView;  // wholly inside the view pyramid: checked; otherwise only in front of others
};

// The screen outlines of the boxes in front of the near plane, nearest first.
std::vector<Outline> Outlines(const TestScene& scene, const S3DView& view, LONG width, LONG height) {
  const RCamera camera = TestScene::CameraFor(view, width, height);
  const double hw = width >> 1, hh = height >> 1;
  std::vector<Outline> out;
  for (int i = 0; i < int(scene.GetBoxes().size()); ++i) {
    std::array<RPoint3, 8> c = scene.GetBoxCorners(i);
    MatrixTransformPoints(camera.view, c.data(), c.data(), 8);
    bool inView = true, inFront = true;
    std::vector<Point> screen;
    for (const RPoint3& p : c) {
      // One corner nearer than the near plane drops the whole box, and with it any senseless point
      // the division by its z gave.
      inFront = inFront && p.z >= kNearDepth;
      inView = inView && p.z >= kNearDepth && std::abs(p.x) <= p.z && std::abs(p.y) <= p.z;
      const double z = p.z / 65536.0;
      // In a picture 640 wide, a corner with x half its z lands at 320 + 160 = 480; y is
      // subtracted because screen rows run downwards.
      screen.push_back({hw + hw * (p.x / 65536.0) / z, hh - hh * (p.y / 65536.0) / z});
    }
    if (!inFront) continue;
    RMatrix t;
    scene.GetBoxes()[std::size_t(i)]->GetTransform(t);
    const double dx = (t.m[3][0] - view.x) / 65536.0, dy = (t.m[3][1] - view.y) / 65536.0, dz = (t.m[3][2] - view.z) / 65536.0;
    out.push_back({i, std::sqrt(dx * dx + dy * dy + dz * dz), Hull(screen), inView});
  }
  // CheckBoxes counts on this order: only outlines earlier in the list can hide a box.
  std::sort(out.begin(), out.end(), [](const Outline& a, const Outline& b) { return a.distance < b.distance; });
  return out;
}

bool IsPanorama(Surface s) { return s == Surface::kSky || s == Surface::kMountain; }
bool IsWall(Surface s) { return s == Surface::kWallBrick || s == Surface::kWallFrieze; }

std::string At(const char* what, LONG x, LONG y) {
  std::ostringstream s;
  s << what << " at (" << x << ", " << y << ")";
  return s.str();
}

void CheckCovered(const IndexPicture& p, PictureReport& r) {
  int missing = 0;
  LONG fx = -1, fy = -1;
  for (LONG y = 0; y < p.height; ++y)
    for (LONG x = 0; x < p.width; ++x)
      if (TestScene::SurfaceOf(p.At(x, y)) == Surface::kNone && missing++ == 0) fx = x, fy = y;
  if (missing > 0) r.faults.push_back(At((std::to_string(missing) + " pixels drawn by no surface, the first").c_str(), fx, fy));
}

void CheckPanoramaBehind(const IndexPicture& p, PictureReport& r) {
  for (LONG x = 0; x < p.width; ++x) {
    // Set by the first drawn pixel that is not panorama. Undrawn pixels do not set it, as
    // CheckCovered reports those.
    bool below = false;
    for (LONG y = 0; y < p.height; ++y) {
      const Surface s = TestScene::SurfaceOf(p.At(x, y));
      if (!IsPanorama(s)) {
        below = below || s != Surface::kNone;
      } else if (below) {
        r.faults.push_back(At("panorama below the scene", x, y));
        return;
      }
    }
  }
}

void CheckWallsUpright(const IndexPicture& p, PictureReport& r) {
  for (LONG x = 0; x < p.width; ++x) {
    // Starts at row 1 because each pixel is compared with the one above it.
    for (LONG y = 1; y < p.height; ++y) {
      // A wall's top edge against the sky: the run of wall pixels below it.
      if (!IsWall(TestScene::SurfaceOf(p.At(x, y))) || !IsPanorama(TestScene::SurfaceOf(p.At(x, y - 1)))) continue;
      LONG end = y;
      while (end < p.height && IsWall(TestScene::SurfaceOf(p.At(x, end)))) ++end;
      // Runs under 12 pixels are too short to judge and are passed over.
      if (end - y < 12) continue;
      ++r.wallColumns;
      LONG firstBrick = -1;
      bool frieze = false;
      for (LONG k = y; k < end; ++k) {
        const Surface s = TestScene::SurfaceOf(p.At(x, k));
        if (s == Surface::kWallFrieze && firstBrick >= 0 && k > firstBrick) {
          r.faults.push_back(At("a wall's frieze below its bricks", x, k));
          return;
        }
        if (s == Surface::kWallFrieze) frieze = true;
        // Bricks in the run's first two rows are ignored, so a stray edge pixel does not count.
        // With the top at row 100, a brick at 101 is let pass, but one at 105 makes frieze at 110
        // a fault.
        if (s == Surface::kWallBrick && firstBrick < 0 && k >= y + 2) firstBrick = k;
      }
      if (!frieze) {
        r.faults.push_back(At("a wall's top edge without its frieze", x, y));
        return;
      }
      // Row end is no wall pixel, so the loop's own step past it misses no top edge.
      y = end;
    }
  }
}

void CheckBoxes(const TestScene& scene, const std::vector<Outline>& outlines, const IndexPicture& p, PictureReport& r) {
  for (std::size_t k = 0; k < outlines.size(); ++k) {
    const Outline& o = outlines[k];
    // A box partly out of view is not checked itself, but its outline still hides the boxes behind
    // it.
    if (!o.inView) continue;
    const int hue = scene.GetBoxHue(o.box);
    const bool upright = o.box != 3;  // box 3 is tilted
    ++r.boxesChecked;
    std::vector<bool> overlapped(k, false);
    for (LONG x = 0; x < p.width; ++x) {
      bool dark = false;
      for (LONG y = 0; y < p.height; ++y) {
        const Point centre{x + 0.5, y + 0.5};
        // The margin works both ways: a pixel must lie 1.5 inside this box's outline, and nearer
        // outlines are widened by 1.5 in the test below.
        if (Inside(o.hull, centre) < kMargin) continue;
        bool hidden = false;
        for (std::size_t j = 0; j < k; ++j)
          if (Inside(outlines[j].hull, centre) > -kMargin) hidden = true, overlapped[j] = true;
        if (hidden) {
          // A nearer box breaks the column, so dark seen above it is not held against light below
          // it.
          dark = false;
          continue;
        }
        const BYTE v = p.At(x, y);
        if (HueOf(v) != hue) {
          r.faults.push_back(At(("box " + std::to_string(o.box) + " hidden by something farther").c_str(), x, y));
          return;
        }
        if (!upright) continue;
        // PaintBox gives the upper half shade 17 and the lower half shade 7, so going down a
        // column light must not follow dark.
        if (v == Shade(hue, 7)) dark = true;
        if (v == Shade(hue, 17) && dark) {
          r.faults.push_back(At(("box " + std::to_string(o.box) + " upside down").c_str(), x, y));
          return;
        }
      }
    }
    // Each nearer box counts once for this one, however many pixels they share.
    r.occlusions += int(std::count(overlapped.begin(), overlapped.end(), true));
  }
}

}  // namespace

IndexPicture PictureOf(const RScene& scene) {
  IndexPicture p;
  p.width = scene.GetWidth();
  p.height = scene.GetHeight();
  // Rows are copied one by one through their pointers, so the picture stays as it is when the
  // scene is rendered again.
  for (LONG y = 0; y < p.height; ++y) p.pixels.insert(p.pixels.end(), scene.GetRows()[y], scene.GetRows()[y] + p.width);
  return p;
}

PictureReport CheckPicture(const TestScene& scene, const S3DView& view, const IndexPicture& picture) {
  PictureReport r;
  CheckCovered(picture, r);
  CheckPanoramaBehind(picture, r);
  CheckWallsUpright(picture, r);
  CheckBoxes(scene, Outlines(scene, view, picture.width, picture.height), picture, r);
  return r;
}

}  // namespace e3ddemo
