/*
 * Ties together an 8-bit pixel map, a table of row pointers into it and a raster buffer built on
 * that table. Rebuild makes the three in that order and drops them in reverse, so a resize goes
 * through it. Models reach the pixels through their mesh, which is handed the raster buffer and
 * the camera, while BlitImage writes through the row table itself. DrawObjects, the panorama calls
 * and DrawMaterialTexture go on through virtual methods, so a derived scene redirects them by
 * overriding the lower ones.
 */
#include "engine3d/scene/RScene.h"

#include "engine3d/maths/RTrig.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RTexture.h"
#include "engine3d/scene/RDirtyRectList.h"
#include "framework/graphics/XPixelMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

RCamera ZeroCamera() {
  RCamera c;
  c.view.identity = 0;
  for (auto& row : c.view.m)
    for (LONG& e : row) e = 0;
  return c;
}

// Four source pixels become eight: each byte twice, in memory order.
inline std::uint64_t DoubleFour(std::uint32_t four) {
  std::uint64_t x = four;
  // The bytes are spread apart, then each is copied one place up: 0xDDCCBBAA becomes
  // 0x0000DDCC0000BBAA, then 0x00DD00CC00BB00AA, and the return gives 0xDDDDCCCCBBBBAAAA.
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
  return x | (x << 8);
}

void DoubleRow(BYTE* out, const BYTE* in, LONG sourceWidth, LONG outWidth) {
  LONG i = 0;
  for (; i + 4 <= sourceWidth; i += 4) {
    std::uint32_t four;
    // Copied with memcpy because neither row pointer need be aligned for a 4- or 8-byte access.
    std::memcpy(&four, in + i, 4);
    const std::uint64_t eight = DoubleFour(four);
    std::memcpy(out + 2 * i, &eight, 8);
  }
  for (; i < sourceWidth; ++i) out[2 * i] = out[2 * i + 1] = in[i];
  // An odd width: the last column repeats the one before it.
  if (outWidth > 2 * sourceWidth && sourceWidth > 0) out[2 * sourceWidth] = in[sourceWidth - 1];
}

}  // namespace

RSceneSizeError::RSceneSizeError(LONG width, LONG height)
    : text_("A scene of " + std::to_string(width) + " by " + std::to_string(height) +
            " pixels cannot be made: each side must be at least 1.") {}

void RScene::CheckSize(LONG width, LONG height) {
  if (width < 1 || height < 1) throw RSceneSizeError(width, height);
}

RScene::RScene(LONG width, LONG height, bool depthOn)
    : width_(width), height_(height), depthOn_(depthOn), camera_(ZeroCamera()) {
  CheckSize(width, height);
  Rebuild();
}

RScene::~RScene() {
  // The raster buffer was built on rows_, and rows_ points into the locked bits, so both go before
  // the unlock.
  raster_.reset();
  rows_.clear();
  if (pixelMap_ && pixelMap_->IsLocked()) pixelMap_->Unlock();
}

void RScene::Rebuild() {
  const int mode = raster_ ? raster_->GetShadingMode() : kDefaultShadingMode;
  raster_.reset();
  rows_.clear();
  if (pixelMap_ && pixelMap_->IsLocked()) pixelMap_->Unlock();
  pixelMap_.reset();
  pitch_ = 0;
  pixelMap_ = std::make_unique<XPixelMap>(XSize(width_, height_));
  pixelMap_->Lock();
  BYTE* first = pixelMap_->GetBits();
  pitch_ = pixelMap_->GetRowStep();
  rows_.assign(std::size_t(height_), nullptr);
  if (first != nullptr)
    for (LONG y = 0; y < height_; ++y) rows_[std::size_t(y)] = first + y * pitch_;
  raster_ = std::make_unique<RRasterBuffer>(rows_.data(), width_, height_, pitch_, depthOn_);
  raster_->SetShadingMode(mode);
}

void RScene::SetViewSize(LONG width, LONG height) {
  // Throws before anything is changed, so a refused size leaves the scene as it was.
  CheckSize(width, height);
  // Rebuild carries over only the shading mode, so the light is saved here and set again on the
  // new raster buffer.
  const RPoint3 light = raster_ ? raster_->GetLightPoint() : RPoint3{0, 0, -10000 * 0x10000};
  const LONG ambient = raster_ ? raster_->GetAmbient() : 0;
  width_ = width;
  height_ = height;
  Rebuild();
  raster_->SetLight(light, ambient);
  // A camera already set follows the new size (its aspect scales depend on it).
  if (camera_.viewAngle != 0)
    camera_.Set(camera_.eye, camera_.target, camera_.upPoint, camera_.roll, width_, height_, camera_.viewAngle);
}

