// Index lists of polygons: dropping the corners that make no turn and checking that what is
// left is convex, and reversing the winding.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "platform/base/WinTypes.h"

// Removes from the first n indices every corner whose neighbours make no turn (collinear or
// coinciding points) and answers the count left; 0 when the outline turns both ways (not
// convex) or fewer than 3 corners remain.
int SimplifyConvexPolygon(const RPoint3* points, LONG* indices, int n);

// Reverses the order of the indices in place.
void ReverseIndices(LONG* indices, int count);
