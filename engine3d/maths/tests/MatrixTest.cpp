/*
 * Checks the matrix operations on two starting points: a flagged identity, where shortcuts may
 * apply, and a matrix with all its linear entries in use. Expected values are rebuilt from
 * SinCosDegrees and the fixed-point products, so most comparisons are exact and a change of
 * rounding rule shows up as a failure. Entries and the identity flag are checked separately.
 */
#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RMatrix.h"
#include "engine3d/maths/RScreenVertex.h"
#include "engine3d/maths/RTrig.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr LONG F(double v) { return LONG(v * 65536.0); }

// A default RMatrix is already the identity; the call makes the tests start from what
// MatrixIdentity leaves.
RMatrix Identity() {
  RMatrix m;
  MatrixIdentity(m);
  return m;
}

// A matrix with every linear entry in use and a translation, flag clear.
RMatrix Busy() {
  // The translation comes last so that the earlier steps do not turn or scale it, and row 3 stays
  // (3, -4, 12.25).
  RMatrix m = Identity();
  MatrixRotateX(m, F(20));
  MatrixRotateY(m, F(35.5));
  MatrixRotateZ(m, F(-70));
  MatrixScale(m, F(1.5), F(0.75), F(2));
  MatrixTranslate(m, {F(3), F(-4), F(12.25)});
  return m;
}

// Compares the sixteen words only, not the flag; the tolerance is in raw units.
void ExpectSameEntries(const RMatrix& a, const RMatrix& b, LONG tolerance = 0) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_LE(std::abs(a.m[r][c] - b.m[r][c]), tolerance) << "entry " << r << "," << c;
}

TEST(Matrix, TheIdentityIsFlaggedAndKeepsColumnThree) {
  const RMatrix m = Identity();
  EXPECT_TRUE(m.IsFlaggedIdentity());
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], r == c ? kFixed1 : 0);
}

TEST(Matrix, RotatingAFlaggedIdentityWritesOnlyTheRotationsFourEntries) {
  RMatrix m = Identity();
  MatrixRotateY(m, 0);
  EXPECT_TRUE(m.IsFlaggedIdentity()) << "an angle of 0 changes nothing";

  LONG c, s;
  SinCosDegrees(F(30), &c, &s);
  MatrixRotateY(m, F(30));
  EXPECT_FALSE(m.IsFlaggedIdentity());
  // Starting from the identity makes the comparison also prove that the other twelve entries were
  // not touched.
  RMatrix expected = Identity();
  // With row vectors, row 2 is where the z axis goes: (0, 0, 1) turns to (s, 0, c).
  expected.m[0][0] = c, expected.m[0][2] = -s, expected.m[2][0] = s, expected.m[2][2] = c;
  ExpectSameEntries(m, expected);

  RMatrix x = Identity(), z = Identity();
  MatrixRotateX(x, F(30));
  MatrixRotateZ(z, F(30));
  EXPECT_EQ(x.m[1][1], c);
  EXPECT_EQ(x.m[1][2], s);
  EXPECT_EQ(x.m[2][1], -s);
  EXPECT_EQ(z.m[0][1], s);
  EXPECT_EQ(z.m[1][0], -s);
}

TEST(Matrix, RotatingAnyOtherMatrixTurnsEveryRowWithRoundedProducts) {
  RMatrix m = Busy();
  // Both new columns depend on both old ones, so the expected values need the matrix as it was.
  const RMatrix before = m;
  MatrixRotateX(m, F(40));
  LONG c, s;
  SinCosDegrees(F(40), &c, &s);
  // Row 3 is included: rotating after a translation turns the translation as well.
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(m.m[r][0], before.m[r][0]);
    // Two products rounded one by one; a single truncated sum could differ by a raw unit and fail.
    EXPECT_EQ(m.m[r][1], RoundedProduct(before.m[r][1], c) - RoundedProduct(before.m[r][2], s));
    EXPECT_EQ(m.m[r][2], RoundedProduct(before.m[r][2], c) + RoundedProduct(before.m[r][1], s));
  }
  EXPECT_EQ(m.m[3][3], kFixed1);
}

TEST(Matrix, MultiplyGivesTheSameResultIntoEitherOperand) {
  const RMatrix a = Busy();
  RMatrix b = Identity();
  // The axis must have unit length: 0.36 + 0.64 = 1.
  MatrixRotateAxis(b, {0, F(0.6), F(0.8)}, F(33));
  MatrixTranslate(b, {F(-1), F(2), F(0.5)});

  RMatrix separate;
  MatrixMultiply(separate, a, b);
  RMatrix intoA = a, intoB = b;
  // Entries of the operand are still needed after the first results are known, so the product must
  // not overwrite them early.
  MatrixMultiply(intoA, intoA, b);
  MatrixMultiply(intoB, a, intoB);
  ExpectSameEntries(intoA, separate);
  ExpectSameEntries(intoB, separate);
  // The result was constructed with its flag set, so the multiplication has to clear it.
  EXPECT_FALSE(separate.IsFlaggedIdentity());
  // Row 3 is a's translation through b plus b's translation.
  EXPECT_EQ(separate.m[3][0], TruncatedSumOfProducts(a.m[3][0], b.m[0][0], a.m[3][1], b.m[1][0],
                                                     a.m[3][2], b.m[2][0]) + b.m[3][0]);

  RMatrix copy;
  MatrixMultiply(copy, Identity(), a);
  ExpectSameEntries(copy, a);
  // The target still holds the previous product, so stale entries would show.
  MatrixMultiply(copy, b, Identity());
  ExpectSameEntries(copy, b);
}

