// The system colours and the control edges drawn with them.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Painter.h"

#include <array>
#include <vector>

namespace {

// The scheme table, the brush cache and both range checks share this count, so valid colour
// indices run from 0 to 24.
constexpr int kColors = 25;

// A colour's position is its COLOR_ index, so the order must not change. A row left out would
// still compile and leave black at the end.
const std::array<COLORREF, kColors> kScheme = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(192, 192, 192), RGB(0, 0, 0),
    RGB(255, 255, 225),
};

void Fill(HDC dc, const RECT& r, int color) {
  FillRect(dc, &r, GetSysColorBrush(color));
}

}  // namespace

// An index out of range gives 0, which is also the value of a black entry, so the result alone
// does not tell them apart.
COLORREF GetSysColor(int index) {
  return index >= 0 && index < kColors ? kScheme[static_cast<std::size_t>(index)] : 0;
}

// Each brush is made on first request and kept in a static array, so repeated calls for an index
// return the same handle.
HBRUSH GetSysColorBrush(int index) {
  static std::array<HBRUSH, kColors> brushes{};
  if (index < 0 || index >= kColors) return nullptr;
  auto& b = brushes[static_cast<std::size_t>(index)];
  if (!b) {
    b = CreateSolidBrush(kScheme[static_cast<std::size_t>(index)]);
    // The mark is set before the handle first goes out, because the cache and its callers share
    // this one brush.
    b->MarkStock();
  }
  return b;
}

// R2_NOT inverts the pixels, so drawing the same rectangle a second time restores what was there.
BOOL DrawFocusRect(HDC dc, const RECT* r) {
  if (!dc || !r) return FALSE;
  platform::Painter p(*dc);
  if (!p.Ok()) return FALSE;
  const int l = dc->SX(r->left), t = dc->SY(r->top), rr = dc->SX(r->right), b = dc->SY(r->bottom);
  if (rr <= l || b <= t) return TRUE;
  // Every other pixel of the outline, walked clockwise from the top-left corner.
  std::vector<POINT> ring;
  for (int x = l; x < rr; ++x) ring.push_back(POINT{x, t});
  for (int y = t + 1; y < b; ++y) ring.push_back(POINT{rr - 1, y});
  // In an outline one pixel high the bottom would retrace the top and invert pixels twice; the
  // next guard does the same for one pixel wide.
  if (b - 1 > t)
    for (int x = rr - 2; x >= l; --x) ring.push_back(POINT{x, b - 1});
  if (rr - 1 > l)
    for (int y = b - 2; y > t; --y) ring.push_back(POINT{l, y});
  // A 4 by 3 outline has 4 + 2 + 3 + 1 = 10 pixels, of which 5 are inverted.
  for (std::size_t i = 0; i < ring.size(); i += 2) p.Pixel(ring[i].x, ring[i].y, 0, R2_NOT);
  return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
  // Each ring: the colour of its top-left and its bottom-right sides.
  struct Ring { bool on; int tl, br; };
  // The outer ring comes first, and within a ring the raised bit wins if the sunken one is set
  // too.
  const Ring rings[2] = {
      {(edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) != 0,
       (edge & BDR_RAISEDOUTER) ? COLOR_3DLIGHT : COLOR_BTNSHADOW,
       (edge & BDR_RAISEDOUTER) ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT},
      {(edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) != 0,
       (edge & BDR_RAISEDINNER) ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW,
       (edge & BDR_RAISEDINNER) ? COLOR_BTNSHADOW : COLOR_3DLIGHT},
  };
  for (const Ring& ring : rings) {
    if (!ring.on || r.right <= r.left || r.bottom <= r.top) continue;
    if (flags & BF_TOP) Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, ring.tl);
    if (flags & BF_LEFT) Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, ring.tl);
    // Bottom and right are filled after top and left, so they own the corners they share with
    // them.
    if (flags & BF_BOTTOM) Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, ring.br);
    if (flags & BF_RIGHT) Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, ring.br);
    // The rectangle shrinks only on the sides drawn, and only after all four fills have used it.
    // With both rings and all sides, 0..10 becomes 2..8.
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
  }
  if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top) Fill(dc, r, COLOR_BTNFACE);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}
