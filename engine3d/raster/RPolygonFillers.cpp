#include "engine3d/raster/RPolygonFillers.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/models/RTexture.h"
#include "engine3d/raster/RRasterRegisters.h"
#include "engine3d/raster/RSpanRoutines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::int64_t kOne = 0x10000;
constexpr LONG kColumnFastRange = 0x50000;  // v may change by 5 texels along a fast column span
// The column filler decides its pixels by the edges' rows where its neighbours (floors, box
// tops) decide them by the edges' columns: two roundings of one edge can each leave a pixel
// whose centre lies on it to the other, a crack. Column spans reach 1/32 pixel further at both
// ends, so a shared edge is drawn twice at worst, never not at all.
constexpr LONG kColumnOverlap = 0x800;

bool IsPowerOfTwo(LONG v) { return v > 0 && (v & (v - 1)) == 0; }

// The pixel whose centre a 16.16 coordinate rounds to: (y + 0.5) floored.
inline std::int64_t Near(std::int64_t y) { return (y + 0x8000) >> 16; }

template <bool kSwap>
inline LONG EdgeX(const RScreenVertex& v) {
  return kSwap ? v.y : v.x;
}
template <bool kSwap>
inline LONG EdgeY(const RScreenVertex& v) {
  return kSwap ? v.x : v.y;
}

// One interpolated value of an edge: its per-row step (the difference over the height, with 16
// more fraction bits) and its value at the centre of the edge's first row.
struct EdgeValue {
  LONG value, step;
  EdgeValue(LONG a0, LONG a1, std::int64_t dy, std::int64_t prestep) {
    step = LowWord32(((std::int64_t(a1) - a0) * kOne) / dy);
    value = LowWord32(a0 + ((std::int64_t(step) * prestep) >> 16));
  }
  void Skip(LONG rows) { value = LONG(DWORD(value) + DWORD(step) * DWORD(rows)); }
  LONG Next() {
    const LONG v = value;
    value = LONG(DWORD(value) + DWORD(step));
    return v;
  }
};

// Writes the edge from a to b (b lower) into the table's rows near(a.y) .. near(b.y) - 1,
// cut to 0 .. rowLimit - 1.
template <bool kSwap, bool kTexture>
void WriteEdge(const RScreenVertex& a, const RScreenVertex& b, REdgeEntry* table, LONG rowLimit) {
  const std::int64_t ya = EdgeY<kSwap>(a), yb = EdgeY<kSwap>(b);
  std::int64_t first = Near(ya);
  const std::int64_t end = std::min<std::int64_t>(Near(yb), rowLimit);
  if (end <= first || end <= 0) return;
  const std::int64_t dy = std::max<std::int64_t>(yb - ya, kOne);
  const std::int64_t prestep = (first << 16) + 0x8000 - ya;
  EdgeValue x(EdgeX<kSwap>(a), EdgeX<kSwap>(b), dy, prestep);
  EdgeValue u(a.u, b.u, dy, prestep), v(a.v, b.v, dy, prestep), w(LONG(a.w), LONG(b.w), dy, prestep);
  if (first < 0) {
    const LONG skip = LONG(-first);
    x.Skip(skip);
    if constexpr (kTexture) u.Skip(skip), v.Skip(skip), w.Skip(skip);
    first = 0;
  }
  for (std::int64_t r = first; r < end; ++r) {
    REdgeEntry& e = table[r];
    e.x = x.Next();
    if constexpr (kTexture) {
      e.u = u.Next();
      e.v = v.Next();
      e.w = w.Next();
    }
  }
}

struct Rows {
  LONG first = 0, end = 0;
};

