/*
 * Forwards the framework's service calls to the engine's polygon fill and FLIC class. One object
 * of static lifetime is registered by pointer, so installing and removing it hands over no
 * ownership.
 */
#include "engine3d/REngine3DServices.h"

#include "engine3d/fill2d/FillTexturedPolygon2D.h"
#include "engine3d/textures/RFlicAnimation.h"
#include "framework/display/XAnimationLayer.h"

void REngine3DServices::FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip,
                                              const XPoint* destPoints, int count,
                                              const XPoint* sourcePoints, XPixelMap& source) {
  ::FillTexturedPolygon2D(dest, clip, destPoints, count, sourcePoints, source, 0, 0, 0);
}

XFlicAnimation* REngine3DServices::NewFlicAnimation(XAnimationLayer& layer, XPoint position,
                                                    LONG flicId, bool loop) {
  return new RFlicAnimation(&layer, position, flicId, loop);  // the layer owns it
}

namespace {
REngine3DServices g_services;
}  // namespace

REngine3DServices& InstallEngine3DServices() {
  SetEngine3DServices(&g_services);
  return g_services;
}

void RemoveEngine3DServices() {
  // The comparison leaves another implementation in place if one was installed after this one.
  if (GetEngine3DServices() == &g_services) SetEngine3DServices(nullptr);
}
