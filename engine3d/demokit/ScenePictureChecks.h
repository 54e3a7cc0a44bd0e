// What every picture of the test scene must show, from wherever in the room it is taken: the
// checks the engine's tests run on frames they render and the demo's tests on its screenshots
// (turned back into palette indices).
//   covered     every pixel drawn (none left at the clear colour 0)
//   panorama    the sky and mountains only above everything else, column by column
//   in front    inside the outline of each box, away from nearer boxes, only that box's hue
//   upright     the walls' frieze above their bricks, the boxes' light halves above their dark
#pragma once
#include "engine3d/demokit/TestScene.h"
#include "engine3d/walk/S3DView.h"
#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

namespace e3ddemo {

struct IndexPicture {
  LONG width = 0, height = 0;
  std::vector<BYTE> pixels;  // row by row
  BYTE At(LONG x, LONG y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The picture of a scene's back buffer.
IndexPicture PictureOf(const RScene& scene);

struct PictureReport {
  std::vector<std::string> faults;  // one line a fault, empty when the picture holds
  int boxesChecked = 0;             // boxes wholly in view whose outlines were checked
  int occlusions = 0;               // pairs of checked boxes whose outlines overlap
  int wallColumns = 0;              // columns where a wall's top edge was seen
};

// Checks the picture of the scene taken from the view (the camera as TestScene::SetCamera sets
// it for a picture of that size).
PictureReport CheckPicture(const TestScene& scene, const S3DView& view, const IndexPicture& picture);

}  // namespace e3ddemo
