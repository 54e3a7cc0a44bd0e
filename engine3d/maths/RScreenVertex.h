// The renderer's vertex: eight words, filled by MatrixTransformVertices and ProjectVertices and
// read by the polygon fillers.
#pragma once
#include "platform/base/WinTypes.h"

struct RScreenVertex {
  LONG x = 0;  // 16.16; screen x after projection
  LONG y = 0;  // 16.16; screen y after projection
  LONG z = 0;  // 16.16; camera depth, or the depth-buffer value after projection
  LONG u = 0;  // texture coordinates, divided by z once projected with divide texture
  LONG v = 0;
  // 2^45 / z once projected; its low byte is 0 while u and v are not divided yet.
  DWORD w = 0;
  LONG spare = 0;     // cleared by MatrixTransformVertices
  LONG reserved = 0;  // the renderer's own; never touched here
};

static_assert(sizeof(RScreenVertex) == 32, "the renderer's vertex is eight words");
