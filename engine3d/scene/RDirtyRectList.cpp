/*
 * Collects screen rectangles in a fixed array, unites those that meet in place, and tells whether
 * a given rectangle meets one of them.
 */
#include "engine3d/scene/RDirtyRectList.h"

#include <algorithm>

void RDirtyRectList::Add(const XRect& rect) {
  if (rect.IsEmpty() || count_ >= kCapacity) return;
  rects_[count_++] = rect;
}

void RDirtyRectList::Merge() {
  // A union can grow to meet a rectangle already passed over, so passes repeat until one unites
  // nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < count_; ++i) {
      if (rects_[i].IsEmpty()) continue;
      for (int j = i + 1; j < count_; ++j) {
        if (rects_[j].IsEmpty() || !Meet(rects_[i], rects_[j])) continue;
        XRect& a = rects_[i];
        const XRect& b = rects_[j];
        a = XRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
        // The emptied slot stays put, keeping i and j valid until the final compaction.
        rects_[j] = XRect();
        merged = true;
      }
    }
  }
  count_ = int(std::remove_if(rects_, rects_ + count_, [](const XRect& r) { return r.IsEmpty(); }) - rects_);
}

bool RDirtyRectList::Intersects(const XRect& rect) const {
  for (int i = 0; i < count_; ++i)
    if (Meet(rects_[i], rect)) return true;
  return false;
}
