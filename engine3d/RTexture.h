// Textures: named, lockable 8-bit pictures that the span fillers sample and scenes blit. Locking
// a texture makes its pixels present; its pixel map and row table are valid only while locked.
// A texture is never chosen when memory is purged: it is freed only by FreePixels, a change of
// picture or its destruction. Textures are owned by whoever made them (a material, a model
// list, an animation, a texture set).
#pragma once
#include "engine3d/RNamedObj.h"
#include "framework/core/XPoint.h"
#include "framework/core/XPurgeable.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class RScene;
class XPixelMap;

class RTexture : public RNamedObj, public XPurgeable {
 public:
  RTexture();
  ~RTexture() override;

  // The picture of the id (a resource id for the still and animated kinds); true when pixels
  // exist afterwards.
  virtual bool Load(LONG id) = 0;
  // Frames, for textures that have them: back to the first; on to the next (true when that
  // wrapped round); where the next frame is.
  virtual void Rewind() {}
  virtual bool NextFrame() { return true; }
  virtual void SeekFrame(int) {}
  virtual int GetFrameCount() const { return 1; }
  // The number of the frame NextFrame shows next.
  virtual int GetFrame() const { return 1; }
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

  LONG GetImageId() const { return imageId_; }
  LONG GetWidth() const { return width_; }
  LONG GetHeight() const { return height_; }
  // The signed distance from one row to the next (rows may run up in memory).
  LONG GetPitch() const { return pitch_; }
  // Row i at i * pitch from the first pixel; empty while unloaded.
  const std::vector<LONG>& GetRowTable() const { return rowTable_; }
  XPixelMap* GetPixelMap() const { return pixelMap_.get(); }
  // The first pixel while locked; null otherwise.
  BYTE* GetPixels() const;

 protected:
  void OnFirstLock() override;
  void OnLastUnlock() override;
  // The picture of a non-zero image id (width and height then become its size), or a blank
  // picture of width by height for id 0 (none when either is 0 or less); then the row table.
  void CreatePixels(LONG width, LONG height, LONG imageId);

  LONG imageId_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
  LONG pitch_ = 0;
  std::vector<LONG> rowTable_;
  std::unique_ptr<XPixelMap> pixelMap_;
};

// A still picture from an image resource (PCX and the other image kinds).
class RPcxTexture : public RTexture {
 public:
  using RTexture::Load;
  // Another id first frees the picture held.
  bool Load(LONG id) override;
  void Reload() override;
};