TEST(Matrix, AnAxisRotationAboutZIsTheZRotation) {
  RMatrix axis = Identity(), z = Identity();
  MatrixRotateAxis(axis, {0, 0, kFixed1}, F(57.25));
  MatrixRotateZ(z, F(57.25));
  // No tolerance: about the z axis the general formula must come out at the very same words.
  ExpectSameEntries(axis, z);

  RMatrix m = Busy(), expected = Busy();
  MatrixRotateAxis(m, {0, 0, kFixed1}, F(57.25));
  MatrixMultiply(expected, expected, z);
  ExpectSameEntries(m, expected);
}

TEST(Matrix, ScaleOfAFlaggedIdentityWritesTheDiagonal) {
  RMatrix m = Identity();
  MatrixScale(m, F(2), F(3), F(4));
  EXPECT_FALSE(m.IsFlaggedIdentity());
  EXPECT_EQ(m.m[0][0], F(2));
  EXPECT_EQ(m.m[1][1], F(3));
  EXPECT_EQ(m.m[2][2], F(4));

  MatrixTranslate(m, {F(1), F(1), F(1)});
  MatrixScale(m, F(0.5), F(0.5), F(0.5));
  EXPECT_EQ(m.m[3][0], F(0.5)) << "the translation row is scaled too";
  // 2 * 0.5 = 1.
  EXPECT_EQ(m.m[0][0], F(1));
}

TEST(Matrix, InvertUndoesTheTransformAndRefusesASingularMatrix) {
  RMatrix m = Busy();
  RMatrix inverse = m;
  ASSERT_TRUE(MatrixInvert(inverse));
  RMatrix product;
  MatrixMultiply(product, m, inverse);
  // 16 raw units, about 0.00024, leave room for the rounding in the inverse and in the product.
  ExpectSameEntries(product, Identity(), 16);

  RMatrix flat = Busy();
  // A y scale of 0 empties column 1, so the determinant is 0.
  MatrixScale(flat, F(1), 0, F(1));
  const RMatrix before = flat;
  EXPECT_FALSE(MatrixInvert(flat));
  ExpectSameEntries(flat, before);
}

TEST(Matrix, PointsUseRoundedProductsAndVerticesTruncatedSums) {
  RMatrix m = Identity();
  MatrixScale(m, 0x8000, 0x8000, 0x8000);  // one half
  MatrixTranslate(m, {F(10), 0, 0});
  // Halved, the raw values 1, 3, -1 and -3 become 0.5, 1.5, -0.5 and -1.5: rounding gives 1, 2, 0
  // and -1, flooring gives 0, 1, -1 and -2.
  const RPoint3 in[2] = {{1, 3, -1}, {-3, F(4), F(-8)}};
  RPoint3 out[2];
  MatrixTransformPoints(m, out, in, 2);
  EXPECT_EQ(out[0], (RPoint3{F(10) + 1, 2, 0}));
  EXPECT_EQ(out[1], (RPoint3{F(10) - 1, F(2), F(-4)}));

  const RPoint2 uv[2] = {{7, 8}, {9, 10}};
  RScreenVertex v[2];
  // Filled beforehand to tell words that are cleared from one that is not written.
  v[0].w = 5, v[0].spare = 6, v[0].reserved = 77;
  MatrixTransformVertices(m, v, in, uv, 2);
  EXPECT_EQ(v[0].x, F(10) + 0);  // 0.5 raw floors to 0
  EXPECT_EQ(v[0].y, 1);
  EXPECT_EQ(v[0].z, -1);
  EXPECT_EQ(v[1].x, F(10) - 2);
  EXPECT_EQ(v[0].u, 7);
  EXPECT_EQ(v[1].v, 10);
  EXPECT_EQ(v[0].w, 0u);
  EXPECT_EQ(v[0].spare, 0);
  EXPECT_EQ(v[0].reserved, 77) << "the renderer's own word is left alone";
  // u and v still hold 7 and 8 from the call before, so the zeros must be written.
  MatrixTransformVertices(m, v, in, nullptr, 1);
  EXPECT_EQ(v[0].u, 0);
  EXPECT_EQ(v[0].v, 0);

  // Each output coordinate needs all three inputs, so a point has to be read whole before it is
  // replaced.
  RPoint3 same[2] = {in[0], in[1]};
  MatrixTransformPoints(m, same, same, 2);
  EXPECT_EQ(same[1], out[1]) << "in place";
}

}  // namespace
