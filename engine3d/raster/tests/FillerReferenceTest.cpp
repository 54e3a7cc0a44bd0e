// The span routines and polygon fillers against slow plain-code references that keep only the
// approximations the painter's road is defined with: the simple span's v with one fraction bit
// dropped, the general filler's division every 8 pixels, the 128 x 128 column path holding v at
// the mean of its span's ends. Everything else is exact: wrapped addressing is v mod height and
// u mod width of the exact 16.16 walk, worked out here with 64-bit floors.
#include "engine3d/models/RRendererTables.h"
#include "engine3d/raster/RPolygonFillers.h"
#include "engine3d/raster/RProjection.h"
#include "engine3d/raster/RSpanRoutines.h"
#include "engine3d/raster/tests/RasterTestSupport.h"
#include "framework/graphics/XPixelMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace e3dtest;

// Rounds toward minus infinity for positive b, where C++ division would round toward zero.
// FloorDiv(-1, 0x10000) is -1, so a coordinate just left of 0 falls in column -1 instead of
// sharing column 0 with the positive ones.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// The second remainder brings a negative first one into 0..m-1: Mod(-1, 64) is (-1 + 64) % 64 =
// 63, the last texel of the copy to the left.
std::int64_t Mod(std::int64_t a, std::int64_t m) { return ((a % m) + m) % m; }
// The first row or column whose centre lies beyond the 16.16 position y. 10.0 gives 10, and 10.5,
// exactly on the centre of row 10, gives 11. Used for both the first row and the end row, it makes
// ranges half-open, so that neighbours sharing an edge split the rows without gap or overlap.
std::int64_t Near(std::int64_t y) { return FloorDiv(y + 0x8000, 0x10000); }

// A locked texture of a material, and the registers the fillers would set up for it.
class Textured {
 public:
  // The members are destroyed in reverse order: the material that points at the texture goes
  // first, then the lock, then the texture. Keep texture_ declared before lock_ and material_,
  // because both are built from it.
  Textured(LONG w, LONG h, RPaintedTexture::Painter paint, int level = 0)
      : texture_(Painted(w, h, std::move(paint))), lock_(*texture_) {
    material_.Set("m", 37, 0, 0, false, false, 1, 0, texture_.get());
    material_.SetLevel(level);
    // Empties the material registers first, so that regs_ below holds what MakeMaterialCurrent
    // sets for this material and nothing from a material made current earlier.
    CurrentRaster().material = RMaterialRegisters{};
    MakeMaterialCurrent(&material_);
    // A copy, so Regs() keeps describing this texture after another material is made current.
    regs_ = CurrentRaster().material;
  }
  const RMaterialRegisters& Regs() const { return regs_; }
  RMaterial& Material() { return material_; }
  // Texel (x, y) by the picture's own pixel access.
  BYTE At(std::int64_t x, std::int64_t y) const {
    // Nothing is wrapped or clamped here. Callers must pass a texel inside the picture, either
    // through Wrapped or by keeping their walk within the texture as the simple span does.
    return texture_->GetPixelMap()->GetDib()->GetPixelXY(LONG(x), LONG(y));
  }
  BYTE Wrapped(std::int64_t u, std::int64_t v) const {
    // Takes 16.16 texel coordinates of any sign, in 64 bits. In a texture 64 wide, u = -0x8000
    // floors to column -1 and wraps to 63.
    return At(Mod(FloorDiv(u, 0x10000), texture_->GetWidth()), Mod(FloorDiv(v, 0x10000), texture_->GetHeight()));
  }

 private:
  std::unique_ptr<RPaintedTexture> texture_;
  XLocker lock_;
  RMaterial material_;
  RMaterialRegisters regs_;
};

// A translucency table that tells texel and background apart: never 0, never the texel.
void FillTestTranslucency() {
  // This writes into the table GetDitherTables returns, so a test that expects blended pixels
  // calls it before drawing. The row is the texel and the column the background. Results run from
  // 1 to 254: texel 50 over background 0 gives 250 % 254 + 1 = 251.
  BYTE* table = GetDitherTables();
  for (int t = 0; t < 256; ++t)
    for (int b = 0; b < 256; ++b) table[t * 256 + b] = BYTE(((t * 5 + b * 3) % 254) + 1);
}
BYTE Blend(BYTE texel, BYTE background) { return GetDitherTables()[texel * 256 + background]; }

enum class Put { kOpaque, kKeyed, kTranslucent };
// The expected pixel for one texel. Opaque writes texel 0 like any other colour, while the other
// two leave the old pixel where the texel is 0. Blend needs the old pixel, so w must still hold
// the background when this is called.
BYTE Apply(Put put, BYTE texel, BYTE old) {
  if (put == Put::kOpaque) return texel;
  if (texel == 0) return old;
  return put == Put::kKeyed ? texel : Blend(texel, old);
}

// Background pixels the spans write over: not constant, so that translucency shows.
std::vector<BYTE> Background(int n) {
  // The 16 extra bytes leave a margin on both sides of a span that starts at offset 8. The tests
  // compare whole vectors, so a write before the first or after the last pixel fails as well. The
  // values 200 to 249 are never 0, which makes a wrongly written texel 0 visible.
  std::vector<BYTE> b(std::size_t(n) + 16);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = BYTE(200 + i % 50);
  return b;
}

// A span of n pixels: u and v are the 16.16 texel coordinates at its first pixel, du and dv the
// steps to the next.
struct SpanCase {
  int n;
  LONG u, du, v, dv;
};

// Texels with zeros in a checker of 3 by 5, so that the keyed routines have holes to leave.
BYTE Holes(LONG x, LONG y) { return (x % 3 == 0 && y % 5 == 0) ? 0 : Distinct(x, y); }

