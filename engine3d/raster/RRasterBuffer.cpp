/*
 * Owns the depth buffer and edge tables that go with a borrowed row table, and clears or copies
 * pixels straight through those rows. Drawing elsewhere reads the raster registers, which hold
 * copies and raw pointers taken by MakeCurrent. Changes to depth, light or shading mode therefore
 * reach the registers at the next MakeCurrent. The depth buffer mirrors the memory layout of the
 * pixels, including row padding and a negative pitch.
 */
#include "engine3d/raster/RRasterBuffer.h"

#include "engine3d/models/RTexture.h"

#include <algorithm>
#include <cstring>

// The sizes are clamped to 0 first because the depth size and edge capacity are computed from the
// clamped members. An edge table is indexed by row or by column, hence the larger of the two
// sizes.
RRasterBuffer::RRasterBuffer(BYTE* const* rows, LONG width, LONG height, std::ptrdiff_t pitch, bool depthOn)
    : width_(std::max<LONG>(width, 0)),
      height_(std::max<LONG>(height, 0)),
      pitch_(pitch),
      depthEntries_(std::size_t(height_) * std::size_t(pitch < 0 ? -pitch : pitch)),
      rows_(rows),
      edgeCapacity_(std::max<LONG>(std::max(width_, height_), 1)) {
  for (auto& table : edges_) table = std::make_unique<REdgeEntry[]>(std::size_t(edgeCapacity_));
  if (depthOn) EnableDepth();
}

RRasterBuffer::~RRasterBuffer() = default;

void RRasterBuffer::EnableDepth() {
  if (!depth_) depth_.reset(new DWORD[std::max<std::size_t>(depthEntries_, 1)]);
}

// If this buffer is current, MakeCurrent has to follow before the next draw, because the registers
// keep the old pointer.
void RRasterBuffer::DisableDepth() { depth_.reset(); }

bool RRasterBuffer::ClampInclusive(const XRect* rect, LONG& l, LONG& t, LONG& r, LONG& b) const {
  // An empty buffer must leave here, since the clamps below would get an upper bound of -1 under a
  // lower bound of 0.
  if (width_ <= 0 || height_ <= 0) return false;
  if (rect == nullptr) {
    l = 0, t = 0, r = width_ - 1, b = height_ - 1;
    return true;
  }
  l = std::clamp<LONG>(rect->left, 0, width_ - 1);
  r = std::clamp<LONG>(rect->right, 0, width_ - 1);
  t = std::clamp<LONG>(rect->top, 0, height_ - 1);
  b = std::clamp<LONG>(rect->bottom, 0, height_ - 1);
  return l <= r && t <= b;
}

std::size_t RRasterBuffer::DepthIndex(LONG x, LONG y) const {
  const std::size_t stride = std::size_t(pitch_ < 0 ? -pitch_ : pitch_);
  // With a negative pitch row 0 has the highest address: in a buffer 200 high, y = 0 maps to depth
  // row 199.
  const LONG row = pitch_ < 0 ? height_ - 1 - y : y;
  return std::size_t(row) * stride + std::size_t(x);
}

void RRasterBuffer::Clear(BYTE colour, bool fill, const XRect* rect) {
  LONG l, t, r, b;
  if (fill && rows_ != nullptr && ClampInclusive(rect, l, t, r, b)) {
    for (LONG y = t; y <= b; ++y)
      if (BYTE* row = rows_[y]) std::memset(row + l, colour, std::size_t(r - l + 1));
  }
  // Runs even when fill is false, so a caller can reset depth and keep the pixels.
  if (IsDepthOn()) ClearDepth(rect);
}

void RRasterBuffer::ClearDepth(const XRect* rect) {
  if (!depth_) return;
  if (rect == nullptr) {
    // Also covers the padding entries between width and |pitch|, which the rectangle path does not
    // reach.
    std::fill_n(depth_.get(), depthEntries_, kFarthest);
    return;
  }
  LONG l, t, r, b;
  if (!ClampInclusive(rect, l, t, r, b)) return;
  for (LONG y = t; y <= b; ++y) std::fill_n(depth_.get() + DepthIndex(l, y), std::size_t(r - l + 1), kFarthest);
}

void RRasterBuffer::MakeCurrent() {
  RRasterRegisters& reg = CurrentRaster();
  reg.SetViewSize(width_, height_);
  reg.pitch = pitch_;
  reg.rows = rows_;
  reg.lowestRow = rows_ != nullptr && height_ > 0 ? rows_[pitch_ < 0 ? height_ - 1 : 0] : nullptr;
  reg.depth = depth_.get();
  reg.edges[0] = edges_[0].get();
  reg.edges[1] = edges_[1].get();
  reg.edgeCapacity = edgeCapacity_;
  reg.ambient = ambient_;
  reg.light = light_;
  reg.shadingMode = shadingMode_;
  reg.buffer = this;
  // An empty material makes the next material setup run in full; camera and clipping are left as
  // they were.
  reg.material = RMaterialRegisters{};
}

LONG RRasterBuffer::SetLight(const RPoint3& lightPoint, LONG ambient) {
  light_ = lightPoint;
  ambient_ = std::clamp<LONG>(ambient, -0x10000, 0x10000);
  return ambient_;
}

void RRasterBuffer::DrawTexture(RTexture& texture, LONG x, LONG y, LONG left, LONG top, LONG right, LONG bottom) {
  XLocker lock(texture);
  const BYTE* pixels = texture.GetPixels();
  if (pixels == nullptr || rows_ == nullptr) return;
  // The part cut off on the left is skipped in the source too: x = -5 with left = 10 becomes x = 0
  // with left = 15.
  if (x < 0) left -= x, x = 0;
  if (y < 0) top -= y, y = 0;
  left = std::max<LONG>(left, 0);
  top = std::max<LONG>(top, 0);
  right = std::min(right, texture.GetWidth());
  bottom = std::min(bottom, texture.GetHeight());
  if (right - left < 0 || bottom - top < 0 || x >= width_ || y >= height_) return;
  // The smaller of the source extent and the room left: 100 texels at x = 300 in a buffer 320 wide
  // copy 20.
  const LONG columns = std::min(right - left, width_ - x);
  const LONG lines = std::min(bottom - top, height_ - y);
  if (columns <= 0 || lines <= 0) return;
  const std::vector<LONG>& sourceRows = texture.GetRowTable();
  const bool keyed = pixels[0] == 0;
  for (LONG j = 0; j < lines; ++j) {
    BYTE* out = rows_[y + j];
    if (out == nullptr) continue;
    out += x;
    // The row table supplies the offset, so the copy does not depend on how the texture's rows are
    // ordered in memory.
    const BYTE* in = pixels + sourceRows[std::size_t(top + j)] + left;
    if (!keyed) {
      std::memcpy(out, in, std::size_t(columns));
      continue;
    }
    for (LONG i = 0; i < columns; ++i)
      if (const BYTE t = in[i]) out[i] = t;
  }
}
