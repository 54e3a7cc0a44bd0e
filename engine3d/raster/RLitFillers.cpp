#include "engine3d/raster/RLitFillers.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/models/RRendererTables.h"
#include "engine3d/raster/RRasterRegisters.h"
#include "engine3d/raster/RSpanRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kOne = 65536.0;
constexpr int kMaxShade = 63;

// What a lit edge carries at a row's centre.
struct LitEdge {
  double x = 0, z = 0, i = 0, u = 0, v = 0, w = 0;
};

LitEdge At(const RScreenVertex& a, const RScreenVertex& b, double t) {
  auto mix = [t](double p, double q) { return p + (q - p) * t; };
  return {mix(a.x, b.x), mix(DWORD(a.z), DWORD(b.z)), mix(a.spare, b.spare),
          mix(a.u, b.u), mix(a.v, b.v), mix(double(a.w), double(b.w))};
}

// The pixel whose centre a 16.16 coordinate rounds to.
inline std::int64_t Near(double y) { return std::int64_t(std::floor((y + 0x8000) / kOne)); }

// The edge from a to b (b lower) into the rows near(a.y) .. near(b.y) - 1, cut to 0 .. rows - 1.
void WriteEdge(const RScreenVertex& a, const RScreenVertex& b, LitEdge* table, LONG rows) {
  const std::int64_t first = std::max<std::int64_t>(Near(a.y), 0);
  const std::int64_t end = std::min<std::int64_t>(Near(b.y), rows);
  const double height = std::max(double(b.y) - a.y, 1.0);
  for (std::int64_t r = first; r < end; ++r) {
    const double centre = double(r) * kOne + 0x8000;
    table[r] = At(a, b, std::clamp((centre - a.y) / height, 0.0, 1.0));
  }
}

struct Rows {
  LONG first = 0, end = 0;
};

// The outline from its top vertex: down into table 0 to the bottom vertex, back up into table 1.
Rows WalkEdges(const RScreenVertex* v, int n, LONG rows, LitEdge* t0, LitEdge* t1) {
  int top = 0;
  for (int i = 1; i < n; ++i)
    if (v[i].y < v[top].y) top = i;
  int i = top;
  for (int steps = 0; steps < n; ++steps) {
    const int j = (i + 1) % n;
    if (v[j].y < v[i].y) break;
    if (v[j].y > v[i].y) WriteEdge(v[i], v[j], t0, rows);
    i = j;
  }
  const int bottom = i;
  const std::int64_t first = std::max<std::int64_t>(Near(v[top].y), 0);
  const std::int64_t end = std::min<std::int64_t>(Near(v[bottom].y), rows);
  if (end <= first) return {};
  for (int steps = 0; i != top && steps < n; ++steps) {
    const int j = (i + 1) % n;
    if (v[j].y < v[i].y) {
      WriteEdge(v[j], v[i], t1, rows);
    } else if (v[j].y > v[i].y) {
      WriteEdge(v[i], v[j], t1, rows);
    }
    i = j;
  }
  return {LONG(first), LONG(end)};
}

// The texel of 16.16 texel coordinates: wrapped round the texture.
inline BYTE Texel(const RMaterialRegisters& m, LONG u, LONG v) {
  LONG x = u >> 16, y = v >> 16;
  if (m.wrappable) {
    x &= m.width - 1;
    y &= m.height - 1;
  } else {
    x %= m.width, y %= m.height;
    if (x < 0) x += m.width;
    if (y < 0) y += m.height;
  }
  return m.pixels[m.rowOffsets[y] + x];
}

inline int Level(std::int64_t intensity) { return int(std::clamp<std::int64_t>(intensity >> 16, 0, kMaxShade)); }

inline BYTE Shaded(const BYTE* dither, int colour, int row, int column, int level) {
  return BYTE((colour & 0xF8) + dither[(((colour & 7) * 8 + row) * 8 + column) * 64 + level]);
}

