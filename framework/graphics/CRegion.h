// A region that owns its GDI region and deletes it when destroyed. The drawers clip with it.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "platform/gdi/Region.h"

class CRegion {
 public:
  CRegion() = default;
  ~CRegion();
  CRegion(const CRegion&) = delete;
  CRegion& operator=(const CRegion&) = delete;

  // Null until the region is first made.
  HRGN GetSafeHandle() const { return m_hRgn; }
  operator HRGN() const { return m_hRgn; }
  bool HasRegion() const { return m_hRgn != nullptr; }

  // Makes the region (or resets it) to the rectangle.
  void SetRect(const XRect& rect);
  // Makes the region empty (made when absent).
  void SetEmpty() { SetRect(XRect()); }
  // Becomes a copy of `other`'s region (empty when it has none).
  void CopyFrom(const CRegion& other);
  void CopyFrom(HRGN other);
  // CombineRgn(this, a, b, mode): the region kind, ERROR without a region.
  int Combine(HRGN a, HRGN b, int mode);
  void Offset(const XPoint& d);
  // The bounding box; empty for an empty region or none.
  XRect GetBox() const;
  bool ContainsPoint(const XPoint& p) const;
  bool TouchesRect(const XRect& r) const;
  void DeleteObject();

 private:
  HRGN m_hRgn = nullptr;
};

// The scratch region the pixel-map drawer uses to exclude or intersect clip rectangles.
CRegion& ScratchRegion();
