#include "engine3d/demokit/TestScene.h"

#include "engine3d/demokit/PaintedTexture.h"
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RMatrix.h"
#include "engine3d/maths/RTrig.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/scene/RScene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace e3ddemo {

namespace {

constexpr int kBoxHues[] = {kBlue, kViolet, kPink, kTeal, kOrange};
constexpr double kPi = 3.14159265358979323846;

LONG F(double units) { return FixedFromDouble(units); }
RPoint3 P(double x, double y, double z) { return {F(x), F(y), F(z)}; }

BYTE PaintFloor(LONG x, LONG y) {
  if ((x & 31) == 0 || (y & 31) == 0) return Shade(kGreen, 5);
  return (((x >> 5) + (y >> 5)) & 1) != 0 ? Shade(kGreen, 9) : Shade(kGreen, 14);
}

BYTE PaintWall(LONG x, LONG y) {
  if (y < 16) return Shade(kYellow, 10 + ((x >> 3) & 1) * 4);  // the frieze along the top
  const LONG course = (y - 16) / 16;
  const LONG shifted = x + ((course & 1) != 0 ? 16 : 0);
  if ((y - 16) % 16 == 0 || shifted % 32 == 0) return Shade(kRed, 4);  // mortar
  return Shade(kRed, 10 + int((shifted / 32 + course) % 3));
}

BYTE PaintBox(int hue, LONG x, LONG y) {
  if (x < 3 || y < 3 || x > 60 || y > 60) return Shade(hue, 3);
  return y < 32 ? Shade(hue, 17) : Shade(hue, 7);
}

// The mountains' top row at column x of the 1024-wide panorama.
LONG MountainTop(LONG x) {
  const double t = 2 * kPi * x / 1024.0;
  return 240 - LONG(70 + 25 * std::sin(3 * t) + 12 * std::sin(7 * t + 1));
}

BYTE PaintPanorama(LONG x, LONG y) {
  const LONG top = MountainTop(x);
  if (y >= top) return Grey(4 + std::min<LONG>((y - top) / 10, 8));
  return Shade(kSky, 6 + int(y * 14 / 240));
}

// A quad of four corners with their texture coordinates, wound so that it is seen from the
// side `toward` points to (the painter's road draws one-sided polygons whose (p1 - p0) x
// (p2 - p0) points away from the eye).
void AddQuad(RModel& model, RMaterial* material, const RPoint3 (&p)[4], const RPoint2 (&t)[4], const RPoint3& toward) {
  const double ax = p[1].x - double(p[0].x), ay = p[1].y - double(p[0].y), az = p[1].z - double(p[0].z);
  const double bx = p[2].x - double(p[0].x), by = p[2].y - double(p[0].y), bz = p[2].z - double(p[0].z);
  const double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
  const bool facesViewer = nx * toward.x + ny * toward.y + nz * toward.z > 0;
  const LONG first = model.AddVertices(p, t, 4);
  LONG indices[4] = {first, first + 1, first + 2, first + 3};
  if (facesViewer) std::reverse(indices, indices + 4);
  model.AddPolygon(material, indices, 4);
}

RPoint2 T(double u, double v) { return {F(u), F(v)}; }

}  // namespace

int HueOf(BYTE index) {
  if (index >= 10 && index < 226) return (index - 10) / 24;
  if (index >= 226 && index < 246) return -1;
  return -2;
}

Surface TestScene::SurfaceOf(BYTE index) {
  const int hue = HueOf(index);
  switch (hue) {
    case kGreen: return Surface::kFloor;
    case kRed: return Surface::kWallBrick;
    case kYellow: return Surface::kWallFrieze;
    case kSky: return Surface::kSky;
    case -1: return Surface::kMountain;
    case -2: return Surface::kNone;
    default: return Surface::kBox;
  }
}

void PrepareRendererTables(const BYTE* rgb) {
  InitDitherTables(rgb, 10, 245);
  BYTE* table = GetDitherTables();
  for (int t = 0; t < 256; ++t)
    for (int b = t; b < 256; ++b) {
      const BYTE* ct = rgb + 3 * t;
      const BYTE* cb = rgb + 3 * b;
      const BYTE blend = NearestPaletteIndex(BYTE((ct[0] + cb[0]) / 2), BYTE((ct[1] + cb[1]) / 2), BYTE((ct[2] + cb[2]) / 2));
      table[t * 256 + b] = table[b * 256 + t] = blend;
    }
}

