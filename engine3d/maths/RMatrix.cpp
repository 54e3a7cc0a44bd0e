/*
 * Builds, combines, inverts and applies 16.16 matrices for row vectors: a point is multiplied from
 * the left, row 3 holds the translation and the fourth column stays 0, 0, 0, 1. Rotating, scaling
 * and translating append to what the matrix already does. A flag marks a matrix known to be the
 * identity, which lets products, turns and scales skip arithmetic and rounding, so code that
 * writes entries must clear it. General products pass through one shared scratch matrix, so two
 * threads must not multiply at the same time.
 */
#include "engine3d/maths/RMatrix.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RScreenVertex.h"
#include "engine3d/maths/RTrig.h"

#include <cmath>

namespace {

// The product is built here and then copied, so that the result may be an operand.
RMatrix g_productScratch;

void ClearFourthColumn(RMatrix& m) {
  m.m[0][3] = m.m[1][3] = m.m[2][3] = 0;
  m.m[3][3] = kFixed1;
}

// Every entry of `a`'s linear part and translation times `b`, summed in 64 bits and shifted
// once; row 3 then adds b's translation.
void MultiplyInto(RMatrix& out, const RMatrix& a, const RMatrix& b) {
  // The output must be neither operand: a row's first entry is stored while the later columns of
  // that row still need the old one.
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      out.m[r][c] = TruncatedSumOfProducts(a.m[r][0], b.m[0][c], a.m[r][1], b.m[1][c],
                                           a.m[r][2], b.m[2][c]);
    }
  }
  for (int c = 0; c < 3; ++c) out.m[3][c] += b.m[3][c];
  ClearFourthColumn(out);
  out.identity = 0;
}

// The pair of columns (p, q) of every row turned by (c, s): p' = p c - q s, q' = q c + p s.
void RotateColumns(RMatrix& m, int p, int q, LONG c, LONG s) {
  for (auto& row : m.m) {
    // Both old values are kept because the second result needs vp after row[p] has been replaced.
    // The loop includes row 3, so the translation turns too.
    const LONG vp = row[p];
    const LONG vq = row[q];
    row[p] = RoundedProduct(vp, c) - RoundedProduct(vq, s);
    row[q] = RoundedProduct(vq, c) + RoundedProduct(vp, s);
  }
}

// The same turn written into a flagged identity: only the rotation's four entries change.
void WriteRotation(RMatrix& m, int p, int q, LONG c, LONG s) {
  // Identity times a rotation is the rotation itself, so c and s go in unrounded. With c = 0 and s
  // = 65536, the point (1, 0) in the plane (p, q) goes to (0, 1).
  m.m[p][p] = c;
  m.m[p][q] = s;
  m.m[q][p] = -s;
  m.m[q][q] = c;
  m.identity = 0;
}

void Rotate(RMatrix& m, int p, int q, LONG angle) {
  // A zero turn leaves the flag set, which keeps the shortcuts open for later operations.
  if (angle == 0) return;
  LONG c, s;
  SinCosDegrees(angle, &c, &s);
  if (m.IsFlaggedIdentity()) {
    WriteRotation(m, p, q, c, s);
  } else {
    RotateColumns(m, p, q, c, s);
    m.identity = 0;
  }
}

// The rotation about an arbitrary axis through the origin. The axis must have length 1, as it is
// not normalised here. For (0, 0, 1) the entries reduce to those of the z turn, and the last
// diagonal entry is t + c = 1.
RMatrix AxisRotation(const RPoint3& a, LONG angle) {
  LONG c, s;
  SinCosDegrees(angle, &c, &s);
  const LONG t = kFixed1 - c;
  const LONG xx = RoundedProduct(a.x, a.x), yy = RoundedProduct(a.y, a.y);
  const LONG zz = RoundedProduct(a.z, a.z), xy = RoundedProduct(a.x, a.y);
  const LONG xz = RoundedProduct(a.x, a.z), yz = RoundedProduct(a.y, a.z);
  const LONG xs = RoundedProduct(a.x, s), ys = RoundedProduct(a.y, s);
  const LONG zs = RoundedProduct(a.z, s);
  RMatrix r;
  r.m[0][0] = RoundedProduct(t, xx) + c;
  r.m[0][1] = RoundedProduct(t, xy) + zs;
  r.m[0][2] = RoundedProduct(t, xz) - ys;
  r.m[1][0] = RoundedProduct(t, xy) - zs;
  r.m[1][1] = RoundedProduct(t, yy) + c;
  r.m[1][2] = RoundedProduct(t, yz) + xs;
  r.m[2][0] = RoundedProduct(t, xz) + ys;
  r.m[2][1] = RoundedProduct(t, yz) - xs;
  r.m[2][2] = RoundedProduct(t, zz) + c;
  r.identity = 0;
  return r;
}

}  // namespace

void MatrixIdentity(RMatrix& m) { m = RMatrix{}; }

void MatrixMultiply(RMatrix& result, const RMatrix& a, const RMatrix& b) {
  // Copying the other operand is exact and carries its flag along, so the product of two flagged
  // identities is still flagged.
  if (a.IsFlaggedIdentity()) {
    result = b;
  } else if (b.IsFlaggedIdentity()) {
    result = a;
  } else {
    MultiplyInto(g_productScratch, a, b);
    result = g_productScratch;
  }
}

