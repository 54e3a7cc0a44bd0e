// The drag of a text sprite, from the press to the release: the sprite follows the pointer at
// the offset where it was grabbed, its top-left corner kept inside the limits; it stays in
// front of every other animation of its layer while dragged and goes back to its place in the
// z order on the release.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XTracker.h"
#include "framework/display/XZPlacement.h"

class CTextSpriteAnimation;

class CTextSpriteTracker : public XTracker {
 public:
  // The z a dragged sprite is given: 100 below the largest 32-bit value.
  static constexpr LONG kDragZ = 2147483547;
  static constexpr LONG kDefaultLimit = 32000;

  // On the pane of the sprite's layer, reporting every move; the sprite's top-left corner may
  // range over +/-32000.
  CTextSpriteTracker(const XEvent& press, CTextSpriteAnimation* sprite, bool hidePointer);
  // A drag deleted before its release shows the pointer it hid.
  ~CTextSpriteTracker() override;

  // Hides the pointer when asked, saves the z placement, raises the sprite and takes the press
  // as a first move.
  void OnBegin(const XEvent& event) override;
  XEvent& ConvertEvent(XEvent& out, const XEvent& event) override;
  void OnMove(const XEvent& event) override;
  // Back to the saved z placement; the pointer shown again.
  int OnEnd(const XEvent& event) override;

  // The rectangle the whole sprite must stay in (the layer's coordinates).
  virtual void SetLimits(const XRect& rect);
  // A top-left corner pinned into the limits, both ends included.
  virtual void Constrain(XPoint& point);
  virtual void SaveZ();
  virtual void RestoreZ();
  virtual void Raise();
  virtual void ShowPointer(bool show);

  // The sprite is going away: the rest of the gesture moves nothing.
  void ForgetTextSprite(const CTextSpriteAnimation* sprite);

  const XRect& GetLimits() const { return limits_; }
  const XPoint& GetGrabOffset() const { return grabOffset_; }
  const XZPlacement& GetSavedZ() const { return savedZ_; }
  CTextSpriteAnimation* GetSprite() const { return sprite_; }

 private:
  int hidePointer_;
  int pointerHidden_ = 0;
  XRect limits_{-kDefaultLimit, -kDefaultLimit, kDefaultLimit, kDefaultLimit};
  CTextSpriteAnimation* sprite_;
  XPoint grabOffset_;
  XZPlacement savedZ_;
};
