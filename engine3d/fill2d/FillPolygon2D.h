// Flat 2-D polygon fills: a polygon given in whole pixels painted with one palette index straight
// into a locked 8-bit pixel map, inside a clip rectangle (right and bottom excluded) that is
// also cut to the map. They need no scene: the geometry movie maker fills its figures with them.
//
// A pixel row y is filled from the edges' crossings with y itself (no half-pixel offset); a
// span runs from the rounded left crossing up to, not including, the rounded right one, so a
// square from (10, 10) to (20, 20) fills rows and columns 10 to 19.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

class XPixelMap;

// Any simple or self-crossing polygon, by the even-odd rule (active edges). Fewer than 3
// points, an unlocked map or an empty clip draw nothing.
void FillPolygon2D(XPixelMap& map, const XRect& clip, const XPoint* points, int count, BYTE colour);

// The faster fill of a convex polygon: two chains of edges down from the top vertex. On a
// polygon that is not convex it draws something inside the rows the polygon spans, never
// outside the clip.
void FillConvexPolygon2D(XPixelMap& map, const XRect& clip, const XPoint* points, int count, BYTE colour);
