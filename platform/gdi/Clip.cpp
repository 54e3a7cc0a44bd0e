// The clip functions of the device contexts.
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

using platform::Region;

namespace {

// The context's clip region in device coordinates, or its whole visible area.
Region CurrentClip(HDC dc) {
  if (dc->ClipRegion()) return *dc->ClipRegion();
  // Without a clip region everything the context can reach: its visible part in device
  // coordinates.
  Region all;
  // A memory context starts at the origin of its bitmap, so the bounds need no shift; with no
  // target the region stays empty.
  if (dc->IsMemory()) {
    if (const auto* t = dc->Target()) all = Region(t->Bounds());
  } else {
    all = dc->VisibleRegion();
    // The visible region is kept in surface coordinates: with the origin at (100, 50), a visible
    // left edge of 100 becomes 0.
    all.Offset(-dc->SurfaceOrigin().x, -dc->SurfaceOrigin().y);
  }
  return all;
}

// Mapping is a pure shift: viewport origin x 10 and window origin x 30 give dx = -20, so a logical
// left of 50 becomes 30.
RECT LogicalToDevice(HDC dc, int l, int t, int r, int b) {
  const int dx = dc->viewportOrg.x - dc->windowOrg.x, dy = dc->viewportOrg.y - dc->windowOrg.y;
  return RECT{l + dx, t + dy, r + dx, b + dy};
}

}  // namespace

int SelectClipRgn(HDC dc, HRGN rgn) {
  if (!dc) return ERROR;
  if (!rgn) {
    dc->SetClipRegion(std::nullopt);
    return SIMPLEREGION;
  }
  // The context gets its own copy, so the caller keeps its region and may change it freely.
  dc->SetClipRegion(Region(*rgn));
  return rgn->Kind();
}

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  if (!dc) return ERROR;
  if (mode == RGN_COPY) return SelectClipRgn(dc, rgn);
  if (!rgn) return ERROR;
  Region r = Region::Combine(CurrentClip(dc), *rgn, mode);
  // The kind is read before the move, which may leave the region empty.
  const int kind = r.Kind();
  dc->SetClipRegion(std::move(r));
  return kind;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR;
  Region r = Region::Combine(CurrentClip(dc), Region(LogicalToDevice(dc, left, top, right, bottom)),
                             RGN_AND);
  const int kind = r.Kind();
  dc->SetClipRegion(std::move(r));
  return kind;
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR;
  Region r = Region::Combine(CurrentClip(dc), Region(LogicalToDevice(dc, left, top, right, bottom)),
                             RGN_DIFF);
  const int kind = r.Kind();
  dc->SetClipRegion(std::move(r));
  return kind;
}

int OffsetClipRgn(HDC dc, int dx, int dy) {
  if (!dc) return ERROR;
  if (!dc->ClipRegion()) return SIMPLEREGION;
  Region r = *dc->ClipRegion();
  // The shift is made on a copy and stored through SetClipRegion, which also discards the cached
  // rectangles.
  r.Offset(dx, dy);
  const int kind = r.Kind();
  dc->SetClipRegion(std::move(r));
  return kind;
}

int GetClipBox(HDC dc, RECT* out) {
  if (!dc || !out) return ERROR;
  // What can really be drawn: the clip rectangles, back in logical coordinates.
  const auto& rects = dc->ClipRects();
  Region all = Region::FromRects(rects);
  RECT box = all.Box();
  // Logical (0, 0) mapped to the surface gives the whole shift, and subtracting it reverses the
  // mapping. An empty box is left unshifted.
  const int dx = dc->SX(0), dy = dc->SY(0);
  if (!all.IsEmpty()) OffsetRect(&box, -dx, -dy);
  *out = box;
  return all.Kind();
}

int GetClipRgn(HDC dc, HRGN out) {
  if (!dc || !out) return -1;
  // 0 means that no clip region is set, and the output region is then left untouched.
  if (!dc->ClipRegion()) return 0;
  *out = *dc->ClipRegion();
  return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
  if (!dc) return FALSE;
  const int sx = dc->SX(x), sy = dc->SY(y);
  for (const RECT& r : dc->ClipRects())
    if (sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom) return TRUE;
  return FALSE;
}

BOOL RectVisible(HDC dc, const RECT* q) {
  if (!dc || !q) return FALSE;
  // The test runs in surface coordinates, as the clip rectangles do. Sharing just an edge is no
  // overlap: [0, 10) and [10, 20) do not meet.
  const RECT s{dc->SX(q->left), dc->SY(q->top), dc->SX(q->right), dc->SY(q->bottom)};
  for (const RECT& r : dc->ClipRects())
    if (r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom) return TRUE;
  return FALSE;
}
