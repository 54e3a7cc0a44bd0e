// A text sprite: an animation that shows a pixel map of its own (or one it was given) at a
// rectangle of an animation layer. The program draws text, pictures or whole widgets into the
// map and the layer composes it like any sprite. Text boxes, the caret and text buttons are
// text sprites, and activities derive their own widgets from it.
//
// A draggable sprite starts a CTextSpriteTracker on a press that its drag mode allows.
//
// Ownership: a text sprite on an animation layer is owned by it (so it is offered presses) and
// is often held by a widget too (a text box holds its animation, an embedded animation its
// sprite). The rule: the holder deletes the sprite before the pane's layers die (a module does
// it in its OnClose, before the base class's, as the fonts already require). A holder that
// might outlive the layer registers itself (SetHolder, or a CTextSpriteHandle): when the
// layer deletes the sprite first, the holder is told and lets go instead of deleting it again.
#pragma once
#include "framework/display/XAnimation.h"

#include <memory>

class CTextSpriteAnimation;
class XPixelMap;

// Told when a held sprite is deleted by someone else (its layer going first).
class CTextSpriteHolder {
 public:
  virtual void OnTextSpriteDeleted(CTextSpriteAnimation* sprite) = 0;

 protected:
  ~CTextSpriteHolder() = default;
};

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
  // Damages its place (with the layers below) when visible and owning its map; a drag of it
  // in progress lets it go, and its holder is told.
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
  // A draggable sprite whose drag mode the event's modifiers satisfy starts a drag on its
  // layer's pane (every move reported, the pointer hidden) and answers 1; else 0.
  int OnMouseDown(const XEvent& event) override;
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
  void SetDraggable(int draggable) { draggable_ = draggable; }
  int GetDragMode() const { return dragMode_; }
  void SetDragMode(int mode) { dragMode_ = mode; }
  // Whether the event's Shift, Ctrl and Alt flags allow a drag in the drag mode.
  bool DragModeAllows(const XEvent& event) const;
  const XRect& GetClipRect() const { return clip_; }
  // Drawing straight to the window; no text sprite of the program does.
  int IsDirect() const { return direct_; }
  XAnimationHost* GetHostLayer() const { return host_; }

  // The one holder told when the sprite is deleted (null: none).
  void SetHolder(CTextSpriteHolder* holder) { holder_ = holder; }
  CTextSpriteHolder* GetHolder() const { return holder_; }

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
  CTextSpriteHolder* holder_ = nullptr;
};

// A holder's pointer to a text sprite it owns: deleting the handle (or resetting it) deletes
// the sprite; when the sprite's layer deletes it first, the handle becomes null. Neither
// copied nor moved (the sprite knows the handle's address).
template <class T>
class CTextSpriteHandle final : private CTextSpriteHolder {
 public:
  CTextSpriteHandle() = default;
  explicit CTextSpriteHandle(T* sprite) { reset(sprite); }
  ~CTextSpriteHandle() { reset(); }
  CTextSpriteHandle(const CTextSpriteHandle&) = delete;
  CTextSpriteHandle& operator=(const CTextSpriteHandle&) = delete;

  void reset(T* sprite = nullptr) {
    if (sprite_ != nullptr) sprite_->SetHolder(nullptr);
    sprite_.reset(sprite);
    if (sprite_ != nullptr) sprite_->SetHolder(this);
  }
  // Lets go without deleting: the caller owns the sprite now.
  T* release() {
    if (sprite_ != nullptr) sprite_->SetHolder(nullptr);
    return sprite_.release();
  }
  T* get() const { return sprite_.get(); }
  T* operator->() const { return sprite_.get(); }
  T& operator*() const { return *sprite_; }
  explicit operator bool() const { return sprite_ != nullptr; }

 private:
  void OnTextSpriteDeleted(CTextSpriteAnimation* sprite) override {
    if (sprite == sprite_.get()) (void)sprite_.release();  // its layer deleted it first
  }
  std::unique_ptr<T> sprite_;
};
