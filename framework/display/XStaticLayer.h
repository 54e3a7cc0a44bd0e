// The static layer: still pictures drawn once into its buffer, under the animation layer. The
// first item is the front-most (the most recently added); the layer owns its items.
#pragma once
#include "framework/core/XPtrList.h"
#include "framework/display/XAnimationHost.h"
#include "framework/display/XBufferedLayer.h"
#include "framework/display/XRectFunctor.h"

#include <cstdint>

class XPixelMap;

// Whether a point hits a still item: inside its bounds (half-open) and on its picture.
class XStaticHitTestFilter {
 public:
  virtual ~XStaticHitTestFilter() = default;
  virtual bool Hit(XStaticSprite* item, const XPoint& point);
};

// The held filter hits and the item takes the press.
class XStaticMouseDownFilter : public XStaticHitTestFilter {
 public:
  XStaticMouseDownFilter(XStaticHitTestFilter& held, const XEvent& event) : held_(held), event_(event) {}
  bool Hit(XStaticSprite* item, const XPoint& point) override;

 private:
  XStaticHitTestFilter& held_;
  const XEvent& event_;
};

// Draws one item into a buffer for each rectangle its non-empty bounds meet (edges count).
class XDrawStaticFunctor final : public XRectFunctor {
 public:
  XDrawStaticFunctor(XStaticSprite& item, XPixelMap& target) : item_(item), target_(target) {}
  void operator()(const XRect& rect) override;

 private:
  XStaticSprite& item_;
  XPixelMap& target_;
};

// Whether two rectangles meet when their edges are taken as inside (sharing an edge counts).
bool RectsMeetClosed(const XRect& a, const XRect& b);

class XStaticLayer : public XBufferedLayer, public XStaticSpriteHost {
 public:
  static constexpr uint32_t kTag = (uint32_t('S') << 24) | (uint32_t('t') << 16) | (uint32_t('a') << 8) | 't';

  XStaticLayer(XLayerPane& pane, bool isScreen, XLayer* lower, XLayer* upper);
  // Deletes every item, front to back, then the buffered layer.
  ~XStaticLayer() override;

  void AddItem(XStaticSprite* item) override;
  void RemoveItem(XStaticSprite* item) override;
  void AddDamage(const XRect& rect) override { XBufferedLayer::AddDamage(rect); }
  void AddOwnDamage(const XRect& rect) override { XBufferedLayer::AddOwnDamage(rect); }
  // Back to front, each item drawn for the damaged rectangles its bounds meet.
  void Render(const XDamage& damage) override;
  // Offered to the items front to back; the layer below when none takes it.
  int MouseDown(const XEvent& event) override;

  LONG GetItemCount() const { return items_.GetCount(); }
  // The item at `index` from the front; null outside the list.
  XStaticSprite* GetItemAt(LONG index) const;

 private:
  XPtrList items_;
  XStaticHitTestFilter hitFilter_;
};
