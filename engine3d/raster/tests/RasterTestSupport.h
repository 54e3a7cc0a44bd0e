// What the rasteriser's tests share: a back buffer of any size and pitch (rows running up or
// down in memory) with its raster buffer, the registers put back after each test, painted
// textures and the sample palette.
#pragma once
#include "engine3d/demokit/PaintedTexture.h"
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/raster/RRasterBuffer.h"
#include "engine3d/raster/RRasterRegisters.h"
#include "platform/testing/PngRead.h"

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace e3dtest {

inline LONG F(double v) { return FixedFromDouble(v); }

// Puts the rasteriser registers back as they were.
class RasterScope {
 public:
  RasterScope() : saved_(CurrentRaster()) {}
  ~RasterScope() { CurrentRaster() = saved_; }
  RasterScope(const RasterScope&) = delete;
  RasterScope& operator=(const RasterScope&) = delete;

 private:
  RRasterRegisters saved_;
};

// A width by height 8-bit buffer whose rows lie |pitch| >= width bytes apart, upward in memory
// when upward is set, with a guard band around it that no drawing may touch.
class TestBuffer {
 public:
  static constexpr std::size_t kGuard = 64;
  static constexpr BYTE kGuardByte = 0xA5;

  TestBuffer(LONG width, LONG height, LONG pad = 0, bool upward = false, bool depth = false)
      : width_(width), height_(height), stride_(width + pad),
        memory_(std::size_t(stride_) * std::size_t(height) + 2 * kGuard, kGuardByte),
        rows_(std::size_t(height)) {
    for (LONG y = 0; y < height; ++y) {
      const LONG line = upward ? height - 1 - y : y;
      rows_[std::size_t(y)] = memory_.data() + kGuard + std::size_t(line) * std::size_t(stride_);
      std::memset(rows_[std::size_t(y)], 0, std::size_t(width));
    }
    raster_ = std::make_unique<RRasterBuffer>(rows_.data(), width, height, upward ? -stride_ : stride_, depth);
  }

  RRasterBuffer& Raster() { return *raster_; }
  BYTE* const* Rows() const { return rows_.data(); }
  BYTE At(LONG x, LONG y) const { return rows_[std::size_t(y)][x]; }
  void Fill(BYTE v) {
    for (BYTE* row : rows_) std::memset(row, v, std::size_t(width_));
  }
  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  // Bytes outside the pixels (the guard bands and any row padding) that changed.
  int Trespasses() const {
    std::vector<bool> pixel(memory_.size(), false);
    for (BYTE* row : rows_)
      for (LONG x = 0; x < width_; ++x) pixel[std::size_t(row + x - memory_.data())] = true;
    int n = 0;
    for (std::size_t i = 0; i < memory_.size(); ++i)
      if (!pixel[i] && memory_[i] != kGuardByte) ++n;
    return n;
  }
  int Count(BYTE v) const {
    int n = 0;
    for (LONG y = 0; y < height_; ++y)
      for (LONG x = 0; x < width_; ++x) n += At(x, y) == v ? 1 : 0;
    return n;
  }

 private:
  LONG width_, height_, stride_;
  std::vector<BYTE> memory_;
  std::vector<BYTE*> rows_;
  std::unique_ptr<RRasterBuffer> raster_;
};

inline std::unique_ptr<RPaintedTexture> Painted(LONG w, LONG h, RPaintedTexture::Painter p, const char* name = "t") {
  return std::make_unique<RPaintedTexture>(name, w, h, std::move(p));
}

// Texel values that tell every texel of a texture up to 256 x 256 apart in both directions:
// 1 + (x * 7 + y * 13) mod 251, never 0.
inline BYTE Distinct(LONG x, LONG y) { return BYTE(1 + (x * 7 + y * 13) % 251); }

// The sample palette's 256 colours as R, G, B (data/Sample/art/palette.png: pixel i is entry i).
inline std::array<BYTE, 768> SamplePalette() {
  const platform::testing::RgbImage swatch =
      platform::testing::ReadPng(NEBRIX_SOURCE_DIR "/data/Sample/art/palette.png");
  if (!swatch.ok || swatch.width != 16 || swatch.height != 16) throw std::runtime_error("no sample palette");
  std::array<BYTE, 768> rgb{};
  for (int i = 0; i < 256; ++i) std::memcpy(&rgb[std::size_t(i) * 3], swatch.At(i % 16, i / 16), 3);
  return rgb;
}

}  // namespace e3dtest
