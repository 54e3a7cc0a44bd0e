/*
 * Keeps the layer's animations in one list from front to back, the highest z at the head.
 * Rendering walks from the tail, so nearer animations paint over farther ones; steps and mouse
 * presses walk from the head. A step or a press may delete or move animations, so those two walks
 * register their next node in walks_, and Unlink moves it on when that node goes.
 */
#include "framework/display/XAnimationLayer.h"

#include "framework/display/XAnimation.h"
#include "framework/display/XEvent.h"
#include "framework/display/XLayerPane.h"
#include "framework/display/XStaticLayer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"

namespace {
XAnimation* At(const XPtrList::Node* node) { return static_cast<XAnimation*>(node->ptr); }
}  // namespace

bool XAnimHitTestFilter::Hit(XAnimation* animation, const XPoint& point) {
  return animation->HitTest(point.x, point.y);
}

bool XAnimMouseDownFilter::Hit(XAnimation* animation, const XPoint& point) {
  // The press is delivered only after the hit test accepts the point; an answer of 0 lets the
  // search go on behind.
  return held_.Hit(animation, point) && animation->OnMouseDown(event_) != 0;
}

void XDrawAnimationFunctor::operator()(const XRect& rect) {
  const XRect bounds = animation_.GetBounds();
  // Draw gets the whole damaged rectangle as its clip, not just its overlap with the bounds.
  if (!bounds.IsEmpty() && RectsMeetClosed(bounds, rect)) animation_.Draw(drawer_, rect);
}

XAnimationLayer::XAnimationLayer(XLayerPane& pane, bool isScreen, XLayer* lower, XLayer* upper)
    : XBufferedLayer(pane, isScreen, lower, upper) {
  tag_ = kTag;
}

XAnimationLayer::~XAnimationLayer() {
  // Unlinked first, so a deleted animation's own Remove finds nothing; an owner deleting its
  // tracks here still finds them in the list and takes them out.
  while (!animations_.IsEmpty()) {
    XAnimation* animation = static_cast<XAnimation*>(animations_.RemoveHead());
    // Owned, yet its maker may delete it first: each animation leaves the list itself.
    if (animation->GetLayer() != nullptr && animation->IsOwned()) delete animation;
  }
}

void XAnimationLayer::InsertFrontOfGroup(XAnimation* animation) {
  const LONG z = animation->GetZ();
  for (XPtrList::Node* node = animations_.GetHead(); node != nullptr; node = animations_.GetNextNode(node)) {
    // Stops at the first item of the same or a lower z: in 5, 3, 3, 1 a new 3 goes right after the
    // 5.
    if (At(node)->GetZ() <= z) {
      animations_.InsertBefore(node, animation);
      return;
    }
  }
  animations_.AddTail(animation);
}

void XAnimationLayer::InsertBackOfGroup(XAnimation* animation) {
  const LONG z = animation->GetZ();
  for (XPtrList::Node* node = animations_.GetTail(); node != nullptr; node = animations_.GetPrevNode(node)) {
    // The mirror case, searched from the back: in 5, 3, 3, 1 a new 3 goes between the last 3 and
    // the 1.
    if (At(node)->GetZ() >= z) {
      animations_.InsertAfter(node, animation);
      return;
    }
  }
  animations_.AddHead(animation);
}

void XAnimationLayer::Add(XAnimation* animation) {
  if (animation != nullptr) InsertFrontOfGroup(animation);
}

void XAnimationLayer::Unlink(XPtrList::Node* node) {
  if (node == nullptr) return;
  for (XPtrList::Node** next : walks_) {
    // Must happen before RemoveNode, while the node's link can still be read. With A, B, C listed
    // and a walk at A, deleting B turns the walk's next node from B to C.
    if (*next == node) *next = animations_.GetNextNode(node);
  }
  animations_.RemoveNode(node);
}

// Registers a walk's next node for the walk's lifetime.
class XAnimationLayer::Walk {
 public:
  // Keeps the address of the caller's local variable, which must be declared before the walk so
  // that it outlives it.
  Walk(std::vector<XPtrList::Node**>& walks, XPtrList::Node** next) : walks_(walks) { walks_.push_back(next); }
  // Walks are locals and nest, so the one that ends is the last one registered.
  ~Walk() { walks_.pop_back(); }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

 private:
  std::vector<XPtrList::Node**>& walks_;
};

// An animation that is not listed gives a null node, which Unlink ignores.
void XAnimationLayer::Remove(XAnimation* animation) { Unlink(animations_.Find(animation)); }

void XAnimationLayer::Resort(XAnimation* animation) {
  XPtrList::Node* node = animations_.Find(animation);
  if (node == nullptr) return;
  const LONG z = animation->GetZ();
  XPtrList::Node* front = animations_.GetPrevNode(node);
  // A raised animation enters its new group at the back, a lowered one at the front, so it passes
  // no more neighbours than it must. With z 5, 3, 1, 1, raising the last to 3 puts it behind the
  // old 3; with 5, 3, 1, lowering the first to 1 puts it before the old 1.
  if (front != nullptr && At(front)->GetZ() < z) {
    Unlink(node);
    InsertBackOfGroup(animation);
    node = animations_.Find(animation);
    if (node == nullptr) return;  // no node could be had: it is out of the list
  }
  XPtrList::Node* behind = animations_.GetNextNode(node);
  if (behind != nullptr && At(behind)->GetZ() > z) {
    Unlink(node);
    InsertFrontOfGroup(animation);
  }
}

