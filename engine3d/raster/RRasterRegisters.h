// The rasteriser's one set of registers: what the projection, the lighting, the mesh walk and the
// polygon fillers read of the raster buffer being drawn into, and the material the fillers are
// set up for. A raster buffer makes itself current by copying its values here (which forgets
// the current material); everything runs on the user-interface thread and nothing here is
// reentrant: a render hook must not draw.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>

class RMaterial;
class RRasterBuffer;
struct RCamera;
struct RScreenVertex;

// One row (or, for the column filler, one column) of an edge table: x in 16.16 and the values
// the filler carries along the edge.
struct REdgeEntry {
  LONG x = 0;
  LONG spare = 0;
  LONG u = 0;  // u * 2^23 / z (texture fillers)
  LONG v = 0;  // v * 2^23 / z
  LONG w = 0;  // 2^45 / z
  LONG z = 0;  // depth (lit road)
  LONG i = 0;  // intensity (lit road)
  LONG pad = 0;
};
static_assert(sizeof(REdgeEntry) == 32, "an edge-table record is 32 bytes");

// What the span routines read of the current material and its texture; set up once per
// material change, so that no span tests anything that is constant for the polygon.
struct RMaterialRegisters {
  const RMaterial* material = nullptr;  // the material set up last; null: none
  const BYTE* pixels = nullptr;         // the texture's first pixel, null without a texture
  LONG colour = 0;                      // the material's colour index
  bool translucent = false;             // transparency level 7 or more
  bool texelZeroTransparent = false;    // texel 0 is see-through
  bool wrappable = false;               // power-of-two sizes with rows one after another
  bool rowsUpward = false;              // the rows run up in memory: wrapped rows count from the last
  const BYTE* wrapBase = nullptr;       // the texel of wrapped index 0: the lowest-addressed row's first
  LONG pitch = 0;                       // the texture's signed row distance
  const LONG* rowOffsets = nullptr;     // the texture's row table (byte offsets)
  LONG width = 0;
  LONG height = 0;
  std::int64_t width22 = 0;   // width * 2^22: u' * width22 / w' is u in texels (16.16)
  std::int64_t height22 = 0;  // height * 2^22
  int widthShift = 0;         // 16 - log2 width
  int heightShift = 0;        // 16 - log2 height
  int log2Height = 0;
  int shiftSum = 0;           // widthShift + heightShift
  DWORD uMask = 0;            // ~0 >> log2 height
  DWORD vMask = 0;            // ~0 << (32 - log2 height)
  int fastKind = 0;           // 1: 128 x 128, 2: 256 x 256, else 0
};

struct RRasterRegisters {
  LONG width = 0;        // pixels
  LONG height = 0;       // pixels
  std::ptrdiff_t pitch = 0;
  LONG halfWidth = 0;    // 16.16: (width >> 1) << 16, the projection's x scale and centre
  LONG halfHeight = 0;   // 16.16: (height >> 1) << 16, its y scale and centre
  BYTE* const* rows = nullptr;
  BYTE* lowestRow = nullptr;  // the row of lowest address (row 0, or the last row when the pitch is negative)
  DWORD* depth = nullptr;     // the depth buffer, or null while off
  REdgeEntry* edges[2] = {nullptr, nullptr};
  LONG edgeCapacity = 0;      // records in each edge table: max(width, height)
  LONG ambient = 0;      // 16.16, -1.0..1.0
  RPoint3 light{0, 0, -10000 * 0x10000};
  int shadingMode = 3;   // bit 0 textures, bit 1 smooth shading (the lit road)

  RRasterBuffer* buffer = nullptr;  // the raster buffer made current last
  const RCamera* camera = nullptr;  // the camera of the mesh draw under way
  bool clipping = false;            // the current mesh's box crosses the view pyramid

  RMaterialRegisters material;

  // Width, height and the projection's halves from them.
  void SetViewSize(LONG w, LONG h) {
    width = w;
    height = h;
    halfWidth = (w >> 1) << 16;
    halfHeight = (h >> 1) << 16;
  }
};

RRasterRegisters& CurrentRaster();