TEST(SimpleSpan, MatchesTheReferenceWithVsLowestFractionBitDropped) {
  FillTestTranslucency();
  RasterScope scope;
  Textured t(50, 30, Holes);  // any size: the simple road clamps instead of wrapping
  // The last column and row in 16.16. Each case has to keep its whole walk between 0 and these,
  // since the reference reads texels with At, which does not wrap.
  const LONG maxU = 49 << 16, maxV = 29 << 16;
  const SpanCase cases[] = {
      {1, 0, 0, 0, 0},
      {7, 3 << 16, 0x18000, 2 << 16, 0x3333},
      {8, 0x8000, 0x10001, 0x7FFF, 0x10001},
      {33, maxU, -(maxU / 33), maxV, -(maxV / 33)},
      {49, 0, maxU / 49, maxV, -(maxV / 49)},  // v walks down to row 0: the dropped bit must not leave it
      {64, 0x12345, 0x3000, 0x0001, 0},
      {17, maxU, 0, 0x10003, -(0x10003 / 17)},
  };
  for (Put put : {Put::kKeyed, Put::kTranslucent}) {
    for (const SpanCase& c : cases) {
      std::vector<BYTE> got = Background(c.n), want = got;
      if (put == Put::kKeyed) {
        SimpleSpanKeyed(t.Regs(), got.data() + 8, c.n, c.u, c.du, c.v, c.dv);
      } else {
        SimpleSpanTranslucent(t.Regs(), GetDitherTables(), got.data() + 8, c.n, c.u, c.du, c.v, c.dv);
      }
      // Half of v leaves 15 fraction bits, which is why the row is found below by dividing by
      // 0x8000 and not by 0x10000.
      std::int64_t v15 = c.v >> 1;
      // The shift rounds an odd negative step down: -3855 becomes -1928, not -1927.5. Over the 16
      // steps of the last case that adds up to 8 units too far down.
      const std::int64_t dv15 = c.dv >> 1;
      const std::int64_t last = v15 + std::int64_t(c.n - 1) * dv15;
      // If the rounded steps would take the last pixel below row 0, the whole walk is raised by
      // just the shortfall, so that it ends at 0. In the last case v15 runs from 32769 to 32769 -
      // 16 * 1928 = 1921, and nothing is raised.
      if (last < 0) v15 -= last;
      for (int i = 0; i < c.n; ++i) {
        const std::int64_t u = std::int64_t(c.u) + std::int64_t(i) * c.du;
        const std::int64_t row = FloorDiv(v15 + std::int64_t(i) * dv15, 0x8000);
        ASSERT_GE(row, 0);
        ASSERT_LE(row, 29);
        BYTE& w = want[std::size_t(8 + i)];
        w = Apply(put, t.At(u >> 16, row), w);
      }
      EXPECT_EQ(got, want) << "n " << c.n << " u " << c.u << " v " << c.v;
    }
  }
}

// Negative starts and steps, walks over many copies of the texture, and one that leaves 32 bits:
// 0x7FFF0000 + 0x10000 is 0x80000000, column 32768 in the exact walk and -32768 in a LONG. Both
// are column 0 modulo any of the power-of-two sizes used here, so the two must still agree.
const SpanCase kWrappedCases[] = {
    {1, 0, 0, 0, 0},
    {5, -0x30000, 0x11111, 0x70000, -0x22222},
    {12, 0x7FFF0000, 0x10000, -0x7FFF0000, 0x8000},
    {13, 0x12345678, -0x4321, 0x0FEDCBA9, 0x13579},
    {40, 0, 0x50000, 0, 0x30000},  // steps of whole texels, repeating the texture
    {301, 0x1000, 0x2F00, 0x400000, -0x1100},
    {3, 255 << 16, 0x10000, 255 << 16, 0x10000},
};

struct WrappedSize {
  LONG w, h;
};

TEST(WrappedSpans, MatchModuloAddressingOfTheExactWalk) {
  FillTestTranslucency();
  RasterScope scope;
  // Sides are powers of two and mostly unequal or of different lengths, so a routine that mixed up
  // the masks of u and v would read the wrong texel.
  for (WrappedSize size : {WrappedSize{64, 64}, WrappedSize{256, 256}, WrappedSize{128, 128}, WrappedSize{32, 8},
                           WrappedSize{8, 256}, WrappedSize{256, 4}}) {
    Textured t(size.w, size.h, Holes);
    ASSERT_TRUE(t.Regs().wrappable) << size.w << " x " << size.h;
    for (std::ptrdiff_t stride : {std::ptrdiff_t(1), std::ptrdiff_t(3), std::ptrdiff_t(-2)}) {
      for (Put put : {Put::kOpaque, Put::kKeyed, Put::kTranslucent}) {
        for (const SpanCase& c : kWrappedCases) {
          // Room for n steps of the stride and 8 bytes of margin at each end. The bytes between
          // the pixels of a stride of 3 or -2 are compared too, so they must keep their
          // background.
          const std::size_t room = std::size_t(c.n) * std::size_t(std::abs(stride)) + 16;
          std::vector<BYTE> got(room), want;
          for (std::size_t i = 0; i < room; ++i) got[i] = BYTE(200 + i % 50);
          want = got;
          // A negative stride starts near the end and walks back. With n = 5 and stride -2 the
          // room is 26, the start 18 and the last pixel 18 - 8 = 10, still inside the margin.
          BYTE* start = got.data() + (stride < 0 ? room - 8 : 8);
          const RWrappedCoords wc = WrapCoords(t.Regs(), c.u, c.du, c.v, c.dv);
          if (put == Put::kOpaque) WrappedSpanOpaque(t.Regs(), start, stride, c.n, wc);
          if (put == Put::kKeyed) WrappedSpanKeyed(t.Regs(), start, stride, c.n, wc);
          if (put == Put::kTranslucent) WrappedSpanTranslucent(t.Regs(), GetDitherTables(), start, stride, c.n, wc);
          for (int i = 0; i < c.n; ++i) {
            const std::ptrdiff_t at = (start - got.data()) + stride * i;
            BYTE& w = want[std::size_t(at)];
            // u and v are widened to 64 bits before the steps are multiplied and added, so the
            // reference itself cannot overflow where the routine's 32-bit coordinates wrap.
            w = Apply(put, t.Wrapped(std::int64_t(c.u) + std::int64_t(i) * c.du, std::int64_t(c.v) + std::int64_t(i) * c.dv), w);
          }
          ASSERT_EQ(got, want) << size.w << "x" << size.h << " n " << c.n << " stride " << stride << " put " << int(put);
        }
      }
    }
  }
}

