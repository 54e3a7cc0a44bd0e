// Damage regions: the pane-local areas that must be drawn again.
//
// XRectDamage is one rectangle. XRectListDamage keeps up to 16 rectangles and merges
// neighbours eagerly (touching, overlapping, or within 32 pixels across and 4 down), so that a
// frame redraws a few larger areas instead of many slivers; when a 17th rectangle would be
// needed the list collapses to its bounding rectangle. Nothing here allocates.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/display/XRectFunctor.h"

#include <cstdint>

class XRectDamage;
class XRectListDamage;

class XDamage {
 public:
  virtual ~XDamage() = default;

  virtual bool IsEmpty() const = 0;
  // Closed test: a rectangle sharing only an edge with the region meets it.
  virtual bool Intersects(const XRect& r) const = 0;
  // Half-open test, as XRect::Contains.
  virtual bool Contains(const XPoint& p) const = 0;
  virtual XRect GetBounds() const = 0;
  virtual void Reset() = 0;
  virtual void Set(const XRect& r) = 0;
  virtual void Offset(const XPoint& p) = 0;
  virtual void Add(const XRect& r) = 0;
  // Removes r from the region as far as the region's rectangles can say it.
  virtual void ClipOut(const XRect& r) = 0;
  // Keeps only what lies inside r.
  virtual void ClipTo(const XRect& r) = 0;
  // Adds every rectangle of `other` to this region, whatever the two kinds.
  virtual void Merge(const XDamage& other) = 0;
  virtual void AddTo(XDamage& target) const = 0;
  virtual void AddToList(XRectListDamage& target) const = 0;
  virtual void AddToRect(XRectDamage& target) const = 0;
  // Hands the functor each rectangle to redraw. The base hands it the bounds.
  virtual void ForEachRect(XRectFunctor& functor) const;

  // window.Invalidate(r) for every rectangle ForEachRect gives.
  template <class Window>
  void InvalidateWindow(Window& window) const {
    XRectLambda f([&window](const XRect& r) { window.Invalidate(r); });
    ForEachRect(f);
  }
  // pane.Invalidate(r, 1) (with the layers below) for every rectangle ForEachRect gives.
  template <class Pane>
  void InvalidatePane(Pane& pane) const {
    XRectLambda f([&pane](const XRect& r) { pane.Invalidate(r, 1); });
    ForEachRect(f);
  }
};

class XRectDamage final : public XDamage {
 public:
  XRectDamage() = default;
  explicit XRectDamage(const XRect& r) : rect_(r) {}

  const XRect& GetRect() const { return rect_; }

  bool IsEmpty() const override;
  bool Intersects(const XRect& r) const override;
  bool Contains(const XPoint& p) const override;
  XRect GetBounds() const override;
  void Reset() override;
  void Set(const XRect& r) override;
  void Offset(const XPoint& p) override;
  void Add(const XRect& r) override;
  void ClipOut(const XRect& r) override;
  void ClipTo(const XRect& r) override;
  void Merge(const XDamage& other) override;
  void AddTo(XDamage& target) const override;
  void AddToList(XRectListDamage& target) const override;
  void AddToRect(XRectDamage& target) const override;
  // Called once, even for an empty rectangle.
  void ForEachRect(XRectFunctor& functor) const override;

 private:
  XRect rect_;
};

class XRectListDamage final : public XDamage {
 public:
  static constexpr int32_t kCapacity = 16;
  static constexpr LONG kNearAcross = 32;
  static constexpr LONG kNearDown = 4;

  // A new list is empty: one placeholder rectangle (0, 0, 0, 0).
  XRectListDamage() = default;

  int32_t GetCount() const { return count_; }
  // One of the first GetCount() rectangles.
  const XRect& GetRect(int32_t i) const { return rects_[i]; }

  // Both non-empty, and touching, overlapping or within the near gaps of each other.
  static bool AreNear(const XRect& a, const XRect& b);

  bool IsEmpty() const override;
  bool Intersects(const XRect& r) const override;
  bool Contains(const XPoint& p) const override;
  XRect GetBounds() const override;
  void Reset() override;
  // Stores r as the only rectangle, as it is.
  void Set(const XRect& r) override;
  void Offset(const XPoint& p) override;
  void Add(const XRect& r) override;
  void ClipOut(const XRect& r) override;
  void ClipTo(const XRect& r) override;
  void Merge(const XDamage& other) override;
  void AddTo(XDamage& target) const override;
  void AddToList(XRectListDamage& target) const override;
  void AddToRect(XRectDamage& target) const override;
  // Called for each non-empty rectangle, in order; not at all for an empty list.
  void ForEachRect(XRectFunctor& functor) const override;

 private:
  void Coalesce();

  int32_t count_ = 1;
  XRect rects_[kCapacity]{};
};
