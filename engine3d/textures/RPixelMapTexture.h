// Textures over a pixel map of the framework: the picture of an image resource, or a blank one
// that a derived class draws into. Locking a texture makes its pixels present; its pixel map
// and row table are valid only while locked. A texture stands on the purge list but is never
// chosen when memory is purged: it is freed only by FreePixels, a change of picture or its
// destruction.
#pragma once
#include "engine3d/models/RTexture.h"
#include "framework/core/XPoint.h"
#include "framework/core/XPurgeable.h"
#include "platform/base/WinTypes.h"

#include <memory>

class RScene;
class XPixelMap;

class RPixelMapTexture : public RTexture, public XPurgeable {
 public:
  RPixelMapTexture();
  ~RPixelMapTexture() override;

  // The picture of the id (a resource id for the still and animated kinds); true when pixels
  // exist afterwards.
  virtual bool Load(LONG id) = 0;
  // The whole picture into the scene's back buffer at the point (RScene::DrawTexture).
  virtual void DrawAt(RScene& scene, XPoint point);
  // Unlocks the pixel map if it is locked and deletes it with the row table.
  virtual void FreePixels();
  // Makes the pixels again after they were freed.
  virtual void Reload() = 0;

  // The purge list's side: loading reloads what was freed; textures are never purged for memory.
  void Load() override;
  void Purge() override;
  bool MayPurge() const override { return false; }
  LONG PurgeableSize() const override { return 0; }

  XPixelMap* GetPixelMap() const { return pixelMap_.get(); }
  BYTE* GetPixels() const override;

 protected:
  void OnFirstLock() override;
  void OnLastUnlock() override;
  // The picture of a non-zero image id (width and height then become its size), or a blank
  // picture of width by height for id 0 (none when either is 0 or less); then the row table.
  void CreatePixels(LONG width, LONG height, LONG imageId);

  std::unique_ptr<XPixelMap> pixelMap_;
};