// The matrix lasts until the next SetCamera, or a SetViewSize while a view angle is set, since
// both rebuild it through camera_.Set.
void RScene::SetViewMatrix(const RMatrix& m) { camera_.view = m; }

void RScene::SetCamera(const RPoint3& eye, const RPoint3& target, const RPoint3& upPoint, LONG roll, int viewAngle) {
  camera_.Set(eye, target, upPoint, roll, width_, height_, viewAngle);
}

void RScene::GetCamera(RPoint3* eye, RPoint3* target, RPoint3* upPoint, LONG* roll, int* viewAngle,
                       RMatrix* view) const {
  if (eye) *eye = camera_.eye;
  if (target) *target = camera_.target;
  if (upPoint) *upPoint = camera_.upPoint;
  if (roll) *roll = camera_.roll;
  if (viewAngle) *viewAngle = camera_.viewAngle;
  if (view) *view = camera_.view;
}

// Duplicates are not looked for: a model added twice is drawn twice and needs two RemoveObject
// calls.
bool RScene::AddObject(RModel* model) {
  if (objectCount_ >= kMaxObjects) return false;
  objects_[std::size_t(objectCount_++)] = model;
  return true;
}

void RScene::RemoveObject(RModel* model) {
  RModel** end = objects_.data() + objectCount_;
  RModel** at = std::find(objects_.data(), end, model);
  if (at == end) return;
  std::copy(at + 1, end, at);
  objects_[std::size_t(--objectCount_)] = nullptr;
}

// Only the count drops. The old pointers stay in the array, so a reader of GetObjects must stop at
// GetObjectCount.
void RScene::RemoveAllObjects() { objectCount_ = 0; }

void RScene::SetLight(const RPoint3& lightPoint, LONG ambient) {
  if (raster_) raster_->SetLight(lightPoint, ambient);
}

void RScene::Clear(BYTE colour, int mode, const XRect* rect) {
  if (raster_) raster_->Clear(colour, mode == 1, rect);
}

