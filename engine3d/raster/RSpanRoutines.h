// The span routines of the painter's road: the loops that write one horizontal (or, for the
// column filler, vertical) run of texels into the 8-bit back buffer. Each is chosen once per
// polygon by its material (opaque, texel 0 see-through, translucent; the fast power-of-two
// sizes), so nothing inside a span tests what is constant for the polygon; the callers set
// every span up so that its texels lie inside the texture and its pixels inside the buffer.
//
// Coordinates are 16.16 texels (u = 3.5 is half-way across texel column 3) unless said
// otherwise. dst advances by stride bytes a pixel (1 along a row, the pitch down a column).
#pragma once
#include "engine3d/raster/RRasterRegisters.h"
#include "platform/base/WinTypes.h"

#include <cstddef>

// Wrapped addressing of a power-of-two texture, as the material registers give it: u and du are
// turned once per span (or run) into the form whose texel index is
// ((v & vMask) | (u & uMask)) >> shiftSum, which is (v mod height) * width + (u mod width).
struct RWrappedCoords {
  DWORD u, du, v, dv;
};
RWrappedCoords WrapCoords(const RMaterialRegisters& m, LONG u, LONG du, LONG v, LONG dv);

// The clamped road (the simple filler): u steps with 16 fraction bits, v with 15 (its lowest
// fraction bit dropped, as v >> 1 and dv >> 1). Texel 0 is left out. The caller keeps u and v
// inside the texture at both ends of the span; a v that the dropped bit would walk above the
// first row is raised onto it.
void SimpleSpanKeyed(const RMaterialRegisters& m, BYTE* dst, int n, LONG u, LONG du, LONG v, LONG dv);
void SimpleSpanTranslucent(const RMaterialRegisters& m, const BYTE* table, BYTE* dst, int n, LONG u, LONG du, LONG v,
                           LONG dv);

// Wrapped texels: written as they are, with texel 0 left out, or laid over the pixel through
// the translucency table (texel 0 leaves the pixel).
void WrappedSpanOpaque(const RMaterialRegisters& m, BYTE* dst, std::ptrdiff_t stride, int n, RWrappedCoords c);
void WrappedSpanKeyed(const RMaterialRegisters& m, BYTE* dst, std::ptrdiff_t stride, int n, RWrappedCoords c);
void WrappedSpanTranslucent(const RMaterialRegisters& m, const BYTE* table, BYTE* dst, std::ptrdiff_t stride, int n,
                            RWrappedCoords c);

// The row filler's opaque fast path for 256 x 256 textures: u and v wrap in 8 bits; single
// pixels up to a 4-byte boundary, then four pixels a 32-bit store. Writes exactly what
// WrappedSpanOpaque writes.
void RowSpanOpaque256(const RMaterialRegisters& m, BYTE* dst, int n, LONG u, LONG du, LONG v, LONG dv);

// The column filler's fast path for 128 x 128 textures whose v changes little along the span:
// one texel row (v's whole part mod 128) and u wrapping at 128, four pixels a pass.
void ColumnSpan128(const RMaterialRegisters& m, BYTE* dst, std::ptrdiff_t stride, int n, LONG u, LONG du, LONG v,
                   bool keyed);

// The general filler: u' = u * 2^23 / z, v' and w' = 2^45 / z stepped linearly a pixel; every
// 8 pixels (and for the last shorter run) the true texel coordinates at the run's end are
// recovered by division and stepped linearly inside the run. Wrapped; texel 0 left out.
void GeneralSpanKeyed(const RMaterialRegisters& m, BYTE* dst, int n, LONG up, LONG dup, LONG vp, LONG dvp, LONG wp,
                      LONG dwp);
void GeneralSpanTranslucent(const RMaterialRegisters& m, const BYTE* table, BYTE* dst, int n, LONG up, LONG dup,
                            LONG vp, LONG dvp, LONG wp, LONG dwp);

// One colour: opaque, or through the translucency table.
void FlatSpan(BYTE* dst, std::ptrdiff_t stride, int n, BYTE colour);
void FlatSpanTranslucent(const BYTE* table, BYTE* dst, std::ptrdiff_t stride, int n, BYTE colour);

// u' * (size * 2^22) / w': a texel coordinate in 16.16 from the projected values (w' of 0 or
// less counts as 1).
std::int64_t TexelFromProjected(LONG projected, std::int64_t size22, LONG wp);
