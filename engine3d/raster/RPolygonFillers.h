// The polygon fillers of the painter's road: each walks a projected convex polygon's outline
// into the current raster buffer's edge tables and hands every row (or column) to its span
// routine. The filler is chosen per polygon by its material and plane (RMeshDraw); the span
// routine per polygon by the material (translucent, texel 0 see-through, fast sizes).
//
// Every filler clamps rows and columns to the view on all four sides, so a polygon partly or
// wholly outside it draws only what lies inside.
#pragma once
#include "engine3d/maths/RScreenVertex.h"
#include "platform/base/WinTypes.h"

class RMaterial;
class RTexture;

enum class RFillerKind {
  kFlat,     // one colour: polygons without a material or without a texture
  kSimple,   // rows; texture coordinates divided at the span ends and clamped (laid once)
  kRow,      // rows of constant depth (floors); wrapped
  kColumn,   // columns of constant depth (walls); wrapped
  kGeneral,  // rows; divided every 8 pixels; wrapped
};

// Sets the material registers up for the material, unless it is the one set up last with the
// same pixels. The material's texture must be locked (or the material drawn flat).
void MakeMaterialCurrent(const RMaterial* material);

// Whether the current material can be drawn by the wrapped fillers: a texture of power-of-two
// sizes whose rows lie one after another.
bool CurrentMaterialWraps();
// Whether the current material has texels to draw at all.
bool CurrentMaterialHasTexture();

// Fills the projected polygon (screen x, y in 16.16; u, v, w as ProjectVertices leaves them)
// with the current material by the filler. Fewer than 3 vertices draw nothing.
void FillPolygon(RFillerKind kind, const RScreenVertex* vertices, int count);