TestScene::TestScene(int models) {
  MakeTextures();
  MakeRoom();
  for (int i = 0; i + 1 < std::max(models, 1); ++i) MakeBox(i);
}

void TestScene::MakeTextures() {
  auto texture = [this](const char* name, LONG w, LONG h, RPaintedTexture::Painter paint) {
    return textures_.Add(std::make_unique<RPaintedTexture>(name, w, h, std::move(paint)));
  };
  auto material = [this](const char* name, BYTE colour, int tiled, RTexture* t) {
    auto m = std::make_unique<RMaterial>();
    m->Set(name, colour, 0, 0, false, false, tiled, 0, t);
    return materials_.Add(std::move(m));
  };
  floor_ = material("floor", Shade(kGreen, 9), 1, texture("floor", 256, 256, PaintFloor));
  wall_ = material("wall", Shade(kRed, 10), 1, texture("wall", 128, 128, PaintWall));
  panorama_ = material("panorama", Shade(kSky, 12), 0, texture("panorama", 1024, 240, PaintPanorama));
  for (int hue : kBoxHues) {
    const std::string name = "box" + std::to_string(hue);
    RTexture* t = texture(name.c_str(), 64, 64, [hue](LONG x, LONG y) { return PaintBox(hue, x, y); });
    boxMaterials_.push_back(material(name.c_str(), Shade(hue, 12), 1, t));
  }
}