TEST(RowSpanOpaque256, WritesWhatTheWrappedSpanWritesAtEveryAlignment) {
  RasterScope scope;
  Textured t(256, 256, Distinct);
  // Asserted first, because the routine under test is meant for this kind of texture and a
  // comparison on another kind would say nothing about it.
  ASSERT_EQ(t.Regs().fastKind, 2);
  for (const SpanCase& c : kWrappedCases)
    for (int offset = 0; offset < 4; ++offset) {
      // Four more bytes make up for the shifting start. Four neighbouring offsets cover each
      // remainder of the address modulo 4, wherever the vector's memory begins, and the cases of
      // 1, 3 and 5 pixels end within or just after one such group.
      std::vector<BYTE> got = Background(c.n + 4), want = got;
      RowSpanOpaque256(t.Regs(), got.data() + 8 + offset, c.n, c.u, c.du, c.v, c.dv);
      for (int i = 0; i < c.n; ++i)
        want[std::size_t(8 + offset + i)] = t.Wrapped(std::int64_t(c.u) + std::int64_t(i) * c.du, std::int64_t(c.v) + std::int64_t(i) * c.dv);
      ASSERT_EQ(got, want) << "n " << c.n << " offset " << offset;
    }
}

TEST(ColumnSpan128, HoldsOneTexelRowAndWrapsUAt128) {
  RasterScope scope;
  Textured t(128, 128, Holes);
  ASSERT_EQ(t.Regs().fastKind, 1);
  for (bool keyed : {false, true})
    for (const SpanCase& c : kWrappedCases) {
      const std::ptrdiff_t stride = 5;
      std::vector<BYTE> got = Background(c.n * 5 + 8), want = got;
      // The routine gets v but no dv, so the expected pixels below pass the same c.v for every i.
      // The stride of 5 stands for a buffer's pitch and leaves four bytes between pixels that must
      // not change.
      ColumnSpan128(t.Regs(), got.data() + 4, stride, c.n, c.u, c.du, c.v, keyed);
      for (int i = 0; i < c.n; ++i) {
        BYTE& w = want[std::size_t(4 + 5 * i)];
        w = Apply(keyed ? Put::kKeyed : Put::kOpaque, t.Wrapped(std::int64_t(c.u) + std::int64_t(i) * c.du, c.v), w);
      }
      ASSERT_EQ(got, want) << "n " << c.n << " keyed " << keyed;
    }
}

// up, vp and wp are the values at the first pixel that are linear across the screen; dup, dvp and
// dwp are their steps per pixel. A texel coordinate is up or vp times the texture's size, divided
// by wp.
struct GeneralCase {
  int n;
  LONG up, dup, vp, dvp, wp, dwp;
};

TEST(GeneralSpan, DividesEveryEightPixelsAndStepsLinearlyBetween) {
  FillTestTranslucency();
  RasterScope scope;
  Textured t(64, 32, Holes);
  // Lengths of 1, 8, 9, 37 and 200 give a lone pixel, one full run, a full run with one pixel left
  // over, and longer mixtures. In the first case u is 2^20 * 64 = 1024.0 and v 512.0, both
  // wrapping to 0, so the texel is a hole and the pixel must stay as it was.
  const GeneralCase cases[] = {
      {1, 1 << 20, 0, 1 << 20, 0, 1 << 22, 0},
      {8, 3 << 20, 1 << 15, 5 << 18, -(1 << 14), 1 << 22, 1 << 12},
      {9, -(3 << 20), 1 << 16, 7 << 19, 3 << 14, 3 << 21, -(1 << 13)},
      {37, 1 << 24, -(1 << 17), -(1 << 23), 1 << 16, 1 << 24, -(1 << 18)},
      {200, 12345678, 23456, -8765432, 34567, 20000000, -50000},
  };
  for (Put put : {Put::kKeyed, Put::kTranslucent})
    for (const GeneralCase& c : cases) {
      std::vector<BYTE> got = Background(c.n), want = got;
      if (put == Put::kKeyed) {
        GeneralSpanKeyed(t.Regs(), got.data() + 8, c.n, c.up, c.dup, c.vp, c.dvp, c.wp, c.dwp);
      } else {
        GeneralSpanTranslucent(t.Regs(), GetDitherTables(), got.data() + 8, c.n, c.up, c.dup, c.vp, c.dvp, c.wp, c.dwp);
      }
      // The true coordinates at pixel k, divided out of the linear u', v', w'.
      auto at = [&](int k, LONG p0, LONG dp, std::int64_t size22) {
        // Multiplied and added as unsigned, where overflow wraps by definition; in signed
        // arithmetic it would be undefined.
        const LONG p = LONG(DWORD(p0) + DWORD(dp) * DWORD(k));
        const LONG w = LONG(DWORD(c.wp) + DWORD(c.dwp) * DWORD(k));
        // A w of 0 or less counts as 1, which rules out a division by zero. The quotient is cut to
        // 32 bits before it is used.
        return std::int64_t(LONG(std::int64_t(p) * size22 / (w > 0 ? w : 1)));
      };
      for (int k = 0; k < c.n; ++k) {
        // The run that holds pixel k, and its length. With n = 37, pixel 34 is in the run from 32,
        // whose length is 5, so its far end is divided at 37, one past the last pixel, and the
        // steps are fifths of that difference.
        const int start = k / 8 * 8, run = std::min(8, c.n - start);
        const std::int64_t u0 = at(start, c.up, c.dup, 64ll << 22), u1 = at(start + run, c.up, c.dup, 64ll << 22);
        const std::int64_t v0 = at(start, c.vp, c.dvp, 32ll << 22), v1 = at(start + run, c.vp, c.dvp, 32ll << 22);
        const std::int64_t du = LONG((u1 - u0) / run), dv = LONG((v1 - v0) / run);
        BYTE& w = want[std::size_t(8 + k)];
        w = Apply(put, t.Wrapped(u0 + (k - start) * du, v0 + (k - start) * dv), w);
      }
      EXPECT_EQ(got, want) << "n " << c.n;
    }
}