template <int kKind, bool kTranslucent>
void FillSpans(const RScreenVertex* v, int n, LONG polygonIntensity) {
  RRasterRegisters& r = CurrentRaster();
  // A lit edge carries six values, more than the raster buffer's 32-byte records hold: the lit
  // road keeps two tables of its own, grown to the view's height (the rasteriser runs on the
  // user-interface thread only).
  static std::vector<LitEdge> tables[2];
  for (auto& t : tables)
    if (t.size() < std::size_t(r.height)) t.resize(std::size_t(r.height));
  const Rows rows = WalkEdges(v, n, r.height, tables[0].data(), tables[1].data());
  const RMaterialRegisters& m = r.material;
  const BYTE* dither = GetDitherTable();
  const BYTE* blend = GetDitherTables();
  const std::size_t stride = std::size_t(r.pitch < 0 ? -r.pitch : r.pitch);
  const int flatLevel = Level(polygonIntensity);
  const BYTE flatColour = Shaded(dither, m.colour, 0, 0, flatLevel);
  for (LONG y = rows.first; y < rows.end; ++y) {
    const LitEdge* a = &tables[0][std::size_t(y)];
    const LitEdge* b = &tables[1][std::size_t(y)];
    if (b->x < a->x) std::swap(a, b);
    const std::int64_t first = Near(a->x), end = Near(b->x);
    const std::int64_t start = std::max<std::int64_t>(first, 0), stop = std::min<std::int64_t>(end, r.width);
    if (stop <= start) continue;
    // Every value stepped from the centre of the span's first pixel.
    const double dx = std::max(b->x - a->x, kOne);
    const double lead = (double(start) * kOne + 0x8000 - a->x) / dx;
    const double perPixel = kOne / dx;
    auto stepped = [&](double p, double q, std::int64_t& value, std::int64_t& step) {
      step = std::llround((q - p) * perPixel * kOne);
      value = std::llround((p + (q - p) * lead) * kOne);
    };
    std::int64_t z, dz, i = 0, di = 0, u = 0, du = 0, vv = 0, dv = 0;
    stepped(a->z, b->z, z, dz);
    if constexpr ((kKind & kLitSmooth) != 0) {
      // The intensity stepped in 16.16 (the edges carry it as 16.16 already).
      stepped(a->i, b->i, i, di);
      i >>= 16, di >>= 16;
    }
    if constexpr ((kKind & kLitTextured) != 0) {
      // True texel coordinates at both ends of the span, stepped linearly between.
      const double uL = double(TexelFromProjected(LONG(a->u), m.width22, LONG(a->w)));
      const double vL = double(TexelFromProjected(LONG(a->v), m.height22, LONG(a->w)));
      const double uR = double(TexelFromProjected(LONG(b->u), m.width22, LONG(b->w)));
      const double vR = double(TexelFromProjected(LONG(b->v), m.height22, LONG(b->w)));
      std::int64_t u64, du64, v64, dv64;
      stepped(uL, uR, u64, du64);
      stepped(vL, vR, v64, dv64);
      u = u64 >> 16, du = du64 >> 16, vv = v64 >> 16, dv = dv64 >> 16;
    }
    BYTE* row = r.rows[y];
    const LONG depthRow = r.pitch < 0 ? r.height - 1 - y : y;
    DWORD* depth = r.depth + std::size_t(depthRow) * stride;
    for (std::int64_t x = start; x < stop; ++x, z += dz, i += di, u += du, vv += dv) {
      const DWORD pixelDepth = kTranslucent ? kTranslucentDepth : DWORD(std::clamp<std::int64_t>(z >> 16, 0, 0xFFFFFFFE));
      if (depth[x] <= pixelDepth) continue;
      BYTE colour;
      if constexpr ((kKind & kLitTextured) != 0) {
        const BYTE t = Texel(m, LONG(u), LONG(vv));
        if (t == 0) continue;
        colour = Shaded(dither, t, 0, 0, (kKind & kLitSmooth) != 0 ? Level(i) : flatLevel);
      } else if constexpr ((kKind & kLitSmooth) != 0) {
        colour = Shaded(dither, m.colour, int(y & 7), int(x & 7), Level(i));
      } else {
        colour = flatColour;
      }
      row[x] = kTranslucent ? blend[std::size_t(colour) * 256 + row[x]] : colour;
      depth[x] = pixelDepth;
    }
  }
}

template <int kKind>
void FillKind(const RScreenVertex* v, int n, LONG intensity) {
  if (CurrentRaster().material.translucent) {
    FillSpans<kKind, true>(v, n, intensity);
  } else {
    FillSpans<kKind, false>(v, n, intensity);
  }
}

}  // namespace

void FillLitPolygon(int kind, const RScreenVertex* vertices, int count, LONG polygonIntensity) {
  RRasterRegisters& r = CurrentRaster();
  if (vertices == nullptr || count < 3 || r.rows == nullptr || r.depth == nullptr || r.width <= 0 || r.height <= 0)
    return;
  // Without texels a textured kind is drawn untextured.
  if (r.material.pixels == nullptr) kind &= ~kLitTextured;
  switch (kind & 3) {
    case 0: FillKind<0>(vertices, count, polygonIntensity); break;
    case 1: FillKind<1>(vertices, count, polygonIntensity); break;
    case 2: FillKind<2>(vertices, count, polygonIntensity); break;
    default: FillKind<3>(vertices, count, polygonIntensity); break;
  }
}
