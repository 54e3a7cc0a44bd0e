// What animations and still sprites need of the layer they live on: its list of items and its
// two kinds of damage. The animation layer and the static layer implement these; animations
// know their layer only through them.
//
// AddDamage marks an area whose layers below must be copied in again (something moved away);
// AddOwnDamage an area where only the layer itself draws again.
#pragma once
#include "framework/core/XRect.h"

class XAnimation;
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