TEST(FlatSpans, OneColourOrItsBlendOverEachPixel) {
  FillTestTranslucency();
  std::vector<BYTE> got = Background(20), want = got;
  FlatSpan(got.data() + 2, 1, 9, 44);
  FlatSpanTranslucent(GetDitherTables(), got.data() + 12, 1, 5, 44);
  // Pixels 2 to 10 take the colour and 12 to 16 its blend. Pixel 11 between them must keep its
  // background, which shows that neither span runs one too far.
  for (int i = 2; i < 11; ++i) want[std::size_t(i)] = 44;
  for (int i = 12; i < 17; ++i) want[std::size_t(i)] = Blend(44, want[std::size_t(i)]);
  EXPECT_EQ(got, want);
}

// ---- Whole polygons: the fillers against a reference walk ----------------------------------

// Camera-space corners projected onto the test buffer as the painter's road projects them.
std::vector<RScreenVertex> Project(const std::vector<std::array<double, 5>>& corners) {
  // The vertices are projected in place and returned. ProjectVertices is given no buffer, so call
  // this after the buffer has been made current.
  std::vector<RScreenVertex> v;
  for (const auto& c : corners) {
    RScreenVertex s;
    s.x = F(c[0]), s.y = F(c[1]), s.z = F(c[2]), s.u = F(c[3]), s.v = F(c[4]);
    v.push_back(s);
  }
  ProjectVertices(v.data(), int(v.size()), true, false);
  return v;
}

// The value of an edge's interpolation at row r, in closed form.
LONG EdgeAt(LONG a0, LONG a1, std::int64_t ya, std::int64_t yb, std::int64_t r) {
  // An edge less than one row high is treated as one row high, so that its step cannot grow beyond
  // the whole difference a1 - a0.
  const std::int64_t dy = std::max<std::int64_t>(yb - ya, 0x10000);
  const LONG step = LowWord32(((std::int64_t(a1) - a0) * 0x10000) / dy);
  const std::int64_t first = Near(ya);
  // Moves the value from the edge's upper end to the centre of its first row. For a running from
  // 10.0 to 20.0 while y does the same, the step is 1.0, the first row 10 and the start 10.5; row
  // 12 then gives 12.5.
  const LONG start = LowWord32(a0 + ((std::int64_t(step) * ((first << 16) + 0x8000 - ya)) >> 16));
  return LONG(DWORD(start) + DWORD(step) * DWORD(r - first));
}

// One end of a row: its position along the row and the u, v and w interpolated there, all in the
// vertices' own scale and not yet divided by w.
struct End {
  LONG x, u, v, w;
};

// Every row the polygon covers, with its two ends: the edges whose rows hold it.
void ForEachRow(const std::vector<RScreenVertex>& p, bool swap, LONG rows,
                const std::function<void(LONG row, End left, End right)>& f) {
  const int n = int(p.size());
  // With swap the roles of x and y are exchanged, so that the same walk goes over columns: a "row"
  // is then a screen column and End::x a position down it.
  auto X = [swap](const RScreenVertex& v) { return swap ? v.y : v.x; };
  auto Y = [swap](const RScreenVertex& v) { return swap ? v.x : v.y; };
  for (LONG r = 0; r < rows; ++r) {
    std::vector<End> ends;
    for (int i = 0; i < n; ++i) {
      const RScreenVertex* a = &p[std::size_t(i)];
      const RScreenVertex* b = &p[std::size_t((i + 1) % n)];
      // A level edge holds no row, and its two ends are supplied by the edges next to it.
      if (Y(*a) == Y(*b)) continue;
      // Each edge is interpolated from its smaller Y, whichever way round the polygon runs, so two
      // polygons that share an edge get the same numbers for it.
      if (Y(*a) > Y(*b)) std::swap(a, b);
      // The end row is left out, so at a corner where one edge stops and the next goes on, the row
      // belongs to one of them and not to both.
      if (r < Near(Y(*a)) || r >= Near(Y(*b))) continue;
      ends.push_back({EdgeAt(X(*a), X(*b), Y(*a), Y(*b), r), EdgeAt(a->u, b->u, Y(*a), Y(*b), r),
                      EdgeAt(a->v, b->v, Y(*a), Y(*b), r), EdgeAt(LONG(a->w), LONG(b->w), Y(*a), Y(*b), r)});
    }
    // A convex polygon has two ends in each row it covers and none elsewhere. This is also what
    // limits the reference to convex polygons.
    if (ends.size() != 2) continue;
    if (ends[1].x < ends[0].x) std::swap(ends[0], ends[1]);
    f(r, ends[0], ends[1]);
  }
}

// The perspective division, giving a 16.16 texel coordinate. With w = 1 << 22, p = 2.0 and size22
// = 64 << 22 the result is 128.0, two widths of a 64-texel texture. The callers cut it to 32 bits
// or clamp it.
std::int64_t Texel(LONG p, std::int64_t size22, LONG w) { return std::int64_t(p) * size22 / (w > 0 ? w : 1); }

