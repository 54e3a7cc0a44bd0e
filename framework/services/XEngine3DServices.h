// What the widgets need of the 3-D engine, which sits above them and installs its
// implementation with SetEngine3DServices: the textured quadrilateral fill of the dialog warp
// and the FLIC animation of the dialog flic. Without an engine installed nothing is warped
// and no FLIC animation can be made (CResourceException).
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

class XAnimation;
class XAnimationLayer;
class XPixelMap;

class XFlicAnimation;

// What the owner of a FLIC animation (the dialog flic) adds to it: it is told before each
// step and after each stop (at the end frame too), and says whether a mouse press on the
// animation is taken.
class XFlicAnimationObserver {
 public:
  virtual ~XFlicAnimationObserver() = default;
  virtual void OnFlicStep(XFlicAnimation&) {}
  virtual void OnFlicStopped(XFlicAnimation&) {}
  virtual bool TakesFlicPress(XFlicAnimation&) { return false; }
};

// The operations of a FLIC animation that the dialog flic uses.
class XFlicAnimation {
 public:
  virtual ~XFlicAnimation() = default;
  // Plays frames from..to (-1: the first, respectively the last frame) and starts.
  virtual void Play(int from, int to) = 0;
  virtual void Stop() = 0;
  virtual XRect GetBounds() = 0;
  virtual int GetFrameCount() = 0;
  // Set at construction and at the end frame, cleared by Play.
  virtual bool IsAtEnd() = 0;
  // The animation itself, as its layer holds it.
  virtual XAnimation& GetAnimation() = 0;
  // The observer (or none), which must outlive the animation or be taken away first.
  virtual void SetObserver(XFlicAnimationObserver* observer) = 0;
};

class XEngine3DServices {
 public:
  virtual ~XEngine3DServices() = default;
  // Maps the source quadrilateral of `source` onto the destination polygon, writing only
  // inside `clip`; nothing for fewer than 3 points.
  virtual void FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip, const XPoint* destPoints,
                                     int count, const XPoint* sourcePoints, XPixelMap& source) = 0;
  // A new FLIC animation on the layer (the layer owns it as it owns its other animations).
  virtual XFlicAnimation* NewFlicAnimation(XAnimationLayer& layer, XPoint position, LONG flicId,
                                           bool loop) = 0;
};

XEngine3DServices* GetEngine3DServices();
void SetEngine3DServices(XEngine3DServices* engine);  // the engine keeps ownership

void FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip, const XPoint* destPoints, int count,
                           const XPoint* sourcePoints, XPixelMap& source);
XFlicAnimation* NewFlicAnimation(XAnimationLayer& layer, XPoint position, LONG flicId, bool loop);
