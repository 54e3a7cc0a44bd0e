/*
 * Keeps still pictures in a front-first list and draws them into the layer's buffer. Rendering
 * walks the list from the tail, so that front items land on top, and a press walks it from the
 * head, so that the front-most item answers first. A small filter or functor stands between the
 * list and the item and checks the bounds before the item is asked.
 */
#include "framework/display/XStaticLayer.h"

#include "framework/display/XEvent.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/graphics/XPixelMap.h"

bool RectsMeetClosed(const XRect& a, const XRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool XStaticHitTestFilter::Hit(XStaticSprite* item, const XPoint& point) {
  const XRect bounds = item->GetBounds();
  // Half-open: with bounds from 10 to 20, x = 10 is inside and x = 20 is not.
  if (!(bounds.left <= point.x && point.x < bounds.right && bounds.top <= point.y && point.y < bounds.bottom))
    return false;
  const XPoint at = item->GetPosition();
  return item->HitTest(point.x - at.x, point.y - at.y);
}

bool XStaticMouseDownFilter::Hit(XStaticSprite* item, const XPoint& point) {
  // The && keeps a press from an item the point misses; an answer of 0 offers it to the item
  // behind.
  return held_.Hit(item, point) && item->OnMouseDown(event_) != 0;
}

void XDrawStaticFunctor::operator()(const XRect& rect) {
  const XRect bounds = item_.GetBounds();
  // The empty test is needed because the closed comparison lets a zero-size rectangle meet its
  // neighbours.
  if (!bounds.IsEmpty() && RectsMeetClosed(bounds, rect)) item_.Draw(target_, rect);
}

XStaticLayer::XStaticLayer(XLayerPane& pane, bool isScreen, XLayer* lower, XLayer* upper)
    : XBufferedLayer(pane, isScreen, lower, upper) {
  tag_ = kTag;
}

XStaticLayer::~XStaticLayer() {
  // Each item is unlinked before it is deleted, so its own RemoveItem finds nothing and its
  // damage still reaches a whole layer. Owned, yet its maker may delete it first: each item
  // leaves the list itself.
  while (!items_.IsEmpty()) delete static_cast<XStaticSprite*>(items_.RemoveHead());
}

void XStaticLayer::AddItem(XStaticSprite* item) {
  if (item != nullptr) items_.AddHead(item);
}

void XStaticLayer::RemoveItem(XStaticSprite* item) { items_.Remove(item); }

XStaticSprite* XStaticLayer::GetItemAt(LONG index) const {
  XPtrList::Node* node = items_.GetNodeAt(index);
  return node ? static_cast<XStaticSprite*>(node->ptr) : nullptr;
}

void XStaticLayer::Render(const XDamage& damage) {
  for (XPtrList::Node* node = items_.GetTail(); node != nullptr; node = items_.GetPrevNode(node)) {
    XDrawStaticFunctor draw(*static_cast<XStaticSprite*>(node->ptr), GetBuffer());
    damage.ForEachRect(draw);
  }
}

int XStaticLayer::MouseDown(const XEvent& event) {
  XStaticMouseDownFilter filter(hitFilter_, event);
  // An item that answers 0 must still be in the list, since its node is read to find the next one.
  for (XPtrList::Node* node = items_.GetHead(); node != nullptr; node = items_.GetNextNode(node))
    if (filter.Hit(static_cast<XStaticSprite*>(node->ptr), event.where)) return 1;
  return XBufferedLayer::MouseDown(event);
}