// The reference fill of one filler into a copy of the buffer's pixels.
std::vector<BYTE> ReferenceFill(RFillerKind kind, const std::vector<RScreenVertex>& p, const Textured& t,
                                std::vector<BYTE> pixels, LONG width, LONG height) {
  const RMaterialRegisters& m = t.Regs();
  // Translucency is asked first, so it decides even for a material whose texel 0 is transparent as
  // well.
  const Put put = m.translucent ? Put::kTranslucent : (m.texelZeroTransparent ? Put::kKeyed : Put::kOpaque);
  const bool swap = kind == RFillerKind::kColumn;
  const LONG rows = swap ? width : height, columns = swap ? height : width;
  auto pixel = [&](LONG row, std::int64_t column) -> BYTE& {
    return swap ? pixels[std::size_t(column * width + row)] : pixels[std::size_t(row * width + column)];
  };
  // Column spans reach 1/32 pixel past both ends (against cracks at edges shared with rows).
  const std::int64_t overlap = swap ? 0x800 : 0;
  ForEachRow(p, swap, rows, [&](LONG row, End l, End r) {
    // count is the span's length before clipping and is what the steps below are divided by. If it
    // is 0 or less the loop has no pass, so nothing divides by zero. The overlap can add a pixel:
    // a left end at exactly 10.5 starts at 11 without it and at 10 with it.
    const std::int64_t first = Near(l.x - overlap), end = Near(r.x + overlap), count = end - first;
    for (std::int64_t c = std::max<std::int64_t>(first, 0); c < std::min<std::int64_t>(end, columns); ++c) {
      // Counted from the unclipped start, so a span beginning at column -3 has i = 3 at column 0
      // and its texture does not slide when it is cut off.
      const std::int64_t i = c - first;
      BYTE& out = pixel(row, c);
      if (kind == RFillerKind::kSimple) {
        // Both ends are clamped to the texture and the pixels lie between them, so no wrapping is
        // needed: in a texture 64 wide, 128.0 becomes 63.0.
        const auto clampTo = [](std::int64_t v, LONG size) { return std::clamp<std::int64_t>(v, 0, std::int64_t(size - 1) << 16); };
        const std::int64_t uL = clampTo(Texel(l.u, m.width22, l.w), m.width), uR = clampTo(Texel(r.u, m.width22, r.w), m.width);
        const std::int64_t vL = clampTo(Texel(l.v, m.height22, l.w), m.height), vR = clampTo(Texel(r.v, m.height22, r.w), m.height);
        const std::int64_t du = (uR - uL) / count, dv = LONG((vR - vL) / count);
        std::int64_t v15 = LONG(vL) >> 1;
        const std::int64_t dv15 = LONG(dv) >> 1;
        const std::int64_t skip = std::max<std::int64_t>(-first, 0);
        // The columns left of the buffer are skipped at v's full precision, and the lowest bit is
        // dropped afterwards. Halving first would lose a little more with each skipped pixel.
        v15 = (LONG(vL + dv * skip)) >> 1;
        const std::int64_t n = std::min<std::int64_t>(end, columns) - std::max<std::int64_t>(first, 0);
        // The last visible pixel decides whether v is raised, not the last of the unclipped span,
        // since the span routine is handed just the visible part.
        const std::int64_t last = v15 + (n - 1) * dv15;
        if (last < 0) v15 -= last;
        const std::int64_t k = c - std::max<std::int64_t>(first, 0);
        const std::int64_t u = uL + du * i;
        out = Apply(m.translucent ? Put::kTranslucent : Put::kKeyed, t.At(u >> 16, FloorDiv(v15 + k * dv15, 0x8000)), out);
      } else if (kind == RFillerKind::kGeneral) {
        const LONG dup = LONG((std::int64_t(r.u) - l.u) / count), dvp = LONG((std::int64_t(r.v) - l.v) / count);
        const LONG dwp = LONG((std::int64_t(r.w) - l.w) / count);
        const std::int64_t skip = std::max<std::int64_t>(-first, 0);
        const std::int64_t n = std::min<std::int64_t>(end, columns) - std::max<std::int64_t>(first, 0);
        // The runs of 8 are counted from the first visible pixel, while skip carries u', v' and w'
        // there from the span's left end. A span starting at -3 thus divides at its pixels 3, 11,
        // 19 and so on.
        const std::int64_t k = c - std::max<std::int64_t>(first, 0);
        auto at = [&](std::int64_t j, LONG p0, LONG dp, std::int64_t size22) {
          const LONG q = LONG(DWORD(p0) + DWORD(dp) * DWORD(j + skip));
          const LONG w = LONG(DWORD(l.w) + DWORD(dwp) * DWORD(j + skip));
          return std::int64_t(LONG(Texel(q, size22, w)));
        };
        // The last run is cut at the buffer's edge, so its second division falls at the first
        // column past the visible part.
        const std::int64_t start = k / 8 * 8, run = std::min<std::int64_t>(8, n - start);
        const std::int64_t u0 = at(start, l.u, dup, m.width22), u1 = at(start + run, l.u, dup, m.width22);
        const std::int64_t v0 = at(start, l.v, dvp, m.height22), v1 = at(start + run, l.v, dvp, m.height22);
        const std::int64_t du = LONG((u1 - u0) / run), dv = LONG((v1 - v0) / run);
        out = Apply(m.translucent ? Put::kTranslucent : Put::kKeyed, t.Wrapped(u0 + (k - start) * du, v0 + (k - start) * dv), out);
      } else {
        // Row and column: the ends divided, stepped exactly from the first pixel's centre.
        const LONG uL = LONG(Texel(l.u, m.width22, l.w)), uR = LONG(Texel(r.u, m.width22, r.w));
        const LONG vL = LONG(Texel(l.v, m.height22, l.w)), vR = LONG(Texel(r.v, m.height22, r.w));
        // Spans narrower than a pixel are stepped as if one pixel wide, as EdgeAt does with short
        // edges, which keeps the steps bounded.
        const std::int64_t dx = std::max<std::int64_t>(std::int64_t(r.x) - l.x, 0x10000);
        const LONG du = LowWord32(((std::int64_t(uR) - uL) * 0x10000) / dx), dv = LowWord32(((std::int64_t(vR) - vL) * 0x10000) / dx);
        // The distance from the span's left end to the centre of its first pixel. It can be
        // negative for columns, whose overlap may start them before the end.
        const std::int64_t prestep = (first << 16) + 0x8000 - l.x;
        const std::int64_t u = std::int64_t(LowWord32(uL + ((std::int64_t(du) * prestep) >> 16))) + i * du;
        const std::int64_t v = std::int64_t(LowWord32(vL + ((std::int64_t(dv) * prestep) >> 16))) + i * dv;
        // The column path holds v when the two ends differ by at most 5 texels (0x50000); a
        // steeper column steps v like any other. Ends at 10.0 and 14.0 hold row 12, while ends at
        // 10.0 and 16.0 are stepped.
        const bool column128 = swap && !m.translucent && m.fastKind == 1 && std::llabs(std::int64_t(vR) - vL) <= 0x50000;
        const std::int64_t held = (std::int64_t(vL) + vR) >> 1;
        out = Apply(put, t.Wrapped(u, column128 ? held : v), out);
      }
    }
  });
  return pixels;
}

