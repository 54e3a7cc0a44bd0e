// A text sprite: an animation that shows a pixel map of its own (or one it was given) at a
// rectangle of an animation layer. The program draws text, pictures or whole widgets into the
// map and the layer composes it like any sprite. Text boxes, the caret and text buttons are
// text sprites, and activities derive their own widgets from it.
//
// Dragging (the draggable flag and the drag mode) is kept here for the drag tracker of the
// text sprites; until a subclass or the tracker takes presses, a press is not handled.
#pragma once
#include "framework/display/XAnimation.h"

#include <memory>

class XPixelMap;

class CTextSpriteAnimation : public XAnimation {
 public:
  // Drag modes: any press, only with Shift, Ctrl or Alt down.
  static constexpr int kDragAny = 0, kDragShift = 1, kDragCtrl = 2, kDragAlt = 3;
  // Hit modes: only non-transparent pixels hit; any point of the rectangle hits.
  static constexpr int kHitPixels = 0, kHitRect = 1;

  // Its own blank (transparent) 8-bit map of the rectangle's size, with the pixel-map palette.
  CTextSpriteAnimation(XAnimationHost* layer, const XRect& rect, int draggable = 0, int dragMode = kDragAny);
  // Its own map loaded from the picture, at the point with the picture's size.
  CTextSpriteAnimation(XAnimationHost* layer, const XPoint& at, LONG pictureId, int draggable = 0,
                       int dragMode = kDragAny);
  // Draws the given map (shared: not deleted with the sprite); without one its own of 1 by 1.
  CTextSpriteAnimation(XAnimationHost* layer, const XPoint& at, XPixelMap* map, int draggable = 0,
                       int dragMode = kDragAny);
  // Damages its place (with the layers below) when visible and owning its map.
  ~CTextSpriteAnimation() override;

  void Step() override {}
  // The whole map to the rectangle with the copy flags, cut to clip and to the clip rectangle.
  void Draw(XDrawer& drawer, const XRect& clip) override;
  void Invalidate(int ownOnly) override;
  void MoveBy(LONG dx, LONG dy) override;
  void MoveTo(LONG x, LONG y) override;
  // The clip rectangle when one is set, else the rectangle; empty when hidden or without a map.
  XRect GetBounds() override;
  bool HitTest(LONG x, LONG y) override;
  virtual XRect GetRect() { return rect_; }

  // Damages, stores the rectangle normalised (empty: no clip), damages again.
  void SetClipRect(const XRect& rect);
  // A new map size (the contents become transparent) and the rectangle's right and bottom.
  void Resize(const XSize& size);
  XSize GetSize() const;
  void Hide();
  void Show();

  XPixelMap* GetPixelMap() const { return map_; }
  bool IsVisible() const { return visible_ != 0; }
  bool OwnsMap() const { return ownsMap_ != 0; }
  int GetCopyFlags() const { return copyFlags_; }
  void SetCopyFlags(int flags) { copyFlags_ = flags; }
  int GetHitMode() const { return hitMode_; }
  void SetHitMode(int mode) { hitMode_ = mode; }
  int IsDraggable() const { return draggable_; }
  int GetDragMode() const { return dragMode_; }
  const XRect& GetClipRect() const { return clip_; }
  // Drawing straight to the window; no text sprite of the program does.
  int IsDirect() const { return direct_; }
  XAnimationHost* GetHostLayer() const { return host_; }

 private:
  void TakeOwnMap(std::unique_ptr<XPixelMap> map);

  int draggable_;
  int visible_ = 1;
  int direct_ = 0;
  int ownsMap_ = 0;
  int copyFlags_ = 1;
  XRect rect_;
  XRect clip_;
  XPixelMap* map_ = nullptr;
  std::unique_ptr<XPixelMap> ownMap_;
  XAnimationHost* host_;
  int hitMode_ = kHitPixels;
  int dragMode_;
};