// The outline from the top vertex (the first of the smallest y) in vertex order: the edges
// going down into table 0 until the outline turns upward at the bottom vertex, the edges from
// there back to the top into table 1. Answers the rows to fill, cut to 0 .. rowLimit - 1;
// every one of them is written in both tables.
template <bool kSwap, bool kTexture>
Rows WalkEdges(const RScreenVertex* v, int n, LONG rowLimit, REdgeEntry* t0, REdgeEntry* t1) {
  int top = 0;
  for (int i = 1; i < n; ++i)
    if (EdgeY<kSwap>(v[i]) < EdgeY<kSwap>(v[top])) top = i;
  int i = top;
  for (int steps = 0; steps < n; ++steps) {
    const int j = (i + 1) % n;
    if (EdgeY<kSwap>(v[j]) < EdgeY<kSwap>(v[i])) break;
    if (EdgeY<kSwap>(v[j]) > EdgeY<kSwap>(v[i])) WriteEdge<kSwap, kTexture>(v[i], v[j], t0, rowLimit);
    i = j;
  }
  const int bottom = i;
  const std::int64_t first = std::max<std::int64_t>(Near(EdgeY<kSwap>(v[top])), 0);
  const std::int64_t end = std::min<std::int64_t>(Near(EdgeY<kSwap>(v[bottom])), rowLimit);
  if (end <= first) return {};
  for (int steps = 0; i != top && steps < n; ++steps) {
    const int j = (i + 1) % n;
    if (EdgeY<kSwap>(v[j]) < EdgeY<kSwap>(v[i])) {
      WriteEdge<kSwap, kTexture>(v[j], v[i], t1, rowLimit);
    } else if (EdgeY<kSwap>(v[j]) > EdgeY<kSwap>(v[i])) {
      WriteEdge<kSwap, kTexture>(v[i], v[j], t1, rowLimit);
    }
    i = j;
  }
  return {LONG(first), LONG(end)};
}

// The two ends of a row: the entry with the smaller x is the left one.
struct Ends {
  const REdgeEntry* left;
  const REdgeEntry* right;
};
inline Ends EndsOf(const REdgeEntry& a, const REdgeEntry& b) { return a.x <= b.x ? Ends{&a, &b} : Ends{&b, &a}; }

// Columns near(left x) .. near(right x) - 1 of a row, cut to the view; skip is how many were
// cut on the left.
struct Columns {
  std::int64_t first = 0;  // uncut
  std::int64_t count = 0;  // uncut
  LONG start = 0, pixels = 0, skip = 0;
};
inline Columns ColumnsOf(const Ends& e, LONG columnLimit, LONG overlap = 0) {
  Columns c;
  c.first = Near(std::int64_t(e.left->x) - overlap);
  const std::int64_t end = Near(std::int64_t(e.right->x) + overlap);
  c.count = end - c.first;
  const std::int64_t start = std::max<std::int64_t>(c.first, 0);
  const std::int64_t stop = std::min<std::int64_t>(end, columnLimit);
  if (stop <= start) return c;
  c.start = LONG(start);
  c.pixels = LONG(stop - start);
  c.skip = LONG(start - c.first);
  return c;
}

inline LONG Advance(LONG value, LONG step, LONG times) { return LONG(DWORD(value) + DWORD(step) * DWORD(times)); }

void FillFlat(const RScreenVertex* v, int n) {
  RRasterRegisters& r = CurrentRaster();
  const Rows rows = WalkEdges<false, false>(v, n, r.height, r.edges[0], r.edges[1]);
  const RMaterialRegisters& m = r.material;
  const BYTE colour = BYTE(m.colour);
  const BYTE* table = GetDitherTables();
  for (LONG y = rows.first; y < rows.end; ++y) {
    const Columns c = ColumnsOf(EndsOf(r.edges[0][y], r.edges[1][y]), r.width);
    if (c.pixels <= 0) continue;
    BYTE* dst = r.rows[y] + c.start;
    if (m.translucent) {
      FlatSpanTranslucent(table, dst, 1, c.pixels, colour);
    } else {
      FlatSpan(dst, 1, c.pixels, colour);
    }
  }
}

std::int64_t ClampTexel(std::int64_t t, LONG size) {
  return std::clamp<std::int64_t>(t, 0, (std::int64_t(std::max<LONG>(size, 1)) - 1) * kOne);
}

void FillSimple(const RScreenVertex* v, int n) {
  RRasterRegisters& r = CurrentRaster();
  const Rows rows = WalkEdges<false, true>(v, n, r.height, r.edges[0], r.edges[1]);
  const RMaterialRegisters& m = r.material;
  const BYTE* table = GetDitherTables();
  for (LONG y = rows.first; y < rows.end; ++y) {
    const Ends e = EndsOf(r.edges[0][y], r.edges[1][y]);
    const Columns c = ColumnsOf(e, r.width);
    if (c.pixels <= 0 || c.count <= 0) continue;
    const std::int64_t uL = ClampTexel(TexelFromProjected(e.left->u, m.width22, e.left->w), m.width);
    const std::int64_t vL = ClampTexel(TexelFromProjected(e.left->v, m.height22, e.left->w), m.height);
    const std::int64_t uR = ClampTexel(TexelFromProjected(e.right->u, m.width22, e.right->w), m.width);
    const std::int64_t vR = ClampTexel(TexelFromProjected(e.right->v, m.height22, e.right->w), m.height);
    const LONG du = LONG((uR - uL) / c.count), dv = LONG((vR - vL) / c.count);
    const LONG u0 = LONG(uL + std::int64_t(du) * c.skip), v0 = LONG(vL + std::int64_t(dv) * c.skip);
    BYTE* dst = r.rows[y] + c.start;
    if (m.translucent) {
      SimpleSpanTranslucent(m, table, dst, c.pixels, u0, du, v0, dv);
    } else {
      SimpleSpanKeyed(m, dst, c.pixels, u0, du, v0, dv);
    }
  }
}