// Top row first, left to right, whichever way the rows lie in memory. The index arithmetic of
// ReferenceFill's pixel depends on this order.
std::vector<BYTE> Pixels(const TestBuffer& b) {
  std::vector<BYTE> out;
  for (LONG y = 0; y < b.Height(); ++y)
    for (LONG x = 0; x < b.Width(); ++x) out.push_back(b.At(x, y));
  return out;
}

// The corners follow each other round the polygon, and u and v count whole textures: 2.5 is two
// and a half copies.
struct PolygonCase {
  const char* what;
  std::vector<std::array<double, 5>> corners;  // camera space x, y, z and u, v
};

// The shapes are convex, as ForEachRow requires. Several have u or v below 0 or above 1, which the
// wrapping fillers repeat and the simple one clamps.
std::vector<PolygonCase> Polygons() {
  return {
      {"a floor seen from above", {{-3, -1, 3, 0, 0}, {3, -1, 3, 2, 0}, {3, -1, 9, 2, 3}, {-3, -1, 9, 0, 3}}},
      {"a wall seen at an angle", {{-2, 1.5, 3, 0, 0}, {-2, -1.5, 3, 0, 1}, {1, -1.5, 8, 2.5, 1}, {1, 1.5, 8, 2.5, 0}}},
      {"a tilted quad", {{-1, 0.8, 2.5, 0, 0}, {0.9, 1.2, 4, 1.3, -0.2}, {1.6, -0.7, 6, 1.7, 2}, {-0.8, -1.4, 3.2, -0.4, 1.4}}},
      {"a triangle facing the eye", {{-0.9, 0.9, 4, -1, 0.5}, {0.85, 0.1, 4, 3, 0.25}, {-0.2, -0.95, 4, 0.5, 4}}},
      {"a pentagon", {{0, 1, 5, 0.5, 0}, {0.95, 0.3, 5, 1, 0.4}, {0.6, -0.8, 6, 0.8, 1}, {-0.6, -0.8, 6, 0.2, 1}, {-0.95, 0.3, 5, 0, 0.4}}},
      {"a sliver", {{-1, 0.02, 3, 0, 0}, {1, 0.03, 3, 4, 0}, {1, -0.02, 3.1, 4, 0.1}}},
      // Past the buffer on every side: the fillers clamp top and left as well as bottom and right.
      {"a quad larger than the view", {{-9, 7, 4, -2, -2}, {8, 9, 4, 3, -2}, {9, -8, 5, 3, 3}, {-7, -9, 5, -2, 3}}},
      {"a triangle above and left of the view", {{-6, 6, 3, 0, 0}, {-0.5, 6, 3, 2, 0}, {-6, 0.5, 3, 0, 2}}},
      {"a triangle wholly outside", {{-9, 8, 3, 0, 0}, {-5, 8, 3, 1, 0}, {-7, 5, 3, 0, 1}}},
  };
}

struct TextureCase {
  const char* what;
  LONG w, h;
  RPaintedTexture::Painter paint;
  int level;
};

// 128 x 128 appears at level 0 and at level 3, so the column filler is compared on that size both
// with opaque texels and with holes. The sides that are unequal would show u and v exchanged.
std::vector<TextureCase> Textures() {
  return {
      {"64 x 64 opaque", 64, 64, Distinct, 0},
      {"128 x 128 opaque (the column path)", 128, 128, Distinct, 0},
      {"256 x 256 opaque (the row path)", 256, 256, Distinct, 0},
      {"32 x 16 with see-through texels", 32, 16, [](LONG x, LONG y) -> BYTE { return x == 0 && y == 0 ? 0 : Holes(x, y); }, 0},
      {"64 x 64 level 3", 64, 64, Holes, 3},
      {"128 x 128 level 3", 128, 128, Holes, 3},
      {"16 x 64 translucent", 16, 64, Holes, 12},
  };
}

class PolygonFillers : public ::testing::TestWithParam<RFillerKind> {};

