// The camera-facing quad of a mode-1 material (a billboard): an upright rectangle around the
// mean of camera-space corners 0 and 2, sized from the model's own edges 0-3 (width) and 0-1
// (height). The painter's road draws it and the hit test tests it.
#pragma once
#include "engine3d/maths/RPoint.h"
#include "engine3d/maths/RScreenVertex.h"
#include "engine3d/models/RPolygon.h"

struct RCamera;

// q gets the four corners (from camera-space vertices; model holds the model-space ones).
void BuildFacingQuad(const RPolygon& p, const RPoint3* model, const RScreenVertex* camera, const RCamera& view,
                     RScreenVertex* q);
