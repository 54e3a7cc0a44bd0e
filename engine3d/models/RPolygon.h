// One polygon of a mesh: up to 32 vertex indices, its material and id. In the flat list child 0
// links to the next polygon; after the BSP build child 0 is the subtree behind the polygon's
// plane and child 1 the subtree in front of it (or on it). The mesh owns its polygons; the
// links do not.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>

class RMaterial;

struct RPolygon {
  static constexpr int kMaxVertices = 32;

  RPolygon* child[2] = {nullptr, nullptr};
  RMaterial* material = nullptr;  // not owned; may be null
  LONG intensity = 0;             // 16.16, 0..63.0 (the lit road)
  WORD reserved = 0;
  LONG id = 0;                    // the index of its plane
  LONG count = 0;                 // 3..32
  LONG indices[kMaxVertices] = {};
  std::size_t poolIndex = 0;      // where the owning mesh keeps it
};