TEST_P(PolygonFillers, MatchTheReferenceWalkPixelForPixelAndStayInsideTheBuffer) {
  FillTestTranslucency();
  const RFillerKind kind = GetParam();
  for (bool upward : {false, true}) {
    for (const TextureCase& tc : Textures()) {
      for (const PolygonCase& pc : Polygons()) {
        RasterScope scope;
        // 61 pixels and 3 bytes of padding per row, so a filler that took the width for the pitch
        // would drift from row to row.
        TestBuffer b(61, 45, 3, upward);
        b.Fill(9);
        // The buffer must be current before the Textured is built, because MakeCurrent forgets the
        // current material.
        b.Raster().MakeCurrent();
        Textured t(tc.w, tc.h, tc.paint, tc.level);
        const std::vector<RScreenVertex> p = Project(pc.corners);
        // Worked out before FillPolygon runs, while the buffer still holds the plain background
        // that keyed and translucent pixels depend on.
        const std::vector<BYTE> want = ReferenceFill(kind, p, t, Pixels(b), b.Width(), b.Height());
        FillPolygon(kind, p.data(), int(p.size()));
        ASSERT_EQ(Pixels(b), want) << pc.what << " with " << tc.what << (upward ? " (rows upward)" : "");
        ASSERT_EQ(b.Trespasses(), 0) << pc.what;
      }
    }
  }
}

// The names become part of the test names, so they must be distinct and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(EachFiller, PolygonFillers,
                         ::testing::Values(RFillerKind::kSimple, RFillerKind::kRow, RFillerKind::kColumn,
                                           RFillerKind::kGeneral),
                         [](const auto& info) {
                           switch (info.param) {
                             case RFillerKind::kSimple: return "Simple";
                             case RFillerKind::kRow: return "Row";
                             case RFillerKind::kColumn: return "Column";
                             default: return "General";
                           }
                         });

// ---- What the pictures must show, whatever the arithmetic -----------------------------------

std::vector<RScreenVertex> ScreenPolygon(std::initializer_list<std::array<double, 2>> points) {
  std::vector<RScreenVertex> v;
  for (const auto& p : points) {
    RScreenVertex s;
    // With w = 1 << 22 at each corner, dividing by w cancels the 22 bits in the texture's scale,
    // so u and v map straight to texels without perspective.
    s.x = F(p[0]), s.y = F(p[1]), s.w = 1 << 22;
    v.push_back(s);
  }
  return v;
}

