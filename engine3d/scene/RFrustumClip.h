// Clipping against the view pyramid of camera space (|x| <= z, |y| <= z) and, for polygons, the
// near plane z = 2.0.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "engine3d/maths/RScreenVertex.h"

// The room a clipped polygon may take: a convex polygon of the most vertices a mesh keeps gains
// at most one vertex a plane; anything that would need more is refused.
inline constexpr int kMaxClippedVertices = 64;

// Clips the polygon by Sutherland-Hodgman against x <= z, x >= -z, y <= z, y >= -z and
// z >= 2.0, in that order, into out (room for kMaxClippedVertices). Crossing points interpolate
// x, y, z, u, v and the intensity word, lie exactly on their plane and have w = 0. Answers the
// count, 0 when fewer than 3 vertices are left or a pass would need more room than there is.
int ClipPolygonToFrustum(const RScreenVertex* in, int count, RScreenVertex* out);

// Moves the ends of a camera-space segment onto the pyramid where they lie outside it (planes
// x <= z, x >= -z, y >= -z, y <= z; no near plane). False, leaving the ends as they may have
// been moved so far, when the segment lies wholly outside.
bool ClipSegmentToFrustum(RPoint3& a, RPoint3& b);
