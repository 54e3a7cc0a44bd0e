/*
 * Holds the pointer to the installed engine and passes two requests on to it. Without an engine a
 * fill is skipped, but a new animation throws, since its caller expects an object.
 */
#include "framework/services/XEngine3DServices.h"

#include "platform/base/Exceptions.h"

#include <string>

namespace {
XEngine3DServices* g_engine = nullptr;
}  // namespace

XEngine3DServices* GetEngine3DServices() { return g_engine; }
void SetEngine3DServices(XEngine3DServices* engine) { g_engine = engine; }

void FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip, const XPoint* destPoints, int count,
                           const XPoint* sourcePoints, XPixelMap& source) {
  // Checked before the call, so an engine gets at least 3 points and two non-null arrays from
  // here.
  if (g_engine == nullptr || count < 3 || destPoints == nullptr || sourcePoints == nullptr) return;
  g_engine->FillTexturedPolygon2D(dest, clip, destPoints, count, sourcePoints, source);
}

XFlicAnimation* NewFlicAnimation(XAnimationLayer& layer, XPoint position, LONG flicId, bool loop) {
  if (g_engine == nullptr) {
    throw CResourceException("No 3-D engine to play FLIC picture " + std::to_string(flicId));
  }
  return g_engine->NewFlicAnimation(layer, position, flicId, loop);
}
