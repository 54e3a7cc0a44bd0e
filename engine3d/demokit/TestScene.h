// The engine's test scene, built in code: a room (a textured floor and four walls) with boxes
// standing in it under a panorama, drawn by the painter's road. The demo walks through it, the
// tests photograph it and the benchmarks time it.
//
// Every picture is painted in code in the indices of the sample palette (data/Sample/art), each
// kind of surface in hues of its own, so that a picture of the scene tells which surface every
// pixel shows:
//   floor     green          (a checkerboard, 256 x 256: the row filler's fast path)
//   walls     red bricks under a yellow frieze along their top (128 x 128: the column filler's
//             fast path); the frieze is texture rows 0..15, so it shows the right way up
//   boxes     blue, violet, pink, teal, orange, ... a light upper half over a dark lower half
//             (64 x 64); box 3 is tilted, so the general filler draws its faces
//   panorama  sky blue with grey mountains, 1024 x 240, drawn from the top of the buffer
// Index 0 is none of them: the scene is cleared with it, so a pixel left 0 was not drawn.
#pragma once
#include "engine3d/maths/RCamera.h"
#include "engine3d/maths/RPoint.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RNamedObjList.h"
#include "engine3d/walk/S3DView.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <vector>

class RMaterial;
class RScene;

namespace e3ddemo {

// The surfaces of the scene by the hue of their pixels.
enum class Surface { kNone, kFloor, kWallBrick, kWallFrieze, kBox, kSky, kMountain };

// The sample palette's hues (data/Sample/art/make_art.py): index 10 + 24 * hue + shade.
enum Hue : int { kRed, kOrange, kYellow, kGreen, kTeal, kSky, kBlue, kViolet, kPink };
constexpr BYTE Shade(int hue, int shade) { return BYTE(10 + 24 * hue + shade); }
constexpr BYTE Grey(int g) { return BYTE(226 + g); }
// The hue of an index, -1 for the greys, -2 for anything else.
int HueOf(BYTE index);

// Sizes of the room, in world units.
inline constexpr LONG kRoomHalf = 200;
inline constexpr LONG kWallHeight = 40;
inline constexpr LONG kBoxSize = 20;
inline constexpr LONG kEyeHeight = 12;
inline constexpr int kViewAngle = 60;
inline constexpr int kFixedBoxes = 4;

// Makes the renderer's tables for a palette of 256 R, G, B triples: the dither table and the
// range 10..245, and a translucency table that lays every texel half over every background
// (the nearest usable index to the mean of the two colours).
void PrepareRendererTables(const BYTE* rgbPalette);

class TestScene {
 public:
  // The room and models - 1 boxes (models at least 1): the first four stand where the pictures
  // of the tests expect them, the others in rows across the room.
  explicit TestScene(int models = kFixedBoxes + 1);
  TestScene(const TestScene&) = delete;
  TestScene& operator=(const TestScene&) = delete;

  // The boxes as the scene's objects.
  void Populate(RScene& scene) const;
  // One frame: cleared to 0, the camera where the view stands, the panorama turned with its
  // heading, the room, then the objects by distance.
  void Render(RScene& scene, const S3DView& view) const;
  // The camera of a view: the eye at its position, looking along its heading (and pitch).
  static void SetCamera(RScene& scene, const S3DView& view);
  // The same camera for a picture of the size.
  static RCamera CameraFor(const S3DView& view, LONG width, LONG height);
  // Where the demo starts: near the south wall, looking north at box 0.
  static S3DView StartView();

  RModel& GetRoom() const { return *room_; }
  const std::vector<RModel*>& GetBoxes() const { return boxes_; }
  // The hue of box i's pictures, and its eight corners in world space.
  int GetBoxHue(int i) const { return boxHues_[std::size_t(i)]; }
  std::array<RPoint3, 8> GetBoxCorners(int i) const;
  RMaterial& GetPanorama() const { return *panorama_; }

  // What a pixel of a rendered picture shows.
  static Surface SurfaceOf(BYTE index);

 private:
  void MakeTextures();
  void MakeRoom();
  void MakeBox(int i);

  RTextureList textures_;
  RMaterialList materials_;
  RModelList models_;
  RMaterial* floor_ = nullptr;
  RMaterial* wall_ = nullptr;
  RMaterial* panorama_ = nullptr;
  std::vector<RMaterial*> boxMaterials_;
  RModel* room_ = nullptr;
  std::vector<RModel*> boxes_;
  std::vector<int> boxHues_;
};

}  // namespace e3ddemo