// Sorting pairs lets DistanceFrom run once per model instead of on each comparison. The sorted
// order is written back, so the list seen through GetObjects changes, and the stable sort keeps
// models at equal distance in their present order from frame to frame. Null entries sort as
// distance 0 and are skipped.
void RScene::DrawObjects(const RDirtyRectList* dirty) {
  const RPoint3 eye = camera_.eye;
  std::array<std::pair<LONG, RModel*>, kMaxObjects> order;
  for (int i = 0; i < objectCount_; ++i) {
    RModel* m = objects_[std::size_t(i)];
    order[std::size_t(i)] = {m != nullptr ? m->DistanceFrom(eye) : 0, m};
  }
  std::stable_sort(order.begin(), order.begin() + objectCount_,
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (int i = 0; i < objectCount_; ++i) {
    objects_[std::size_t(i)] = order[std::size_t(i)].second;
    if (RModel* m = objects_[std::size_t(i)]) DrawModel(*m, dirty);
  }
}

void RScene::DrawModel(RModel& model, const RDirtyRectList* dirty) {
  RMesh* mesh = model.GetMesh();
  if (mesh != nullptr && raster_) mesh->Draw(*raster_, camera_, nullptr, dirty);
}

void RScene::DrawModelLit(RModel& model, const RDirtyRectList* dirty) {
  RMesh* mesh = model.GetMesh();
  if (mesh != nullptr && raster_) mesh->DrawLit(*raster_, camera_, nullptr, dirty);
}

LONG RScene::HitTest(LONG x, LONG y, RModel& model) {
  RMesh* mesh = model.GetMesh();
  return mesh != nullptr && raster_ ? mesh->HitTest(x, y, *raster_, camera_, nullptr) : -1;
}

void RScene::BlitScene(const RScene& other) { BlitImage(other.GetRows(), other.GetWidth(), other.GetHeight()); }

void RScene::BlitImage(const BYTE* const* sourceRows, LONG width, LONG height) {
  if (sourceRows == nullptr || width <= 0 || height <= 0) return;
  if (width == width_ && height == height_) {
    for (LONG y = 0; y < height_; ++y)
      if (rows_[std::size_t(y)] && sourceRows[y]) std::memcpy(rows_[std::size_t(y)], sourceRows[y], std::size_t(width));
    return;
  }
  // A 321 by 241 view takes a 160 by 120 picture: 160 columns doubled make 320, and DoubleRow
  // fills the last one.
  const bool doubles = width_ >> 1 == width && height_ >> 1 == height;
  if (!doubles) return;
  for (LONG y = 0; y < height_; ++y) {
    BYTE* out = rows_[std::size_t(y)];
    if (out == nullptr) continue;
    // An odd row repeats the finished row above, since both come from source row y >> 1. It is
    // doubled from the source only when the row above is null.
    if ((y & 1) == 1 && rows_[std::size_t(y - 1)] != nullptr) {
      std::memcpy(out, rows_[std::size_t(y - 1)], std::size_t(width_));
      continue;
    }
    // An odd height: the last row repeats the source's last row.
    const BYTE* in = sourceRows[std::min(y >> 1, height - 1)];
    if (in != nullptr) DoubleRow(out, in, width, width_);
  }
}

// With a 32-bit LONG the product fits only for degrees from -32768 to 32767.
void RScene::DrawPanoramaDegrees(int degrees, RMaterial& material) { DrawPanorama(LONG(degrees) * 65536, material); }

void RScene::DrawPanorama(LONG angle, RMaterial& material) {
  RTexture* texture = material.GetTexture();
  if (texture == nullptr) return;
  XLocker lock(*texture);
  const LONG tw = texture->GetWidth(), th = texture->GetHeight();
  if (tw <= 0 || th <= 0) return;
  angle = WrapAngle360(angle);
  if (angle < 0) angle += kFullTurn;
  // The product is 64-bit because width times angle outgrows 32 bits. At 90 degrees a 1024-wide
  // texture gives offset 256: columns 256 to 1023 land at x 0 to 767, and the next copy starts at
  // x 768.
  const LONG offset = LONG(std::int64_t(tw) * angle / kFullTurn);
  DrawMaterialTexture(material, 0, 0, offset, 0, tw, th);
  // The texture wraps round horizontally; a texture narrower than the buffer repeats.
  for (LONG x = tw - offset; x < width_; x += tw) DrawMaterialTexture(material, x, 0, 0, 0, tw, th);
}

void RScene::DrawTexture(RTexture& texture, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom) {
  if (raster_) raster_->DrawTexture(texture, x, y, left, top, right, bottom);
}

void RScene::DrawMaterialTexture(RMaterial& material, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom) {
  if (RTexture* t = material.GetTexture()) DrawTexture(*t, x, y, left, top, right, bottom);
}

// The loop goes on after a point fails, so every output is written; a count of 0 answers true.
bool RScene::ProjectPoints(XPoint* out, const RPoint3* in, int count) const {
  bool allInside = true;
  const std::int64_t half = std::int64_t(width_ >> 1) << 16, halfH = std::int64_t(height_ >> 1) << 16;
  for (int i = 0; i < count; ++i) {
    const RPoint3& p = in[i];
    // Testing z first keeps a zero divisor out of the divisions below. Points on the pyramid's
    // faces count as inside.
    if (p.z <= 0 || p.x > p.z || p.x < -p.z || p.y > p.z || p.y < -p.z) {
      out[i] = XPoint(0, 0);
      allInside = false;
      continue;
    }
    // The sum is 16.16, 0x8000 rounds it to the nearest pixel, and y is subtracted because screen
    // rows grow downward. In a 320 by 240 view x = y = z / 2 gives (240, 60), while x = z gives
    // column 320, one past the last.
    out[i] = XPoint(LONG((half + half * p.x / p.z + 0x8000) >> 16), LONG((halfH - halfH * p.y / p.z + 0x8000) >> 16));
  }
  return allInside;
}

DWORD* RScene::GetDepthBuffer() const { return raster_ ? raster_->GetDepthBuffer() : nullptr; }

void RScene::ClearDepth() {
  if (raster_) raster_->ClearDepth(nullptr);
}

// depthOn_ is kept apart from the raster buffer so that Rebuild can make the next one with the
// same setting.
void RScene::EnableDepthBuffer() {
  if (depthOn_) return;
  depthOn_ = true;
  if (raster_) raster_->EnableDepth();
}

void RScene::DisableDepthBuffer() {
  if (!depthOn_) return;
  if (raster_) raster_->DisableDepth();
  depthOn_ = false;
}

void RScene::SetShadingMode(int mode) {
  if (raster_) raster_->SetShadingMode(mode);
}

int RScene::GetShadingMode() const { return raster_ ? raster_->GetShadingMode() : kDefaultShadingMode; }
