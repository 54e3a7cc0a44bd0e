// The engine's 4 by 4 transform. Points are row vectors, p' = (x, y, z, 1) x M: rows 0-2 hold
// the linear part and row 3 the translation; every operation keeps column 3 at (0, 0, 0, 1.0).
// The identity flag is an optimisation that every operation keeps true: it is set only while
// the matrix is known to be the identity.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "platform/base/WinTypes.h"

struct RScreenVertex;

struct RMatrix {
  LONG identity = 1;
  LONG m[4][4] = {{0x10000, 0, 0, 0}, {0, 0x10000, 0, 0}, {0, 0, 0x10000, 0}, {0, 0, 0, 0x10000}};

  bool IsFlaggedIdentity() const { return identity != 0; }
};

static_assert(sizeof(RMatrix) == 68, "a matrix is its flag and sixteen words");

void MatrixIdentity(RMatrix& m);
// result = a x b (a applied first); result may be a or b.
void MatrixMultiply(RMatrix& result, const RMatrix& a, const RMatrix& b);
// m = m x R for a rotation by the 16.16 angle in degrees; an angle of 0 does nothing.
void MatrixRotateX(RMatrix& m, LONG angle);
void MatrixRotateY(RMatrix& m, LONG angle);
void MatrixRotateZ(RMatrix& m, LONG angle);
// m = m x R for the rotation about a unit axis; an angle of 0 does nothing.
void MatrixRotateAxis(RMatrix& m, const RPoint3& axis, LONG angle);
// Scales columns 0, 1 and 2 of every row (the translation too).
void MatrixScale(RMatrix& m, LONG sx, LONG sy, LONG sz);
void MatrixTranslate(RMatrix& m, const RPoint3& v);
// Inverts the affine matrix; false (m unchanged) when it is singular.
bool MatrixInvert(RMatrix& m);
// out[i] = in[i] x m with rounded products; out may be in.
void MatrixTransformPoints(const RMatrix& m, RPoint3* out, const RPoint3* in, int count);
// Camera-space vertices for the renderer: x, y, z with truncated sums of products plus the
// translation, u and v from the texture coordinates (0 without them), w and the word after it 0.
void MatrixTransformVertices(const RMatrix& m, RScreenVertex* out, const RPoint3* in,
                             const RPoint2* texture, int count);
