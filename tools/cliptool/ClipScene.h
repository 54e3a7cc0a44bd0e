// The scenes `cliptool draw` renders: a canvas of indexed pixels, a palette, a number of
// frames of one duration, and shapes in palette indices drawn in order on every frame where
// they are shown, moving in a straight line from their place at their first frame to their
// place plus (dx, dy) at their last.
//
//   canvas 320 240 frames 100 ms 100 background 154
//   palette palette.png
//   sound jingle.wav
//   rect 94 0 180 320 60                           colour, x, y, width, height
//   ellipse 66 260 40 18 18 frames 0-99 move 0 -30  colour, centre x, y, radii x, y
//   polygon 20 40,180 70,150 100,180                colour, points
//   text 245 160 60 28 "Nebrix" frames 20-99         colour, centre x, baseline y, pixels, text
#pragma once
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

namespace cliptool {

struct SceneShape {
  enum class Kind { Rect, Ellipse, Polygon, Text } kind = Kind::Rect;
  BYTE colour = 0;
  std::vector<int> numbers;  // the geometry
  std::string text;
  int textSize = 0;
  int first = 0, last = -1;  // frames shown (last -1: to the end)
  int dx = 0, dy = 0;
  int line = 0;
};

struct Scene {
  int width = 0, height = 0, frames = 0;
  DWORD frameMs = 100;
  BYTE background = 0;
  std::string palette;  // a palette source (relative to the scene's folder), or empty
  std::string sound;
  std::vector<SceneShape> shapes;
};

// Throws tools::ToolFailure naming the line.
Scene ParseScene(const std::string& text);
// Frame n of the scene: width x height indices. Text needs a TrueType font.
std::vector<BYTE> RenderFrame(const Scene& scene, int n, const std::string& fontPath);

}  // namespace cliptool
