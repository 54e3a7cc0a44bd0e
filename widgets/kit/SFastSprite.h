// A sprite that can draw itself straight to the window, between the frames of the layer
// machinery: the program-drawn pointer, which the 3-D views keep moving while they render.
//
// In direct drawing the sprite keeps a copy of the layer buffer under it. A move puts that copy
// back, draws the sprite at its new place into the buffer (saving what lies there) and copies
// the changed rectangles to the window at once: one copy when the old and new places touch,
// two when they do not. Nothing is damaged meanwhile. Outside direct drawing it is an ordinary
// sprite animation.
//
// When the layer draws the sprite for some damage of its own while in direct drawing, only the
// damaged part of the background is saved again, so a sprite drawn over for several damaged
// rectangles never saves itself as its background.
#pragma once
#include "framework/core/XRect.h"
#include "framework/display/XSpriteAnimation.h"

#include <memory>

class XAnimationLayer;
class XPixelMap;

class SFastSprite : public XSpriteAnimation {
 public:
  explicit SFastSprite(XAnimationHost* layer);
  ~SFastSprite() override;

  // Sets direct drawing, damages its place and brings the layer and the pane up to date at
  // once, which draws it into the buffer with its background saved.
  void BeginDirectDrawing();
  // Back to drawing by the layer: its place is damaged.
  void EndDirectDrawing();
  void EnableAutoRedraw() { autoRedraw_ = 1; }
  void DisableAutoRedraw() { autoRedraw_ = 0; }
  // Restores the saved background, draws the sprite at its present place and copies what
  // changed to the window.
  void RedrawDirect();

  // In direct drawing: saves the background under the damaged part of its new place first.
  void Draw(XDrawer& drawer, const XRect& clip) override;
  // No damage in direct drawing.
  void Invalidate(int ownOnly) override;
  // In direct drawing with a saved background only the position changes, then a redraw
  // follows when auto-redraw is on.
  void MoveBy(LONG dx, LONG dy) override;
  // In direct drawing: the handle is replaced without damage (null: the empty picture) and
  // the sprite moves to (x, y) with MoveTo.
  void SetSprite(XSprite* sprite, LONG x, LONG y) override;

  bool IsDirect() const { return direct_ != 0; }
  bool IsAutoRedraw() const { return autoRedraw_ != 0; }
  // The buffer rectangle the saved background holds (empty when none).
  const XRect& GetSavedRect() const { return savedRect_; }
  const XPixelMap* GetSavedBackground() const { return saved_.get(); }
  // The rectangles the last direct redraw copied to the window.
  int GetLastCopyCount() const { return lastCopies_; }
  const XRect& GetLastCopy(int i) const { return lastCopy_[i != 0 ? 1 : 0]; }

 protected:
  XAnimationLayer* GetAnimationLayer() const;
  // The buffer's rectangle (the pane's, in the layer's coordinates); empty without a layer.
  XRect GetPaneRect() const;

 private:
  // Saves what lies under the sprite's place: the buffer inside `area` (being drawn now), the
  // copy saved before elsewhere where there is one. The map is kept at the largest size yet.
  void SaveBackground(const XRect& area);
  void RestoreBackground();
  void CopyToWindow(const XRect& oldArea, const XRect& newArea);

  std::unique_ptr<XPixelMap> saved_;
  std::unique_ptr<XPixelMap> spare_;
  XRect savedRect_{0, 0, 0, 0};
  int direct_ = 0;
  int autoRedraw_ = 1;
  int lastCopies_ = 0;
  XRect lastCopy_[2];
};
