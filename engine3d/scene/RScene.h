// The object every 3-D screen draws through: an 8-bit back buffer of the view size (locked for
// the scene's life) with its row table, the raster buffer that fills polygons into it, a camera
// and up to 100 models (not owned). Its owner sets the camera and the objects, clears, draws and
// copies the back buffer to the screen through its own pane.
//
// Every draw first makes the scene's raster buffer current (the rasteriser has one set of
// registers); everything runs on the user-interface thread.
#pragma once
#include "engine3d/maths/RCamera.h"
#include "engine3d/maths/RPoint.h"
#include "engine3d/raster/RRasterBuffer.h"
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "platform/base/Exceptions.h"
#include "platform/base/WinTypes.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class RDirtyRectList;
class RMaterial;
class RModel;
class RTexture;
class XPixelMap;

// A view size the scene cannot make (not at least 1 by 1).
class RSceneSizeError : public CException {
 public:
  RSceneSizeError(LONG width, LONG height);
  std::string GetErrorMessage() const override { return text_; }

 private:
  std::string text_;
};

class RScene {
 public:
  static constexpr int kMaxObjects = 100;
  static constexpr int kDefaultShadingMode = 3;

  // A scene of the size (each at least 1; else RSceneSizeError), with or without a depth buffer.
  RScene(LONG width, LONG height, bool depthOn);
  RScene(const RScene&) = delete;
  RScene& operator=(const RScene&) = delete;
  virtual ~RScene();

  // Remakes the buffers at the new size (shading mode kept; the old picture is lost).
  virtual void SetViewSize(LONG width, LONG height);
  // Copies the matrix over the camera's view matrix as it is.
  virtual void SetViewMatrix(const RMatrix& m);
  // RCamera::Set with the view size: the view matrix is rebuilt.
  virtual void SetCamera(const RPoint3& eye, const RPoint3& target, const RPoint3& upPoint, LONG roll, int viewAngle);
  // Each value whose pointer is not null; the angle is the clamped one.
  virtual void GetCamera(RPoint3* eye, RPoint3* target, RPoint3* upPoint, LONG* roll, int* viewAngle,
                         RMatrix* view) const;
  // Appends the model while fewer than 100 are held (true); false, the list unchanged, when full.
  virtual bool AddObject(RModel* model);
  // Removes the first entry of the model; nothing when it is not held.
  virtual void RemoveObject(RModel* model);
  virtual void RemoveAllObjects();
  // The light point and the ambient level (clamped to -1.0..1.0) of the lit road.
  virtual void SetLight(const RPoint3& lightPoint, LONG ambient);
  // With mode 1, fills the rectangle (right and bottom INCLUDED, see RRasterBuffer::Clear) or
  // the whole buffer with the colour; then, in every mode, resets the depth buffer there.
  virtual void Clear(BYTE colour, int mode, const XRect* rect);
  // The models from the farthest to the nearest (by the distance of their translation from the
  // eye), each by the painter's road; only where the dirty list (when given) asks.
  virtual void DrawObjects(const RDirtyRectList* dirty);
  // One model by the painter's road, with no parent transform.
  virtual void DrawModel(RModel& model, const RDirtyRectList* dirty);
  // One model by the lit road (RMesh::DrawLit), with no parent transform: needs the depth
  // buffer on and cleared (Clear) and the light set.
  virtual void DrawModelLit(RModel& model, const RDirtyRectList* dirty);
  // The id of the model's polygon under the screen point (RMesh::HitTest), or -1.
  virtual LONG HitTest(LONG x, LONG y, RModel& model);
  // BlitImage of the other scene's buffer.
  virtual void BlitScene(const RScene& other);
  // Copies a picture of the view size row by row, or doubles one of half the size (each
  // dimension halved downward: an odd last column or row repeats the one before it). Rows are
  // taken through both row tables, so any pitch of either side works. Other sizes: nothing.
  virtual void BlitImage(const BYTE* const* sourceRows, LONG width, LONG height);
  // DrawPanorama at whole degrees.
  virtual void DrawPanoramaDegrees(int degrees, RMaterial& material);
  // The material's texture from row 0, turned with the angle (16.16 degrees): the texel column
  // width * angle / 360 at the left edge, wrapping round horizontally across the whole buffer.
  virtual void DrawPanorama(LONG angle, RMaterial& material);
  // Copies the texture's texels [left, right) x [top, bottom) to (x, y) (RRasterBuffer::DrawTexture).
  virtual void DrawTexture(RTexture& texture, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom);
  virtual void DrawMaterialTexture(RMaterial& material, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom);
  virtual XPixelMap* GetPixelMap() const { return pixelMap_.get(); }
  virtual BYTE* const* GetRows() const { return rows_.data(); }
  virtual LONG GetWidth() const { return width_; }
  virtual LONG GetHeight() const { return height_; }
  virtual std::ptrdiff_t GetPitch() const { return pitch_; }
  // Camera-space points onto the screen: a point outside the 90-degree view pyramid (or with
  // z not above 0) gives (0, 0) and makes the answer false.
  virtual bool ProjectPoints(XPoint* out, const RPoint3* in, int count) const;
  virtual DWORD* GetDepthBuffer() const;
  virtual void ClearDepth();
  virtual void EnableDepthBuffer();
  virtual void DisableDepthBuffer();
  virtual bool IsDepthBufferOn() const { return depthOn_; }
  // Bit 0 textures on, bit 1 smooth shading (the lit road).
  virtual void SetShadingMode(int mode);
  virtual int GetShadingMode() const;
  virtual RModel* const* GetObjects() const { return objects_.data(); }
  virtual int GetObjectCount() const { return objectCount_; }

  RRasterBuffer& GetRasterBuffer() const { return *raster_; }
  const RCamera& GetCameraRecord() const { return camera_; }

 protected:
  // Frees the buffers and makes them at the stored size, keeping the shading mode.
  void Rebuild();
  static void CheckSize(LONG width, LONG height);

  LONG width_;
  LONG height_;
  std::ptrdiff_t pitch_ = 0;
  bool depthOn_;
  RCamera camera_{};

 private:
  std::unique_ptr<XPixelMap> pixelMap_;
  std::vector<BYTE*> rows_;
  std::unique_ptr<RRasterBuffer> raster_;
  std::array<RModel*, kMaxObjects> objects_{};
  int objectCount_ = 0;
};