// The row filler, and with kSwap the column filler: x and y of every vertex swapped, so its
// "rows" are screen columns and its spans run down them.
template <bool kSwap>
void FillRowsOrColumns(const RScreenVertex* v, int n) {
  RRasterRegisters& r = CurrentRaster();
  const LONG rowLimit = kSwap ? r.width : r.height;
  const LONG columnLimit = kSwap ? r.height : r.width;
  const Rows rows = WalkEdges<kSwap, true>(v, n, rowLimit, r.edges[0], r.edges[1]);
  const RMaterialRegisters& m = r.material;
  const BYTE* table = GetDitherTables();
  const std::ptrdiff_t stride = kSwap ? r.pitch : 1;
  for (LONG y = rows.first; y < rows.end; ++y) {
    const Ends e = EndsOf(r.edges[0][y], r.edges[1][y]);
    const Columns c = ColumnsOf(e, columnLimit, kSwap ? kColumnOverlap : 0);
    if (c.pixels <= 0) continue;
    const LONG uL = LONG(TexelFromProjected(e.left->u, m.width22, e.left->w));
    const LONG vL = LONG(TexelFromProjected(e.left->v, m.height22, e.left->w));
    const LONG uR = LONG(TexelFromProjected(e.right->u, m.width22, e.right->w));
    const LONG vR = LONG(TexelFromProjected(e.right->v, m.height22, e.right->w));
    const std::int64_t dx = std::max<std::int64_t>(std::int64_t(e.right->x) - e.left->x, kOne);
    const LONG du = LowWord32(((std::int64_t(uR) - uL) * kOne) / dx);
    const LONG dv = LowWord32(((std::int64_t(vR) - vL) * kOne) / dx);
    const std::int64_t prestep = (c.first << 16) + 0x8000 - e.left->x;
    const LONG u0 = Advance(LowWord32(uL + ((std::int64_t(du) * prestep) >> 16)), du, c.skip);
    const LONG v0 = Advance(LowWord32(vL + ((std::int64_t(dv) * prestep) >> 16)), dv, c.skip);
    BYTE* dst = kSwap ? r.rows[c.start] + y : r.rows[y] + c.start;
    if (m.translucent) {
      WrappedSpanTranslucent(m, table, dst, stride, c.pixels, WrapCoords(m, u0, du, v0, dv));
    } else if (kSwap && m.fastKind == 1 && std::llabs(std::int64_t(vR) - vL) <= kColumnFastRange) {
      ColumnSpan128(m, dst, stride, c.pixels, u0, du, LONG((std::int64_t(vL) + vR) >> 1), m.texelZeroTransparent);
    } else if (m.texelZeroTransparent) {
      WrappedSpanKeyed(m, dst, stride, c.pixels, WrapCoords(m, u0, du, v0, dv));
    } else if (!kSwap && m.fastKind == 2) {
      RowSpanOpaque256(m, dst, c.pixels, u0, du, v0, dv);
    } else {
      WrappedSpanOpaque(m, dst, stride, c.pixels, WrapCoords(m, u0, du, v0, dv));
    }
  }
}

void FillGeneral(const RScreenVertex* v, int n) {
  RRasterRegisters& r = CurrentRaster();
  const Rows rows = WalkEdges<false, true>(v, n, r.height, r.edges[0], r.edges[1]);
  const RMaterialRegisters& m = r.material;
  const BYTE* table = GetDitherTables();
  for (LONG y = rows.first; y < rows.end; ++y) {
    const Ends e = EndsOf(r.edges[0][y], r.edges[1][y]);
    const Columns c = ColumnsOf(e, r.width);
    if (c.pixels <= 0 || c.count <= 0) continue;
    const LONG dup = LONG((std::int64_t(e.right->u) - e.left->u) / c.count);
    const LONG dvp = LONG((std::int64_t(e.right->v) - e.left->v) / c.count);
    const LONG dwp = LONG((std::int64_t(e.right->w) - e.left->w) / c.count);
    const LONG up = Advance(e.left->u, dup, c.skip), vp = Advance(e.left->v, dvp, c.skip);
    const LONG wp = Advance(e.left->w, dwp, c.skip);
    BYTE* dst = r.rows[y] + c.start;
    if (m.translucent) {
      GeneralSpanTranslucent(m, table, dst, c.pixels, up, dup, vp, dvp, wp, dwp);
    } else {
      GeneralSpanKeyed(m, dst, c.pixels, up, dup, vp, dvp, wp, dwp);
    }
  }
}

}  // namespace

