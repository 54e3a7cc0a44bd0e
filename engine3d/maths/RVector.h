// Vector functions of the engine on 16.16 points.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "platform/base/WinTypes.h"

// a . b as a truncated sum of products.
LONG DotProduct(const RPoint3& a, const RPoint3& b);
// a x b, each product rounded.
void CrossProduct(RPoint3& out, const RPoint3& a, const RPoint3& b);
// sqrt(x^2 + y^2 + z^2) of the raw words, truncated: the length in 16.16.
LONG VectorLength(LONG x, LONG y, LONG z);
// Makes v a unit vector and answers its former length; a vector of length 0.0001 or less is
// left as it is.
LONG NormalizeVector(RPoint3& v);
// A fast estimate of the distance: largest + 5/16 middle + 1/4 smallest of the absolute
// differences.
LONG ApproxDistance(const RPoint3& a, const RPoint3& b);
// Two opposite corners of the bounding box: first (smallest x, largest y, largest z), second
// (largest x, smallest y, smallest z). No points give (16383.5, -16383.5, -16383.5) and
// (-16383.5, 16383.5, 16383.5).
void ComputeBounds(const RPoint3* points, int count, RPoint3& first, RPoint3& second);
// The unit normal of (p1 - p0) x (p2 - p0); (0, 0, 0) for a degenerate triangle.
void TriangleNormal(RPoint3& out, const RPoint3& p0, const RPoint3& p1, const RPoint3& p2);
