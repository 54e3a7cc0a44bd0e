// The rasteriser's one set of registers: what the projection, the lighting and the polygon
// fillers read of the raster buffer being drawn into. A raster buffer makes itself current by
// copying its values here; everything runs on the user-interface thread.
#pragma once
#include "engine3d/RPoint.h"
#include "platform/base/WinTypes.h"

#include <cstddef>

struct RRasterRegisters {
  LONG width = 0;        // pixels
  LONG height = 0;       // pixels
  std::ptrdiff_t pitch = 0;
  LONG halfWidth = 0;    // 16.16: (width >> 1) << 16, the projection's x scale and centre
  LONG halfHeight = 0;   // 16.16: (height >> 1) << 16, its y scale and centre
  BYTE* const* rows = nullptr;
  LONG ambient = 0;      // 16.16, -1.0..1.0
  RPoint3 light{0, 0, -10000 * 0x10000};

  // Width, height and the projection's halves from them.
  void SetViewSize(LONG w, LONG h) {
    width = w;
    height = h;
    halfWidth = (w >> 1) << 16;
    halfHeight = (h >> 1) << 16;
  }
};

RRasterRegisters& CurrentRaster();
