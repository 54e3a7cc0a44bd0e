// The common animation that shows one cached picture at a position, and the still picture of
// a static layer.
#pragma once
#include "framework/display/XAnimation.h"
#include "framework/display/XSprite.h"
#include "framework/display/XTrackedSprite.h"

#include <memory>

class XPixelMap;

// A sprite animation is what the sprite trackers drag and press (XTrackedSprite); its layer
// gives them the pane, the z order and the hit test.
class XSpriteAnimation : public XAnimation, public XTrackedSprite {
 public:
  // An empty picture (id 0) at (0, 0), copy flags 1 (transparent).
  explicit XSpriteAnimation(XAnimationHost* layer = nullptr);
  // Damages its bounds with the layers below when it shows a picture on a layer.
  ~XSpriteAnimation() override;

  void Draw(XDrawer& drawer, const XRect& clip) override;
  void Invalidate(int ownOnly) override;
  void MoveBy(LONG dx, LONG dy) override;
  void MoveTo(LONG x, LONG y) override;
  XRect GetBounds() override;
  // The pixel hit test of the point relative to the position, at both scales.
  bool HitTest(LONG x, LONG y) override;

  // Takes the handle (null shows the empty picture) and places it at (x, y).
  virtual void SetSprite(XSprite* sprite, LONG x, LONG y);
  virtual void SetCopyMode(int mode);
  // A new handle for the id; an id without a picture gives the empty picture.
  virtual XSprite* MakeSprite(LONG id);

  // With the current picture: only moves; else a new picture at (x, y).
  void ChangeSpriteAt(LONG id, LONG x, LONG y);
  void ChangeSprite(LONG id) override;
  // Replaces the picture without any damage (a button testing another face for a moment).
  void SwapImage(LONG id) override;
  LONG GetSpriteId() const { return sprite_->GetId(); }
  // The scaled picture size; (0, 0) without a picture.
  XSize GetSize() const override;
  XPoint GetPosition() const override { return position_; }

  // The animation's z (re-sorted on its layer, then damaged).
  void SetZ(LONG z) override;
  // The layer's side of the trackers; on no layer: no pane, never in front, nothing moved.
  XBasicPane* GetLayerPane() const override;
  bool IsOnLayer() const override { return layer_ != nullptr; }
  XZPlacement GetZPlacement() override;
  void RestoreZPlacement(const XZPlacement& placement) override;
  void BringToFront() override;
  bool IsFrontMostAt(const XPoint& point) override;
  int GetCopyMode() const { return copyMode_; }
  const XSprite& GetSprite() const { return *sprite_; }

 protected:
  std::unique_ptr<XSprite> sprite_;
  XPoint position_{0, 0};
  int copyMode_ = 1;
};

class XStaticSprite {
 public:
  // An empty picture at (0, 0), copy flags 1; added in front of the host's items.
  explicit XStaticSprite(XStaticSpriteHost* layer = nullptr);
  virtual ~XStaticSprite();
  XStaticSprite(const XStaticSprite&) = delete;
  XStaticSprite& operator=(const XStaticSprite&) = delete;

  // Copies the picture into the map at the position, clipped, at scale 1.
  virtual void Draw(XPixelMap& target, const XRect& clip);
  virtual void SetCopyMode(int mode);
  // The pixel hit test of a point relative to the position.
  virtual bool HitTest(LONG x, LONG y);
  virtual int OnMouseDown(const XEvent& event);
  virtual void Invalidate(int ownOnly);
  // A new picture; an id without one throws and leaves the still sprite without a picture.
  virtual void SetSpriteId(LONG id);
  virtual void MoveTo(LONG x, LONG y);

  // (position, position + unscaled size); the hot spot is not applied here.
  XRect GetBounds() const;
  XSize GetSize() const;
  LONG GetSpriteId() const { return sprite_ ? sprite_->GetId() : 0; }
  XPoint GetPosition() const { return position_; }
  XStaticSpriteHost* GetLayer() const { return layer_; }
  void ForgetLayer() { layer_ = nullptr; }

 protected:
  XStaticSpriteHost* layer_;
  XPoint position_{0, 0};
  std::unique_ptr<XSprite> sprite_;
  int copyMode_ = 1;
};
