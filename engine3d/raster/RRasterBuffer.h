// The drawing surface of a scene: the back buffer reached through its row table, and the
// rasteriser's scratch memory (the chunk stack for camera-space vertices, two edge tables, the
// optional depth buffer) with the lighting values of the lit road. MakeCurrent copies all of it
// into the rasteriser registers (CurrentRaster()), which every draw reads.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "engine3d/raster/RChunkStack.h"
#include "engine3d/raster/RRasterRegisters.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <memory>

class RTexture;

class RRasterBuffer {
 public:
  static constexpr DWORD kFarthest = 0xFFFFFFFF;

  // Over the row table (not owned; one pointer a row) of a width by height 8-bit buffer whose
  // rows lie pitch bytes apart. Allocates the edge tables and, with depth on, the depth buffer
  // (neither initialised). Out of memory: CMemoryException.
  RRasterBuffer(BYTE* const* rows, LONG width, LONG height, std::ptrdiff_t pitch, bool depthOn);
  RRasterBuffer(const RRasterBuffer&) = delete;
  RRasterBuffer& operator=(const RRasterBuffer&) = delete;
  ~RRasterBuffer();

  // Depth buffering on (the buffer allocated, contents undefined until the next clear) or off.
  void EnableDepth();
  void DisableDepth();
  bool IsDepthOn() const { return depth_ != nullptr; }
  DWORD* GetDepthBuffer() const { return depth_.get(); }
  std::size_t GetDepthEntryCount() const { return depthEntries_; }

  // With fill, writes the colour into the rectangle, whose four sides are each clamped into the
  // buffer and whose right and bottom are INCLUDED: (l, t, r, b) fills columns l..r of rows
  // t..b; without a rectangle, every pixel. Then, with depth on, ClearDepth of the same area.
  void Clear(BYTE colour, bool fill, const XRect* rect);
  // Sets the depth entries of the clamped, inclusive rectangle (all without one) to farthest.
  void ClearDepth(const XRect* rect);

  // Copies size, rows, depth buffer, edge tables, lighting and shading mode into the rasteriser
  // registers and forgets the current material.
  void MakeCurrent();
  // Light point and ambient; the ambient is clamped to -1.0..1.0 and answered.
  LONG SetLight(const RPoint3& lightPoint, LONG ambient);
  LONG GetAmbient() const { return ambient_; }
  const RPoint3& GetLightPoint() const { return light_; }
  void SetShadingMode(int mode) { shadingMode_ = mode; }
  int GetShadingMode() const { return shadingMode_; }

  // Copies the texels [left, right) x [top, bottom) of the texture to (x, y), clipped by the
  // buffer; a texture whose top-left texel is 0 is copied with every 0 texel left out.
  void DrawTexture(RTexture& texture, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom);

  RChunkStack& GetChunkStack() { return chunks_; }
  LONG GetWidth() const { return width_; }
  LONG GetHeight() const { return height_; }
  std::ptrdiff_t GetPitch() const { return pitch_; }
  BYTE* const* GetRows() const { return rows_; }
  REdgeEntry* GetEdgeTable(int i) const { return edges_[i & 1].get(); }
  LONG GetEdgeCapacity() const { return edgeCapacity_; }

 private:
  // The clamped, inclusive rectangle as [l, r] x [t, b]; false when nothing is left.
  bool ClampInclusive(const XRect* rect, LONG& l, LONG& t, LONG& r, LONG& b) const;
  // The depth entry of pixel (x, y): entries lie like the buffer's bytes, |pitch| a row.
  std::size_t DepthIndex(LONG x, LONG y) const;

  LONG width_;
  LONG height_;
  std::ptrdiff_t pitch_;
  std::size_t depthEntries_;
  BYTE* const* rows_;
  RChunkStack chunks_;
  std::unique_ptr<DWORD[]> depth_;
  std::unique_ptr<REdgeEntry[]> edges_[2];
  LONG edgeCapacity_;
  LONG ambient_ = 0;
  RPoint3 light_{0, 0, -10000 * 0x10000};
  int shadingMode_ = 3;
};
