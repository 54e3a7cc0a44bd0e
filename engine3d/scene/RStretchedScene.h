// A scene that can draw at half size: it holds an inner scene of half the width and height (each
// halved downward), which mirrors its camera, objects, light, depth flag and shading mode at all
// times. While stretching is on every drawing goes to the inner scene, and PresentStretched
// doubles the result into this scene's buffer, which quarters the pixels the rasteriser fills.
// Any view size works: an odd last column or row repeats the one before it.
#pragma once
#include "engine3d/scene/RScene.h"

#include <memory>

class RStretchedScene : public RScene {
 public:
  RStretchedScene(LONG width, LONG height, bool depthOn);
  ~RStretchedScene() override;

  void SetViewSize(LONG width, LONG height) override;
  void SetViewMatrix(const RMatrix& m) override;
  void SetCamera(const RPoint3& eye, const RPoint3& target, const RPoint3& upPoint, LONG roll, int viewAngle) override;
  // Both lists change; answers the inner scene's result.
  bool AddObject(RModel* model) override;
  void RemoveObject(RModel* model) override;
  void RemoveAllObjects() override;
  void SetLight(const RPoint3& lightPoint, LONG ambient) override;
  // While stretching a rectangle keeps its left and top and gets half its width and height.
  void Clear(BYTE colour, int mode, const XRect* rect) override;
  void DrawObjects(const RDirtyRectList* dirty) override;
  void DrawModel(RModel& model, const RDirtyRectList* dirty) override;
  void DrawModelLit(RModel& model, const RDirtyRectList* dirty) override;
  // While stretching the point is halved and the inner scene tests it.
  LONG HitTest(LONG x, LONG y, RModel& model) override;
  void DrawPanorama(LONG angle, RMaterial& material) override;
  void DrawTexture(RTexture& texture, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom) override;
  void DrawMaterialTexture(RMaterial& material, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom) override;
  void ClearDepth() override;
  void EnableDepthBuffer() override;
  void DisableDepthBuffer() override;
  void SetShadingMode(int mode) override;

  void EnableStretch() { stretching_ = true; }
  void DisableStretch() { stretching_ = false; }
  bool IsStretching() const { return stretching_; }
  // While stretching, doubles the inner picture into this scene's buffer; otherwise nothing.
  void PresentStretched();

  RScene& GetInnerScene() const { return *inner_; }

 private:
  static LONG Half(LONG size) { return size > 1 ? size >> 1 : 1; }

  std::unique_ptr<RScene> inner_;
  bool stretching_ = false;
};
