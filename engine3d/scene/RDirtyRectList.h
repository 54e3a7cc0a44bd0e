// Up to 50 screen rectangles that limit redrawing: a mesh is drawn only where its screen box
// meets one of them. Rectangles meet when they overlap or touch (edges compared inclusively).
#pragma once
#include "framework/core/XRect.h"

class RDirtyRectList {
 public:
  static constexpr int kCapacity = 50;

  // Appends a rectangle that is not empty while fewer than 50 are held; otherwise nothing.
  void Add(const XRect& rect);
  // Unites every two rectangles that meet until no two do, the union in the first one's slot;
  // the emptied slots are removed.
  void Merge();
  // True when some rectangle of the list meets the rectangle; false for an empty list.
  bool Intersects(const XRect& rect) const;
  void Clear() { count_ = 0; }

  int GetCount() const { return count_; }
  const XRect& Get(int i) const { return rects_[i]; }

  // Neither lies wholly left, right, above or below the other.
  static bool Meet(const XRect& a, const XRect& b) {
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
  }

 private:
  XRect rects_[kCapacity];
  int count_ = 0;
};
