// Regions: a set of pixels held as disjoint rectangles in bands (rows of rectangles that
// share top and bottom, sorted by top then left). Used for clipping and by the region
// functions of the drawing layer.
#pragma once
#include "platform/gdi/GdiObject.h"

#include <vector>

// Kinds of region, as the region functions return them.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;
// CombineRgn modes.
constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;

namespace platform {

class Region final : public GdiObject {
 public:
  Region() : GdiObject(GdiKind::Region) {}
  explicit Region(const RECT& r);
  // A region from rectangles that may overlap.
  static Region FromRects(const std::vector<RECT>& rects);

  Region(const Region& o) : GdiObject(GdiKind::Region), rects_(o.rects_), box_(o.box_) {}
  Region& operator=(const Region& o) {
    rects_ = o.rects_;
    box_ = o.box_;
    return *this;
  }

  const std::vector<RECT>& Rects() const { return rects_; }
  const RECT& Box() const { return box_; }  // (0,0,0,0) when empty
  bool IsEmpty() const { return rects_.empty(); }
  int Kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION

  void SetRect(const RECT& r);
  void SetEmpty();
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Touches(const RECT& r) const;
  friend bool operator==(const Region& a, const Region& b) { return a.rects_ == b.rects_; }

  static Region Combine(const Region& a, const Region& b, int mode);
  Region Intersect(const RECT& r) const;

  // Builds from rows of [left, right) spans, one per row starting at `top`.
  static Region FromSpans(int top, const std::vector<std::pair<int, int>>& spans);

 private:
  void Normalize(std::vector<RECT> banded);
  std::vector<RECT> rects_;
  RECT box_{};
};

// Spans of an ellipse inscribed in [l, r) x [t, b): one [left, right) pair per row.
std::vector<std::pair<int, int>> EllipseSpans(int l, int t, int r, int b);
// Spans of a rectangle with rounded corners (corner ellipse w by h).
std::vector<std::pair<int, int>> RoundRectSpans(int l, int t, int r, int b, int w, int h);

}  // namespace platform

// A region as a list of rectangles: the header, then nCount RECTs (in Buffer onwards).
constexpr DWORD RDH_RECTANGLES = 1;
struct RGNDATAHEADER {
  DWORD dwSize = 32;
  DWORD iType = RDH_RECTANGLES;
  DWORD nCount = 0;
  DWORD nRgnSize = 0;
  RECT rcBound{};
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
static_assert(sizeof(RGNDATAHEADER) == 32);
// With out null (or too small), the bytes needed; otherwise fills it and returns the bytes.
DWORD GetRegionData(HRGN rgn, DWORD bytes, RGNDATA* out);
// A region from such a list (the transform is not supported and must be null).
HRGN ExtCreateRegion(const void* transform, DWORD bytes, const RGNDATA* data);

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
BOOL EqualRgn(HRGN a, HRGN b);
int GetRgnBox(HRGN rgn, RECT* out);

// Rectangle helpers with their Windows meaning (right and bottom exclusive).
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL IsRectEmpty(const RECT* r);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* r, POINT p);
BOOL EqualRect(const RECT* a, const RECT* b);