void XAnimationLayer::Step() {
  XPtrList::Node* next = nullptr;
  Walk walk(walks_, &next);
  for (XPtrList::Node* node = animations_.GetHead(); node != nullptr; node = next) {
    // Taken before the step, which may delete this animation and its node with it.
    next = animations_.GetNextNode(node);
    XAnimation* animation = At(node);
    if (animation->IsDue()) animation->Step();
  }
}

void XAnimationLayer::Render(const XDamage& damage) {
  XPixelMapDrawer drawer(GetBuffer());
  for (XPtrList::Node* node = animations_.GetTail(); node != nullptr; node = animations_.GetPrevNode(node)) {
    // One animation is drawn for the whole damage before the next nearer one, so the order also
    // holds where rectangles overlap.
    XDrawAnimationFunctor draw(*At(node), drawer);
    damage.ForEachRect(draw);
  }
}

int XAnimationLayer::MouseDown(const XEvent& event) {
  XAnimMouseDownFilter filter(hitFilter_, event);
  XPtrList::Node* next = nullptr;
  Walk walk(walks_, &next);
  for (XPtrList::Node* node = animations_.GetHead(); node != nullptr; node = next) {
    next = animations_.GetNextNode(node);
    XAnimation* animation = At(node);
    // The first taker ends the search. The animation is not touched after Hit, as its own handler
    // may have deleted it.
    if (animation->GetLayer() != nullptr && animation->IsOwned() && filter.Hit(animation, event.where)) return 1;
  }
  return XBufferedLayer::MouseDown(event);
}

XAnimation* XAnimationLayer::FindAnimationAt(const XPoint& point) {
  for (XPtrList::Node* node = animations_.GetHead(); node != nullptr; node = animations_.GetNextNode(node)) {
    XAnimation* animation = At(node);
    // Only the hit test is asked and no press is delivered, so this walk is not registered.
    if (animation->GetLayer() != nullptr && animation->IsOwned() && hitFilter_.Hit(animation, point))
      return animation;
  }
  return nullptr;
}

void XAnimationLayer::BringToFront(XAnimation* animation) {
  XPtrList::Node* node = animations_.Find(animation);
  if (node == nullptr) return;
  XPtrList::Node* front = animations_.GetPrevNode(node);
  // Already the front-most of its group: nothing moves and OnZOrderChanged is not called.
  if (front == nullptr || At(front)->GetZ() != animation->GetZ()) return;
  Unlink(node);
  InsertFrontOfGroup(animation);
  animation->OnZOrderChanged(nullptr);
}

void XAnimationLayer::MoveBehind(XAnimation* animation, XAnimation* other) {
  if (animation == nullptr || animation == other) return;
  XPtrList::Node* node = animations_.Find(animation);
  if (node != nullptr) {
    const LONG z = animation->GetZ();
    // Only a neighbour of the same z gives an exact place, and nothing moves when it is already
    // directly in front. In the other cases the animation ends at the back of its own group, since
    // its z stays as it is: with A, B, C of one z, moving A behind null gives B, C, A.
    if (other != nullptr && other->GetZ() == z) {
      XPtrList::Node* front = animations_.GetPrevNode(node);
      if (front == nullptr || At(front) != other) {
        XPtrList::Node* otherNode = animations_.Find(other);
        Unlink(node);
        if (otherNode != nullptr)
          animations_.InsertAfter(otherNode, animation);
        else
          InsertBackOfGroup(animation);  // the other is not on this layer
      }
    } else if ((other != nullptr && other->GetZ() > z) || animations_.GetNextNode(node) != nullptr) {
      Unlink(node);
      InsertBackOfGroup(animation);
    }
  }
  // Called even when nothing moved or the animation is not listed here, unlike in BringToFront.
  animation->OnZOrderChanged(other);
}

XZPlacement XAnimationLayer::GetZPlacement(XAnimation* animation) const {
  XZPlacement placement;
  placement.z = animation->GetZ();
  XPtrList::Node* node = animations_.Find(animation);
  if (node != nullptr) {
    XPtrList::Node* front = animations_.GetPrevNode(node);
    // May be an animation of a higher z, when this one leads its group; RestoreZPlacement tells
    // that case apart.
    placement.inFront = front ? At(front) : nullptr;
    placement.valid = 1;
  }
  return placement;
}

void XAnimationLayer::RestoreZPlacement(XAnimation* animation, const XZPlacement& placement) {
  if (animation == nullptr || !placement.valid) return;
  // Comes first, because the comparison below and both moves work with the restored z.
  animation->SetZ(placement.z);
  // The neighbour may have been deleted during the drag: it is only asked while it is listed.
  // A neighbour of another z means the animation was the front-most of its group; behind such
  // a neighbour MoveBehind would make it the back-most, so it goes to the front of its group.
  XAnimation* front = placement.inFront;
  if (front != nullptr && animations_.Find(front) != nullptr && front->GetZ() == animation->GetZ())
    MoveBehind(animation, front);
  else
    BringToFront(animation);
}

XBasicPane* XAnimationLayer::GetHostPane() { return GetPane(); }

XAnimation* XAnimationLayer::GetAnimationAt(LONG index) const {
  XPtrList::Node* node = animations_.GetNodeAt(index);
  // Null when the list has no node for the index.
  return node ? At(node) : nullptr;
}
