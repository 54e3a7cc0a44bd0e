// The fillers of the lit road: a projected convex polygon walked into rows with its depth (and,
// for the smooth kinds, its intensity; for the textured kinds, its texture coordinates) carried
// along the edges and spans, every pixel tested against the depth buffer and shaded through
// the ordered dither of the colour ramps (RRendererTables.h).
//
// Kinds: bit 0 textured, bit 1 smooth. With m the material's colour index, t a texel and I the
// whole part of the intensity:
//   0 flat             (m & 0xF8) + dither[m & 7][0][0][I of the polygon]
//   1 textured         t = 0 leaves the pixel; else (t & 0xF8) + dither[t & 7][0][0][I of the polygon]
//   2 smooth           I a pixel; (m & 0xF8) + dither[m & 7][y mod 8][x mod 8][I]
//   3 smooth textured  I a pixel; t = 0 leaves the pixel; else (t & 0xF8) + dither[t & 7][0][0][I]
// A pixel is written when its depth entry is greater (unsigned) than its depth, which the entry
// then takes. Translucent materials (level 7 or more) change only pixels nothing was drawn on
// since the depth buffer was cleared: the pixel becomes translucency[colour * 256 + pixel] and
// its entry 0xFFFFFFFE, so a second translucent layer does not blend again.
#pragma once
#include "engine3d/maths/RScreenVertex.h"
#include "platform/base/WinTypes.h"

inline constexpr int kLitTextured = 1;
inline constexpr int kLitSmooth = 2;
// The depth a translucent pixel leaves.
inline constexpr DWORD kTranslucentDepth = 0xFFFFFFFE;

// Fills the polygon (x, y screen 16.16; z the depth value; u, v, w divided for the textured
// kinds; the intensity word, 16.16, for the smooth kinds) with the current material. Needs the
// depth buffer: without one nothing is drawn. polygonIntensity is 16.16 (0..63.0).
void FillLitPolygon(int kind, const RScreenVertex* vertices, int count, LONG polygonIntensity);
