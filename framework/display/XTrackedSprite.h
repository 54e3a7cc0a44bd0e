// What the sprite trackers need of the sprite they drag or press: a position, a size, a face
// that can be changed, and its place on a layer (the layer's pane, its z placement, the hit
// test among the layer's animations). XSpriteAnimation provides it on its animation layer; the
// signatures are the animation's own, so one override serves both.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/display/XZPlacement.h"
#include "platform/base/WinTypes.h"

class XBasicPane;

class XTrackedSprite {
 public:
  XTrackedSprite() = default;
  // The current tracker forgets the sprite (ForgetSprite), so a sprite deleted in the middle
  // of its gesture is never reached again.
  virtual ~XTrackedSprite();
  XTrackedSprite(const XTrackedSprite&) = delete;
  XTrackedSprite& operator=(const XTrackedSprite&) = delete;

  // The position of the sprite in the layer's coordinates (its picture's hot spot is added).
  virtual XPoint GetPosition() const = 0;
  // The size of the picture shown now, scaled.
  virtual XSize GetSize() const = 0;
  // Moves the picture with damage (the old area from below, the new as its own).
  virtual void MoveTo(LONG x, LONG y) = 0;

  // The pane of the sprite's layer; null when the sprite is on no layer.
  virtual XBasicPane* GetLayerPane() const = 0;
  virtual bool IsOnLayer() const = 0;
  // The layer's z placement of the sprite, and its restoration.
  virtual XZPlacement GetZPlacement() = 0;
  virtual void RestoreZPlacement(const XZPlacement& placement) = 0;
  virtual void SetZ(LONG z) = 0;
  // The layer moves the sprite in front of every animation of its z or below.
  virtual void BringToFront() = 0;
  // The sprite is the front-most animation of its layer at point (the layer's default filter).
  virtual bool IsFrontMostAt(const XPoint& point) = 0;

  // The new face with damage.
  virtual void ChangeSprite(LONG imageId) = 0;
  // The new face put in without damage (a test of another outline).
  virtual void SwapImage(LONG imageId) = 0;
};