void MakeMaterialCurrent(const RMaterial* material) {
  RMaterialRegisters& m = CurrentRaster().material;
  RTexture* texture = material != nullptr ? material->GetTexture() : nullptr;
  const BYTE* pixels = texture != nullptr ? texture->GetPixels() : nullptr;
  if (material != nullptr && m.material == material && m.pixels == pixels) return;
  m = RMaterialRegisters{};
  m.material = material;
  if (material == nullptr) return;
  m.colour = material->GetColour();
  m.translucent = material->GetLevel() >= RMaterial::kLevelTranslucent;
  const LONG w = texture != nullptr ? texture->GetWidth() : 0;
  const LONG h = texture != nullptr ? texture->GetHeight() : 0;
  if (pixels == nullptr || w <= 0 || h <= 0 || texture->GetRowTable().size() < std::size_t(h)) return;
  // The addressing comes from the texture's size now, not from what the material last saw.
  m.pixels = pixels;
  m.pitch = texture->GetPitch();
  m.rowOffsets = texture->GetRowTable().data();
  m.width = w;
  m.height = h;
  m.width22 = std::int64_t(w) << 22;
  m.height22 = std::int64_t(h) << 22;
  m.texelZeroTransparent = pixels[0] == 0 || material->GetLevel() > 0;
  const int log2Width = HighestBit(DWORD(w));
  m.log2Height = HighestBit(DWORD(h));
  m.wrappable = IsPowerOfTwo(w) && IsPowerOfTwo(h) && log2Width <= 16 && m.log2Height <= 16 &&
                (m.pitch == w || m.pitch == -w);
  if (!m.wrappable) return;
  // Rows one after another from the lowest address: index row * width + column counts rows from
  // there, so rows that run up in memory are counted from the last one.
  m.rowsUpward = m.pitch < 0;
  m.wrapBase = m.rowsUpward ? pixels + std::ptrdiff_t(h - 1) * m.pitch : pixels;
  m.widthShift = 16 - log2Width;
  m.heightShift = 16 - m.log2Height;
  m.shiftSum = m.widthShift + m.heightShift;
  m.uMask = ~DWORD(0) >> m.log2Height;
  m.vMask = m.log2Height == 0 ? 0 : ~DWORD(0) << (32 - m.log2Height);
  m.fastKind = w == 128 && h == 128 ? 1 : w == 256 && h == 256 ? 2 : 0;
}

bool CurrentMaterialWraps() { return CurrentRaster().material.wrappable; }
bool CurrentMaterialHasTexture() { return CurrentRaster().material.pixels != nullptr; }

void FillPolygon(RFillerKind kind, const RScreenVertex* vertices, int count) {
  RRasterRegisters& r = CurrentRaster();
  if (vertices == nullptr || count < 3 || r.rows == nullptr || r.lowestRow == nullptr || r.edges[0] == nullptr) return;
  if (std::max(r.width, r.height) > r.edgeCapacity) return;
  const RMaterialRegisters& m = r.material;
  // What the material cannot do falls back: no texels to a flat fill, a texture that does not
  // wrap to the clamped filler.
  if (kind != RFillerKind::kFlat && m.pixels == nullptr) kind = RFillerKind::kFlat;
  if ((kind == RFillerKind::kRow || kind == RFillerKind::kColumn || kind == RFillerKind::kGeneral) && !m.wrappable)
    kind = RFillerKind::kSimple;
  switch (kind) {
    case RFillerKind::kFlat: FillFlat(vertices, count); break;
    case RFillerKind::kSimple: FillSimple(vertices, count); break;
    case RFillerKind::kRow: FillRowsOrColumns<false>(vertices, count); break;
    case RFillerKind::kColumn: FillRowsOrColumns<true>(vertices, count); break;
    case RFillerKind::kGeneral: FillGeneral(vertices, count); break;
  }
}
