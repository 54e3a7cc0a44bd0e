// What animations and still sprites need of the layer they live on: its list of items and its
// two kinds of damage. The animation layer and the static layer implement these; animations
// know their layer only through them.
//
// AddDamage marks an area whose layers below must be copied in again (something moved away);
// AddOwnDamage an area where only the layer itself draws again.
#pragma once
#include "framework/core/XRect.h"
#include "framework/display/XZPlacement.h"

class XAnimation;
class XBasicPane;
class XStaticSprite;

class XAnimationHost {
 public:
  virtual ~XAnimationHost() = default;
  // Inserted as the front-most of its z group.
  virtual void Add(XAnimation* animation) = 0;
  // Unlinked when present; no damage.
  virtual void Remove(XAnimation* animation) = 0;
  // Its z has just changed: moved to its place in the z order.
  virtual void Resort(XAnimation* animation) = 0;
  virtual void AddDamage(const XRect& rect) = 0;
  virtual void AddOwnDamage(const XRect& rect) = 0;

  // What the sprite trackers need of the layer of the sprite they follow. A host without a
  // pane or a z order of its own keeps the defaults: no pane, nothing found, nothing moved.
  // The pane the layer belongs to; the trackers' events come in its coordinates.
  virtual XBasicPane* GetHostPane() { return nullptr; }
  // The front-most owned animation on a layer hit at the point.
  virtual XAnimation* FindAnimationAt(const XPoint&) { return nullptr; }
  // To the front of its z group. No damage.
  virtual void BringToFront(XAnimation*) {}
  // Its z and the animation in front of it (not taken: valid 0).
  virtual XZPlacement GetZPlacement(XAnimation*) const { return XZPlacement{}; }
  // Its saved z again, then behind the same neighbour.
  virtual void RestoreZPlacement(XAnimation*, const XZPlacement&) {}
};

class XStaticSpriteHost {
 public:
  virtual ~XStaticSpriteHost() = default;
  // Inserted as the front-most item.
  virtual void AddItem(XStaticSprite* item) = 0;
  // Unlinked when present; no damage.
  virtual void RemoveItem(XStaticSprite* item) = 0;
  virtual void AddDamage(const XRect& rect) = 0;
  virtual void AddOwnDamage(const XRect& rect) = 0;
};

// The damage an animation or still sprite gives its host for its bounds: its own (only the host
// draws again there) or the full kind (the layers below are copied in again). Empty bounds
// damage nothing.
template <class Host>
void DamageBounds(Host& host, const XRect& bounds, int ownOnly) {
  if (bounds.IsEmpty()) return;
  if (ownOnly) {
    host.AddOwnDamage(bounds);
  } else {
    host.AddDamage(bounds);
  }
}
