/*
 * Wraps one GDI region handle, made by the first SetRect or CopyFrom and reshaped in place by
 * later ones; until then the queries answer empty or false.
 */
#include "framework/graphics/CRegion.h"

#include "platform/gdi/GdiObject.h"

CRegion::~CRegion() { DeleteObject(); }

void CRegion::DeleteObject() {
  if (m_hRgn) ::DeleteObject(m_hRgn);
  m_hRgn = nullptr;
}

void CRegion::SetRect(const XRect& r) {
  if (m_hRgn) SetRectRgn(m_hRgn, r.left, r.top, r.right, r.bottom);
  else m_hRgn = CreateRectRgn(r.left, r.top, r.right, r.bottom);
}

void CRegion::CopyFrom(HRGN other) {
  // CombineRgn needs a destination region that already exists.
  if (!m_hRgn) m_hRgn = CreateRectRgn(0, 0, 0, 0);
  if (other) CombineRgn(m_hRgn, other, nullptr, RGN_COPY);
  else SetRectRgn(m_hRgn, 0, 0, 0, 0);
}

void CRegion::CopyFrom(const CRegion& other) {
  if (&other != this) CopyFrom(other.m_hRgn);
}

// Unlike CopyFrom, this does not make the region: call SetRect or SetEmpty first.
int CRegion::Combine(HRGN a, HRGN b, int mode) {
  if (!m_hRgn) return ERROR;
  return CombineRgn(m_hRgn, a, b, mode);
}

void CRegion::Offset(const XPoint& d) {
  if (m_hRgn) OffsetRgn(m_hRgn, d.x, d.y);
}

XRect CRegion::GetBox() const {
  RECT r{};
  if (!m_hRgn || GetRgnBox(m_hRgn, &r) == NULLREGION) return XRect();
  return XRect(r);
}

bool CRegion::ContainsPoint(const XPoint& p) const { return m_hRgn && PtInRegion(m_hRgn, p.x, p.y); }

bool CRegion::TouchesRect(const XRect& r) const {
  const RECT rc = r.ToRECT();
  return m_hRgn && RectInRegion(m_hRgn, &rc);
}

// One region shared by all callers, so its contents last only until the next use.
CRegion& ScratchRegion() {
  static CRegion scratch;
  return scratch;
}
