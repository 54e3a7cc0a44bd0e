// What the renderer does to every polygon between the camera transform and the fillers:
// clamping to the view pyramid, the perspective projection onto the current raster, projected
// bounds, the light level of a face and the size shift of a texture.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "engine3d/maths/RScreenVertex.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

// The near plane: camera depths below 2.0 are behind it.
inline constexpr LONG kNearDepth = 0x20000;

// Clamps camera-space points into the view pyramid: z at least 2.0, then x and y into [-z, z].
// Answers 0 when every point lay behind the near plane before clamping (the points are
// clamped all the same), 1 when anything was changed, 2 when nothing was.
int ClampToViewPyramid(RPoint3* points, int count);

// Projects camera-space vertices onto the current raster (CurrentRaster()). With divideTexture,
// vertices whose w has a low byte of 0 get u and v divided by z (scaled by 2^23) and w = 2^45 / z;
// with makeDepth, z becomes the depth-buffer value 16386.0 - 32772 / z (0 at the near plane).
// Callers keep z at 2.0 or more.
void ProjectVertices(RScreenVertex* vertices, int count, bool divideTexture, bool makeDepth);

// The whole-pixel bounds of the projected points, one pixel wider and taller when not empty
// and not at the raster's edge. Callers keep z at 2.0 or more.
void ProjectedBounds(XRect& out, const RPoint3* points, int count);

// The shading level (16.16, 0..63.0) of a face: the dot product of its normal with the light
// direction (negative values turned round when two-sided, else 0) plus the current ambient.
LONG LightIntensity(const RPoint3& normal, const RPoint3& lightDirection, bool twoSided);

// 16 - floor(log2 v) for a 16-bit v (1 for 32768, 8 for 256); 16 for 0 and 1.
int SizeShift16(DWORD v);
