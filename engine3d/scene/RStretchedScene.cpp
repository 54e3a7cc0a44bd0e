/*
 * Keeps a full-size scene and a smaller inner one in step and picks which of them draws. Calls
 * that set state (camera, light, object list, depth, shading mode) go to both whether or not
 * stretching is on, so the switch can be flipped with no state to copy over. Calls that draw,
 * clear or hit-test go to just one, chosen by stretching_. A stretched frame is drawn first and
 * then brought over by PresentStretched; until that call this scene's own buffer keeps its earlier
 * picture.
 */
#include "engine3d/scene/RStretchedScene.h"

RStretchedScene::RStretchedScene(LONG width, LONG height, bool depthOn)
    : RScene(width, height, depthOn), inner_(std::make_unique<RScene>(Half(width), Half(height), depthOn)) {}

RStretchedScene::~RStretchedScene() = default;

void RStretchedScene::SetViewSize(LONG width, LONG height) {
  // Checked up front because Half turns a size below 1 into 1, and the old inner scene is dropped
  // before the base class makes its own check.
  CheckSize(width, height);
  const int mode = inner_->GetShadingMode();
  inner_.reset();
  inner_ = std::make_unique<RScene>(Half(width), Half(height), IsDepthBufferOn());
  RScene::SetViewSize(width, height);
  // The new inner scene takes over what the old one mirrored.
  for (int i = 0; i < GetObjectCount(); ++i) inner_->AddObject(GetObjects()[i]);
  // Taken only after the base resize, which replaces the raster buffer and puts the light back on
  // the new one.
  const RRasterBuffer& raster = GetRasterBuffer();
  inner_->SetLight(raster.GetLightPoint(), raster.GetAmbient());
  if (camera_.viewAngle != 0)
    inner_->SetCamera(camera_.eye, camera_.target, camera_.upPoint, camera_.roll, camera_.viewAngle);
  // The new inner scene starts in the default mode, so the saved one is set on both.
  SetShadingMode(mode);
}

void RStretchedScene::SetViewMatrix(const RMatrix& m) {
  RScene::SetViewMatrix(m);
  inner_->SetViewMatrix(m);
}

void RStretchedScene::SetCamera(const RPoint3& eye, const RPoint3& target, const RPoint3& upPoint, LONG roll,
                                int viewAngle) {
  RScene::SetCamera(eye, target, upPoint, roll, viewAngle);
  // Each scene passes its own size to the camera, so the inner view matrix is scaled for the
  // half-size buffer.
  inner_->SetCamera(eye, target, upPoint, roll, viewAngle);
}

bool RStretchedScene::AddObject(RModel* model) {
  RScene::AddObject(model);
  return inner_->AddObject(model);
}

void RStretchedScene::RemoveObject(RModel* model) {
  RScene::RemoveObject(model);
  inner_->RemoveObject(model);
}

void RStretchedScene::RemoveAllObjects() {
  RScene::RemoveAllObjects();
  inner_->RemoveAllObjects();
}

void RStretchedScene::SetLight(const RPoint3& lightPoint, LONG ambient) {
  RScene::SetLight(lightPoint, ambient);
  inner_->SetLight(lightPoint, ambient);
}

void RStretchedScene::Clear(BYTE colour, int mode, const XRect* rect) {
  if (!stretching_) return RScene::Clear(colour, mode, rect);
  if (rect == nullptr) return inner_->Clear(colour, mode, nullptr);
  const XRect half(rect->left, rect->top, rect->left + rect->Width() / 2, rect->top + rect->Height() / 2);
  inner_->Clear(colour, mode, &half);
}

// While stretching, the distance sort reorders the inner list alone, so the two lists can hold the
// same models in different orders. RemoveObject searches each list by pointer and does not depend
// on matching positions.
void RStretchedScene::DrawObjects(const RDirtyRectList* dirty) {
  if (stretching_) return inner_->DrawObjects(dirty);
  RScene::DrawObjects(dirty);
}

void RStretchedScene::DrawModel(RModel& model, const RDirtyRectList* dirty) {
  if (stretching_) return inner_->DrawModel(model, dirty);
  RScene::DrawModel(model, dirty);
}

void RStretchedScene::DrawModelLit(RModel& model, const RDirtyRectList* dirty) {
  if (stretching_) return inner_->DrawModelLit(model, dirty);
  RScene::DrawModelLit(model, dirty);
}

LONG RStretchedScene::HitTest(LONG x, LONG y, RModel& model) {
  // Screen columns 2k and 2k + 1 both show inner column k, so (201, 100) is tested at (100, 50).
  if (stretching_) return inner_->HitTest(x / 2, y / 2, model);
  return RScene::HitTest(x, y, model);
}

void RStretchedScene::DrawPanorama(LONG angle, RMaterial& material) {
  if (stretching_) return inner_->DrawPanorama(angle, material);
  RScene::DrawPanorama(angle, material);
}

// Position and texel range pass through unscaled: while stretching, x = 40 is an inner column and
// shows at column 80 once doubled.
void RStretchedScene::DrawTexture(RTexture& texture, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom) {
  if (stretching_) return inner_->DrawTexture(texture, x, y, left, top, right, bottom);
  RScene::DrawTexture(texture, x, y, left, top, right, bottom);
}

void RStretchedScene::DrawMaterialTexture(RMaterial& material, LONG x, LONG y, LONG left, LONG top, LONG right,
                                          LONG bottom) {
  if (stretching_) return inner_->DrawMaterialTexture(material, x, y, left, top, right, bottom);
  RScene::DrawMaterialTexture(material, x, y, left, top, right, bottom);
}

void RStretchedScene::ClearDepth() {
  if (stretching_) return inner_->ClearDepth();
  RScene::ClearDepth();
}

void RStretchedScene::EnableDepthBuffer() {
  inner_->EnableDepthBuffer();
  RScene::EnableDepthBuffer();
}

void RStretchedScene::DisableDepthBuffer() {
  inner_->DisableDepthBuffer();
  RScene::DisableDepthBuffer();
}

void RStretchedScene::SetShadingMode(int mode) {
  inner_->SetShadingMode(mode);
  RScene::SetShadingMode(mode);
}

void RStretchedScene::PresentStretched() {
  if (stretching_) BlitScene(*inner_);
}
