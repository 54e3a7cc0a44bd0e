// An area as a list of non-overlapping rectangles: window update regions and the visible parts
// of windows. Rectangles follow the Windows rule (right and bottom exclusive).
#pragma once
#include "platform/base/WinTypes.h"

#include <vector>

namespace platform {

bool IsRectEmpty(const RECT& r);
RECT IntersectRects(const RECT& a, const RECT& b);  // empty (all 0) when they do not meet
RECT UnionRects(const RECT& a, const RECT& b);      // bounding box; empty inputs ignored
RECT OffsetRectBy(const RECT& r, int dx, int dy);
bool RectContains(const RECT& r, POINT p);

class RectList {
 public:
  RectList() = default;
  explicit RectList(const RECT& r) { Add(r); }

  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Bounds() const;
  long long Area() const;
  bool Contains(POINT p) const;
  bool Intersects(const RECT& r) const;

  void Clear() { rects_.clear(); }
  void Add(const RECT& r);
  void Add(const RectList& other);
  void Subtract(const RECT& r);
  void Subtract(const RectList& other);
  void Intersect(const RECT& r);
  void Offset(int dx, int dy);

  friend bool operator==(const RectList& a, const RectList& b);

 private:
  std::vector<RECT> rects_;
};

}  // namespace platform
