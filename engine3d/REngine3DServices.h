// What the 3-D engine does for the widgets below it: the warp fill and the FLIC animation,
// reached through the framework's XEngine3DServices. The program installs the engine's
// services at start-up; until then the widgets warp nothing and make no FLIC animations.
#pragma once
#include "framework/services/XEngine3DServices.h"

class REngine3DServices : public XEngine3DServices {
 public:
  void FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip, const XPoint* destPoints,
                             int count, const XPoint* sourcePoints, XPixelMap& source) override;
  XFlicAnimation* NewFlicAnimation(XAnimationLayer& layer, XPoint position, LONG flicId,
                                   bool loop) override;
};

// Installs the engine's one set of services (SetEngine3DServices); answers it.
REngine3DServices& InstallEngine3DServices();
// Takes them away again when they are the ones installed.
void RemoveEngine3DServices();