void MatrixRotateX(RMatrix& m, LONG angle) { Rotate(m, 1, 2, angle); }

void MatrixRotateY(RMatrix& m, LONG angle) {
  // The y turn runs from column 2 to column 0: z' = z c - x s, x' = x c + z s.
  Rotate(m, 2, 0, angle);
}

void MatrixRotateZ(RMatrix& m, LONG angle) { Rotate(m, 0, 1, angle); }

void MatrixRotateAxis(RMatrix& m, const RPoint3& axis, LONG angle) {
  if (angle == 0) return;
  const RMatrix r = AxisRotation(axis, angle);
  if (m.IsFlaggedIdentity()) {
    m = r;
  } else {
    // The new turn goes on the right, so it acts after everything m already does, its translation
    // included.
    MultiplyInto(g_productScratch, m, r);
    m = g_productScratch;
  }
}

void MatrixScale(RMatrix& m, LONG sx, LONG sy, LONG sz) {
  if (m.IsFlaggedIdentity()) {
    m.m[0][0] = sx;
    m.m[1][1] = sy;
    m.m[2][2] = sz;
  } else {
    // Each column is scaled in all four rows, so an existing translation of 5 scaled by 2 becomes
    // 10.
    for (auto& row : m.m) {
      row[0] = RoundedProduct(row[0], sx);
      row[1] = RoundedProduct(row[1], sy);
      row[2] = RoundedProduct(row[2], sz);
    }
  }
  m.identity = 0;
}

void MatrixTranslate(RMatrix& m, const RPoint3& v) {
  // Added after the existing transformation, so earlier turns and scales do not affect v.
  m.m[3][0] += v.x;
  m.m[3][1] += v.y;
  m.m[3][2] += v.z;
  m.identity = 0;
}

// Works in double precision and touches m only once the determinant has passed, so a false answer
// leaves the matrix as it was.
bool MatrixInvert(RMatrix& m) {
  double a[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) a[r][c] = FixedToDouble(m.m[r][c]);
  // Cofactors, transposed: inv = adj / det.
  double adj[3][3];
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Cyclic indices give each cofactor its sign without a separate factor, and swapping r and c
      // transposes. For r = 0, c = 1 this gives a[2][1] * a[0][2] - a[2][2] * a[0][1].
      const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
      adj[r][c] = a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1];
    }
  }
  const double det = a[0][0] * adj[0][0] + a[0][1] * adj[1][0] + a[0][2] * adj[2][0];
  // The limit applies to the determinant, so small scales are refused too: a uniform 0.04 gives
  // 0.000064 and fails, 0.05 gives 0.000125 and passes.
  if (std::fabs(det) < 0.0001) return false;
  double inv[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inv[r][c] = adj[r][c] / det;
  double t[3];
  for (int c = 0; c < 3; ++c) {
    // The inverse translation is minus the old one times the inverse linear part, taken from the
    // unrounded doubles before m is overwritten.
    t[c] = -(FixedToDouble(m.m[3][0]) * inv[0][c] + FixedToDouble(m.m[3][1]) * inv[1][c] +
             FixedToDouble(m.m[3][2]) * inv[2][c]);
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m.m[r][c] = FixedFromDouble(inv[r][c]);
  for (int c = 0; c < 3; ++c) m.m[3][c] = FixedFromDouble(t[c]);
  ClearFourthColumn(m);
  m.identity = 0;
  return true;
}

void MatrixTransformPoints(const RMatrix& m, RPoint3* out, const RPoint3* in, int count) {
  const auto& k = m.m;
  for (int i = 0; i < count; ++i) {
    // The point is copied first, so out and in may be the same array.
    const RPoint3 p = in[i];
    // Each product is rounded on its own, unlike in MatrixTransformVertices. Raw x = y = 1 with
    // both factors 0.5 gives 1 + 1 = 2 here, but 1 there.
    out[i].x = RoundedProduct(p.x, k[0][0]) + RoundedProduct(p.y, k[1][0]) +
               RoundedProduct(p.z, k[2][0]) + k[3][0];
    out[i].y = RoundedProduct(p.x, k[0][1]) + RoundedProduct(p.y, k[1][1]) +
               RoundedProduct(p.z, k[2][1]) + k[3][1];
    out[i].z = RoundedProduct(p.x, k[0][2]) + RoundedProduct(p.y, k[1][2]) +
               RoundedProduct(p.z, k[2][2]) + k[3][2];
  }
}

void MatrixTransformVertices(const RMatrix& m, RScreenVertex* out, const RPoint3* in,
                             const RPoint2* texture, int count) {
  const auto& k = m.m;
  for (int i = 0; i < count; ++i) {
    const RPoint3 p = in[i];
    RScreenVertex& v = out[i];
    v.x = TruncatedSumOfProducts(p.x, k[0][0], p.y, k[1][0], p.z, k[2][0]) + k[3][0];
    v.y = TruncatedSumOfProducts(p.x, k[0][1], p.y, k[1][1], p.z, k[2][1]) + k[3][1];
    v.z = TruncatedSumOfProducts(p.x, k[0][2], p.y, k[1][2], p.z, k[2][2]) + k[3][2];
    // Without a texture array the coordinates are 0; otherwise it must hold count entries, one per
    // point.
    v.u = texture ? texture[i].x : 0;
    v.v = texture ? texture[i].y : 0;
    v.w = 0;
    v.spare = 0;
  }
}