TEST(FlatFill, ASquareFromTenToTwentyFillsRowsAndColumnsTenToNineteen) {
  RasterScope scope;
  TestBuffer b(32, 32);
  b.Raster().MakeCurrent();
  MakeMaterialCurrent(nullptr);  // no material: colour 0 over a buffer of 9s
  b.Fill(9);
  // Near(10.0) is 10 and Near(20.0) is 20, and the end is left out, which gives 10 to 19 in both
  // directions.
  const auto square = ScreenPolygon({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  FillPolygon(RFillerKind::kFlat, square.data(), 4);
  for (LONG y = 0; y < 32; ++y)
    for (LONG x = 0; x < 32; ++x) ASSERT_EQ(b.At(x, y), (x >= 10 && x < 20 && y >= 10 && y < 20) ? 0 : 9) << x << "," << y;
}

TEST(FlatFill, PolygonsSharingEdgesCoverEveryPixelOnce) {
  // A translucent fill blends twice where two polygons overlap and not at all where they leave a
  // gap: a fan of triangles round a centre must leave every pixel blended exactly once.
  FillTestTranslucency();
  RasterScope scope;
  TestBuffer b(40, 40);
  b.Raster().MakeCurrent();
  RMaterial glass;
  glass.Set("glass", 50, 0, F(0.5), false, false, 1, 0, nullptr);
  MakeMaterialCurrent(&glass);
  const double cx = 19.37, cy = 21.61;
  // The ring encloses all pixel centres, some closely: the edge from (13.2, -3) to (40, 0.5)
  // passes x = 39.5 at y = 0.43, just above the centre of pixel (39, 0) at 0.5. Moving a corner
  // inward could leave pixels bare without any fault in the filler.
  const double ring[][2] = {{0, 0}, {13.2, -3}, {40, 0.5}, {43, 17.4}, {40, 40}, {22.5, 44}, {0, 40}, {-2.5, 19.1}};
  const int n = int(std::size(ring));
  for (int i = 0; i < n; ++i) {
    const auto* a = ring[i];
    const auto* c = ring[(i + 1) % n];
    const auto tri = ScreenPolygon({{cx, cy}, {a[0], a[1]}, {c[0], c[1]}});
    FillPolygon(RFillerKind::kFlat, tri.data(), 3);
  }
  // One blend over 0 gives 251. A pixel covered twice would hold Blend(50, 251) = 1003 % 254 + 1 =
  // 242, and one in a gap would still be 0, so the three cases differ.
  for (LONG y = 0; y < 40; ++y)
    for (LONG x = 0; x < 40; ++x) ASSERT_EQ(b.At(x, y), Blend(50, 0)) << x << "," << y;
}

TEST(TiledFill, ATiled64TextureRepeatsEvery64TexelsAndTheSimpleFillerLaysItOnce) {
  RasterScope scope;
  TestBuffer b(64, 8);
  b.Raster().MakeCurrent();
  Textured t(64, 64, [](LONG x, LONG) -> BYTE { return BYTE(x + 1); });  // texel = its column + 1
  // A strip with u from 0 to 2.0 across 64 pixels: 128 texels, two copies of the texture.
  std::vector<RScreenVertex> p = ScreenPolygon({{0, 0}, {64, 0}, {64, 8}, {0, 8}});
  const double uv[4][2] = {{0, 0}, {2, 0}, {2, 0.125}, {0, 0.125}};
  for (int i = 0; i < 4; ++i) p[std::size_t(i)].u = F(uv[i][0]), p[std::size_t(i)].v = F(uv[i][1]);
  FillPolygon(RFillerKind::kRow, p.data(), 4);
  for (LONG x = 0; x < 32; ++x) EXPECT_EQ(b.At(x, 0), b.At(x + 32, 0)) << "repeats every 64 texels";
  // Two texels per pixel: the centre of pixel 0 is at 0.5, which is texel 1 with value 2, and that
  // of pixel 31 at 31.5, texel 63 with value 64.
  EXPECT_EQ(b.At(0, 0), 2) << "pixel 0's centre is texel 1";
  EXPECT_EQ(b.At(31, 0), 64) << "pixel 31's centre is texel 63";
  // Clamped at the span's ends: the texture once across the strip, its columns in order.
  FillPolygon(RFillerKind::kSimple, p.data(), 4);
  EXPECT_EQ(b.At(0, 0), 1);
  // u ends at 63.0 after clamping, so the step is 63/64 of a texel and the last pixel reads 63 *
  // 63 / 64 = 62.02, texel 62, whose value is 63.
  EXPECT_GE(b.At(63, 0), 63);
  for (LONG x = 1; x < 64; ++x) EXPECT_GE(b.At(x, 0), b.At(x - 1, 0)) << "no repeat at " << x;
}

TEST(TranslucentFill, TexelZeroLeavesThePixelAndOthersBlend) {
  FillTestTranslucency();
  RasterScope scope;
  TestBuffer b(16, 4);
  b.Fill(120);
  b.Raster().MakeCurrent();
  Textured t(16, 4, [](LONG x, LONG) -> BYTE { return x % 2 == 0 ? 0 : BYTE(x); }, 7);
  ASSERT_TRUE(t.Regs().translucent);
  std::vector<RScreenVertex> p = ScreenPolygon({{0, 0}, {16, 0}, {16, 4}, {0, 4}});
  const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) p[std::size_t(i)].u = F(uv[i][0]), p[std::size_t(i)].v = F(uv[i][1]);
  for (RFillerKind kind : {RFillerKind::kSimple, RFillerKind::kRow, RFillerKind::kColumn, RFillerKind::kGeneral}) {
    // Each filler needs the plain background again; otherwise it would blend over what the one
    // before it left.
    b.Fill(120);
    FillPolygon(kind, p.data(), 4);
    for (LONG x = 0; x < 16; ++x) {
      // The simple filler lays texel 0 to 15 from the span's left edge; the others sample the
      // pixel centres, texel x at pixel x.
      const LONG texel = kind == RFillerKind::kSimple ? (x * ((15 << 16) / 16)) >> 16 : x;
      EXPECT_EQ(b.At(x, 1), texel % 2 == 0 ? 120 : Blend(BYTE(texel), 120)) << int(kind) << " " << x;
    }
  }
}

TEST(TiledFill, LevelsOneToSixSeeThroughTexelZeroAndLevelZeroDrawsItUnlessTheFirstTexelIsZero) {
  RasterScope scope;
  TestBuffer b(16, 4);
  b.Raster().MakeCurrent();
  std::vector<RScreenVertex> p = ScreenPolygon({{0, 0}, {16, 0}, {16, 4}, {0, 4}});
  const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) p[std::size_t(i)].u = F(uv[i][0]), p[std::size_t(i)].v = F(uv[i][1]);
  // Zeros in every other column, the first texel one of them or not.
  struct Texture {
    int zeroColumn;
    bool firstIsZero;
  };
  for (const Texture& tex : {Texture{1, false}, Texture{0, true}}) {
    const RPaintedTexture::Painter paint = [zero = tex.zeroColumn](LONG x, LONG) -> BYTE {
      // x + 1 keeps the other columns from being 0, so each zero in the picture is one put there
      // on purpose.
      return x % 2 == zero ? 0 : BYTE(x + 1);
    };
    for (int level = 0; level < RMaterial::kLevelTranslucent; ++level) {
      Textured t(16, 4, paint, level);
      ASSERT_FALSE(t.Regs().translucent);
      for (RFillerKind kind : {RFillerKind::kRow, RFillerKind::kColumn, RFillerKind::kGeneral}) {
        b.Fill(120);
        FillPolygon(kind, p.data(), 4);
        // The general filler never writes texel 0.
        const bool seeThrough = level > 0 || tex.firstIsZero || kind == RFillerKind::kGeneral;
        for (LONG x = 0; x < 16; ++x) {
          const BYTE texel = x % 2 == tex.zeroColumn ? 0 : BYTE(x + 1);
          EXPECT_EQ(b.At(x, 1), texel != 0 ? texel : (seeThrough ? 120 : 0))
              << "first texel " << (tex.firstIsZero ? "0" : "not 0") << ", level " << level << ", filler "
              << int(kind) << ", pixel " << x;
        }
      }
    }
  }
}

TEST(FillPolygon, AMaterialWithoutATextureOrUnwrappableTextureFallsBack) {
  RasterScope scope;
  TestBuffer b(16, 16);
  b.Raster().MakeCurrent();
  RMaterial plain;
  plain.Set("plain", 77, 0, 0, false, false, 1, 0, nullptr);
  MakeMaterialCurrent(&plain);
  EXPECT_FALSE(CurrentMaterialHasTexture());
  const auto square = ScreenPolygon({{2, 2}, {10, 2}, {10, 10}, {2, 10}});
  FillPolygon(RFillerKind::kGeneral, square.data(), 4);
  // The square covers rows and columns 2 to 9, 8 by 8 pixels. The general filler was asked for,
  // but without a texture the fill uses the material's colour.
  EXPECT_EQ(b.Count(77), 64) << "drawn flat in its colour";
  Textured odd(50, 30, Distinct);
  MakeMaterialCurrent(&odd.Material());
  EXPECT_TRUE(CurrentMaterialHasTexture());
  EXPECT_FALSE(CurrentMaterialWraps()) << "50 x 30 is no power of two";
}

}  // namespace
