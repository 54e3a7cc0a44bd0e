// What the models, the materials, the ".r3d" files and the renderer know of a texture: a named,
// lockable 8-bit picture of a size, whose pixels and row table are valid only while it is
// locked, with frames for the kinds that have them. Where the pixels come from is the maker's
// business: the texture library's pixel-map textures (RPixelMapTexture.h) load them from the
// resources and keep them on the purge list; a tool's texture may have a size and no pixels.
// Textures are owned by whoever made them (a material, a model list, an animation, a texture
// set).
#pragma once
#include "engine3d/models/RNamedObj.h"
#include "framework/core/XLockable.h"
#include "platform/base/WinTypes.h"

#include <vector>

class RTexture : public RNamedObj, public virtual XLockable {
 public:
  // Frames, for textures that have them: back to the first; on to the next (true when that
  // wrapped round); where the next frame is.
  virtual void Rewind() {}
  virtual bool NextFrame() { return true; }
  virtual void SeekFrame(int) {}
  virtual int GetFrameCount() const { return 1; }
  // The number of the frame NextFrame shows next.
  virtual int GetFrame() const { return 1; }

  LONG GetImageId() const { return imageId_; }
  LONG GetWidth() const { return width_; }
  LONG GetHeight() const { return height_; }
  // The signed distance from one row to the next (rows may run up in memory).
  LONG GetPitch() const { return pitch_; }
  // Row i at i * pitch from the first pixel; empty while unloaded.
  const std::vector<LONG>& GetRowTable() const { return rowTable_; }
  // The first pixel while locked; null otherwise.
  virtual BYTE* GetPixels() const = 0;

 protected:
  LONG imageId_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
  LONG pitch_ = 0;
  std::vector<LONG> rowTable_;
};
