// The warp fill: a picture mapped into a polygon of a pixel map with 16.16 texture stepping.
// The program-drawn dialogs' warp and the tessellation designer draw with it.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"

class XPixelMap;

// Maps the source picture's polygon (sourcePoints, in source pixels) onto the destination
// polygon (destPoints) of the locked destination map, writing only inside clip and the map.
// Source coordinates are kept inside the source picture. With a colour shift other than 0, a
// source index from lowColour to highColour is written increased by the shift (wrapping at
// 256). Fewer than 3 points, or a destination that is not locked, draw nothing.
void FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip, const XPoint* destPoints,
                           int count, const XPoint* sourcePoints, XPixelMap& source,
                           int lowColour, int highColour, int colourShift);