void TestScene::MakeRoom() {
  auto model = std::make_unique<RModel>();
  model->SetMesh("room", nullptr, nullptr, 0);
  RModel& room = *model;
  const double h = kRoomHalf, top = kWallHeight;
  const RPoint3 centre = P(0, top / 2, 0);
  auto toward = [&centre](const RPoint3& at) { return RPoint3{centre.x - at.x, centre.y - at.y, centre.z - at.z}; };
  // The floor: the texture repeats every 64 units.
  const RPoint3 floor[4] = {P(-h, 0, -h), P(h, 0, -h), P(h, 0, h), P(-h, 0, h)};
  const RPoint2 floorUv[4] = {T(-h / 64, -h / 64), T(h / 64, -h / 64), T(h / 64, h / 64), T(-h / 64, h / 64)};
  AddQuad(room, floor_, floor, floorUv, P(0, 1, 0));
  // Four walls, each running from corner a to corner b: u along it every 50 units, v from the
  // top of the texture at the top of the wall to its bottom at the floor.
  const double corners[5][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
  for (int i = 0; i < 4; ++i) {
    const double ax = corners[i][0], az = corners[i][1], bx = corners[i + 1][0], bz = corners[i + 1][1];
    const double length = std::hypot(bx - ax, bz - az) / 50;
    const RPoint3 wall[4] = {P(ax, top, az), P(bx, top, bz), P(bx, 0, bz), P(ax, 0, az)};
    // Half a texel inside the texture at the top and bottom, so that rounding at the edges
    // never wraps round to the other end of the picture.
    const double v0 = 0.5 / 128, v1 = 1 - 0.5 / 128;
    const RPoint2 uv[4] = {T(0, v0), T(length, v0), T(length, v1), T(0, v1)};
    AddQuad(room, wall_, wall, uv, toward(P((ax + bx) / 2, top / 2, (az + bz) / 2)));
  }
  room.BuildBsp();
  room_ = models_.Add(std::move(model));
}

void TestScene::MakeBox(int i) {
  const int hue = kBoxHues[std::size_t(i) % std::size(kBoxHues)];
  RMaterial* material = boxMaterials_[std::size_t(i) % boxMaterials_.size()];
  auto model = std::make_unique<RModel>();
  model->SetMesh("box" + std::to_string(i), nullptr, nullptr, 0);
  const double s = kBoxSize / 2.0;
  // Corner k of the box: x from bit 0, y from bit 1, z from bit 2.
  auto c = [s](int k) { return P((k & 1) ? s : -s, (k & 2) ? 2 * s : 0, (k & 4) ? s : -s); };
  // Each face: four corners going round, the first two along its top edge, and its outward way.
  struct Face {
    int k[4];
    RPoint3 out;
  };
  const Face faces[6] = {
      {{2, 3, 1, 0}, P(0, 0, -1)}, {{7, 6, 4, 5}, P(0, 0, 1)}, {{6, 2, 0, 4}, P(-1, 0, 0)},
      {{3, 7, 5, 1}, P(1, 0, 0)},  {{6, 7, 3, 2}, P(0, 1, 0)}, {{0, 1, 5, 4}, P(0, -1, 0)},
  };
  const RPoint2 uv[4] = {T(0, 0), T(1, 0), T(1, 1), T(0, 1)};
  for (const Face& f : faces) {
    const RPoint3 p[4] = {c(f.k[0]), c(f.k[1]), c(f.k[2]), c(f.k[3])};
    // Seen from outside: the viewer stands on the side the face looks to.
    AddQuad(*model, material, p, uv, f.out);
  }
  model->BuildBsp();
  RMatrix m;
  switch (i) {
    case 0: MatrixTranslate(m, P(0, 0, -60)); break;
    case 1:
      MatrixScale(m, F(1.5), F(1.5), F(1.5));
      MatrixTranslate(m, P(14, 0, -5));
      break;
    case 2: MatrixTranslate(m, P(-90, 0, 50)); break;
    case 3:
      MatrixRotateZ(m, F(35));
      MatrixRotateX(m, F(25));
      MatrixTranslate(m, P(80, 10, 40));
      break;
    default: {
      // Small boxes in rows across the far half of the room.
      const int j = i - kFixedBoxes;
      MatrixScale(m, F(0.5), F(0.5), F(0.5));
      MatrixTranslate(m, P(-165 + 22 * (j % 16), 0, 80 + 20 * ((j / 16) % 6)));
      break;
    }
  }
  model->SetTransform(m);
  boxes_.push_back(models_.Add(std::move(model)));
  boxHues_.push_back(hue);
}

std::array<RPoint3, 8> TestScene::GetBoxCorners(int i) const {
  RPoint3 lo, hi;
  RMesh& mesh = *boxes_[std::size_t(i)]->GetMesh();
  mesh.GetBounds(lo, hi);
  std::array<RPoint3, 8> c;
  for (int k = 0; k < 8; ++k) c[std::size_t(k)] = {(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
  MatrixTransformPoints(mesh.GetTransform(), c.data(), c.data(), 8);
  return c;
}

void TestScene::Populate(RScene& scene) const {
  for (RModel* box : boxes_) scene.AddObject(box);
}

S3DView TestScene::StartView() {
  S3DView view;
  view.x = 0;
  view.y = F(kEyeHeight);
  view.z = F(-150);
  return view;
}

namespace {

// Where the camera of a view stands, looks and has its up point.
void CameraPoints(const S3DView& view, RPoint3& eye, RPoint3& target, RPoint3& up) {
  RMatrix turn;
  MatrixRotateX(turn, -view.pitch);
  MatrixRotateY(turn, view.heading);
  RPoint3 way[2] = {P(0, 0, 100), P(0, 100, 0)};
  MatrixTransformPoints(turn, way, way, 2);
  eye = view.GetPosition();
  target = {eye.x + way[0].x, eye.y + way[0].y, eye.z + way[0].z};
  up = {eye.x + way[1].x, eye.y + way[1].y, eye.z + way[1].z};
}

}  // namespace

void TestScene::SetCamera(RScene& scene, const S3DView& view) {
  RPoint3 eye, target, up;
  CameraPoints(view, eye, target, up);
  scene.SetCamera(eye, target, up, view.roll, kViewAngle);
}

RCamera TestScene::CameraFor(const S3DView& view, LONG width, LONG height) {
  RPoint3 eye, target, up;
  CameraPoints(view, eye, target, up);
  RCamera camera;
  camera.Set(eye, target, up, view.roll, width, height, kViewAngle);
  return camera;
}

void TestScene::Render(RScene& scene, const S3DView& view) const {
  SetCamera(scene, view);
  scene.Clear(0, 1, nullptr);
  scene.DrawPanorama(view.heading, *panorama_);
  scene.DrawModel(*room_, nullptr);
  scene.DrawObjects(nullptr);
}

}  // namespace e3ddemo
