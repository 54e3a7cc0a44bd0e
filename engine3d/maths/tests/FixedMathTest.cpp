#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RTrig.h"
#include "engine3d/raster/RProjection.h"
#include "engine3d/raster/RRasterRegisters.h"

#include <gtest/gtest.h>

namespace {

constexpr LONG F(double v) { return LONG(v * 65536.0); }

// The two rounding rules give different results exactly where the product has a fraction of
// one half or less: the rounded product rounds halves up, the truncated sum floors.
struct ProductCase {
  LONG a, b, rounded, truncated;
};

TEST(FixedMath, ProductsFollowBothRoundingRules) {
  const ProductCase cases[] = {
      {F(1.5), F(1.5), F(2.25), F(2.25)},
      {1, 0x8000, 1, 0},        // +0.5 raw: half rounds up, the sum floors
      {-1, 0x8000, 0, -1},      // -0.5 raw: half rounds up toward zero, the sum floors down
      {3, 0x8000, 2, 1},        // +1.5 raw
      {-3, 0x8000, -1, -2},     // -1.5 raw
      {5, 0x4000, 1, 1},        // +1.25 raw
      {-5, 0x4000, -1, -2},     // -1.25 raw
      {F(-2.0), F(3.0), F(-6.0), F(-6.0)},
      {0x7FFF0000, 0x20000, LONG(0xFFFE0000u), LONG(0xFFFE0000u)},  // low 32 bits kept
  };
  for (const ProductCase& c : cases) {
    EXPECT_EQ(RoundedProduct(c.a, c.b), c.rounded) << c.a << " x " << c.b;
    EXPECT_EQ(TruncatedSumOfProducts(c.a, c.b, 0, 0, 0, 0), c.truncated) << c.a << " x " << c.b;
  }
  // The sum is shifted once: three products of 1/3 raw each add up to a whole raw unit, which
  // three separately truncated products would lose.
  EXPECT_EQ(TruncatedSumOfProducts(1, 0x5556, 1, 0x5556, 1, 0x5556), 1);
  EXPECT_EQ(RoundedProduct(1, 0x5556) * 3, 0);
}

struct QuotientCase {
  double units;
  LONG raw;
};

TEST(FixedMath, QuotientsAndConversionsTruncateTowardZero) {
  const QuotientCase cases[] = {
      {1.75 / 65536, 1},  {-1.75 / 65536, -1}, {0.5 / 65536, 0}, {-0.5 / 65536, 0},
      {1.0 / 3.0, 21845}, {-1.0 / 3.0, -21845}, {1e12, 0x7FFFFFFF}, {-1e12, LONG(0x80000000u)},
  };
  for (const QuotientCase& c : cases) EXPECT_EQ(FixedFromDouble(c.units), c.raw) << c.units;

  // The projection's quotients are signed 64-bit divisions, truncated toward zero: half a raw
  // unit left of the centre stays on the centre.
  RRasterRegisters saved = CurrentRaster();
  CurrentRaster().SetViewSize(3, 3);  // centre and scale 1.0
  RScreenVertex v[2];
  v[0].x = -1, v[0].y = 1, v[0].z = F(2.0);
  v[1].x = F(-3.0), v[1].y = F(3.0), v[1].z = F(2.0);
  ProjectVertices(v, 2, false, false);
  EXPECT_EQ(v[0].x, F(1.0));  // 1.0 + (-0.5 raw) truncated to 0
  EXPECT_EQ(v[0].y, F(1.0));
  EXPECT_EQ(v[1].x, F(-0.5));  // 1.0 - 1.5
  EXPECT_EQ(v[1].y, F(-0.5));
  CurrentRaster() = saved;
}

struct CosineCase {
  int degree;
  LONG value;
};

TEST(Trig, TheCosineTableHoldsItsSinglePrecisionValues) {
  // Exact degrees would give -65536, 32768, 23486 and 65536 for the last four.
  const CosineCase cases[] = {{0, 65536}, {90, 0}, {180, -65535}, {300, 32767}, {291, 23485},
                              {360, 65535}};
  for (const CosineCase& c : cases) EXPECT_EQ(CosineTableEntry(c.degree), c.value) << c.degree;
}

struct SinCosCase {
  LONG angle;
  LONG cos, sin;
};

TEST(Trig, SinCosDegreesInterpolatesBetweenWholeDegrees) {
  const SinCosCase cases[] = {
      {0, 65536, 0},
      {F(90.0), 0, 65536},
      {F(180.0), -65535, 0},
      {F(-90.0), 0, -65535},  // entry 270, the sine from entry 180
      {F(359.5), 65531, -571},
  };
  for (const SinCosCase& c : cases) {
    LONG cs = 0, sn = 0;
    SinCosDegrees(c.angle, &cs, &sn);
    EXPECT_EQ(cs, c.cos) << c.angle / 65536.0;
    EXPECT_EQ(sn, c.sin) << c.angle / 65536.0;
  }
}

TEST(Trig, AnglesOutsideOneTurnUseTheSameEntries) {
  auto sinCos = [](LONG a) {
    LONG c = 0, s = 0;
    SinCosDegrees(a, &c, &s);
    return std::pair(c, s);
  };
  EXPECT_EQ(sinCos(F(-0.5)), sinCos(F(359.5)));  // entry 359 with the fraction 0.5
  EXPECT_EQ(sinCos(F(720.25)), sinCos(F(0.25)));
  EXPECT_EQ(sinCos(F(-360.0)), sinCos(0));
  EXPECT_EQ(sinCos(F(90.5)).second, sinCos(F(359.5)).first);  // sin 90.5 = cos -0.5
  LONG c = 0;
  SinCosDegrees(F(45.0), &c, nullptr);  // either output may be left out
  EXPECT_EQ(c, CosineTableEntry(45));
}

struct WrapCase {
  double in, out;
};

TEST(Trig, WrapAngle360KeepsTheSignAndStaysInsideOneTurn) {
  const WrapCase cases[] = {{360.0, 0},    {-360.0, 0},    {725.0, 5.0}, {-725.0, -5.0},
                            {359.5, 359.5}, {-359.5, -359.5}, {0, 0}};
  for (const WrapCase& c : cases) EXPECT_EQ(WrapAngle360(F(c.in)), F(c.out)) << c.in;
  EXPECT_EQ(WrapAngle360(F(359.99)), F(359.99));
  EXPECT_EQ(WrapAngle360(LONG(0x80000000u)), -LONG(0x80000000u % DWORD(kFullTurn)));
}

}  // namespace
