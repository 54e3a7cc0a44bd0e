/*
 * Draws pixel maps and filled rectangles either into another pixel map or onto a device context.
 * Both drawers take drawer coordinates, add the origin and cut the result to the target and the
 * clip through ToTarget; an empty cut ends the operation. The pixel-map drawer then works with
 * palette indices, while the device drawer builds a temporary DIB with its own colour table, or a
 * brush, and hands it to GDI.
 */
#include "framework/graphics/XDrawer.h"

#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XColors.h"
#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"
#include "platform/Pen.h"

#include <algorithm>
#include <vector>

namespace {
// Closed meeting test: rectangles that share only an edge meet.
bool Meets(const XRect& a, const XRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom &&
         a.right > a.left && a.bottom > a.top;
}
}  // namespace

// The clip is applied after the origin, so clip_ is read in target coordinates.
XRect XDrawer::ToTarget(const XRect& r) const {
  XRect t = r.OffsetBy(origin_).Intersect(GetTargetRect());
  if (hasClip_) t = t.Intersect(clip_);
  return t;
}

// With a target 100 wide, a rectangle from 100 to 110 still counts as visible, although ToTarget
// cuts it to nothing.
bool XDrawer::RectVisible(const XRect& r) const {
  const XRect t = r.OffsetBy(origin_);
  if (!Meets(t, GetTargetRect())) return false;
  return !hasClip_ || Meets(t, clip_);
}

// ---- pixel maps

XRect XPixelMapDrawer::GetTargetRect() const {
  const XSize s = target_.GetSize();
  return XRect(0, 0, s.cx, s.cy);
}

void XPixelMapDrawer::DrawPixelMap(const XPixelMap& map, const XRect& source, const XRect& dest,
                                   const XRect* clip, int flags) {
  XRect cut = clip != nullptr ? ToTarget(*clip) : ToTarget(dest);
  if (cut.IsEmpty()) return;
  map.CopyTo(source, target_, dest.OffsetBy(origin_), &cut, flags);
}

void XPixelMapDrawer::FillRect(const XRect& r, XRGB colour, int) {
  const XRect t = ToTarget(r);
  if (t.IsEmpty() || target_.GetDib() == nullptr) return;
  target_.GetDib()->FillRect(t, target_.NearestIndex(colour));
}

// ---- device contexts

void XPortDrawer::DrawPixelMap(const XPixelMap& map, const XRect& source, const XRect& dest,
                               const XRect* clip, int flags) {
  const CDibG* dib = map.GetDib();
  if (dc_ == nullptr || dib == nullptr || !dib->IsValid()) return;
  XRect cut = clip != nullptr ? ToTarget(*clip) : ToTarget(dest);
  const XRect target = dest.OffsetBy(origin_);
  // The cut may come from a clip larger than the destination; limiting it to the destination keeps
  // the offsets below from going negative.
  cut = cut.Intersect(target);
  if (cut.IsEmpty() || source.IsEmpty() || target.IsEmpty()) return;
  // Only plain copies reach a device: draw the part of the source under the cut.
  (void)flags;
  const XSize size = dib->GetSize();
  // The pixels top-down, one tightly packed row after another.
  const LONG stride = (size.cx + 3) & ~3;
  std::vector<BYTE> bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.cy));
  for (LONG y = 0; y < size.cy; ++y) {
    std::copy_n(dib->GetRowPtr(y), size.cx, bits.data() + static_cast<std::size_t>(y * stride));
  }
  BITMAPINFO256 info{};
  info.bmiHeader.biWidth = size.cx;
  // A negative height declares the rows top-down, matching the order in which they were just
  // copied.
  info.bmiHeader.biHeight = -size.cy;
  info.bmiHeader.biClrUsed = 256;
  const XColors* colours = GetPixelMapColors();
  // Indices beyond the table, or all of them without one, become a grey ramp, so index 200 draws
  // as grey 200.
  for (int i = 0; i < 256; ++i) {
    if (colours != nullptr && i < colours->GetCount()) {
      const XColorQuad& q = colours->GetEntry(i);
      info.bmiColors[i] = RGBQUAD{q.blue, q.green, q.red, 0};
    } else {
      const BYTE v = static_cast<BYTE>(i);
      info.bmiColors[i] = RGBQUAD{v, v, v, 0};
    }
  }
  // Scale from target to source for the cut part (equal sizes in every ordinary copy).
  const LONG sx = source.left + (cut.left - target.left) * source.Width() / target.Width();
  // For a source 10 high at 0 shown from 100 to 120 and a cut from 110 to 120, sy is 10 * 10 / 20
  // = 5, and sh is 5 too.
  const LONG sy = source.top + (cut.top - target.top) * source.Height() / target.Height();
  const LONG sw = cut.Width() * source.Width() / target.Width();
  const LONG sh = cut.Height() * source.Height() / target.Height();
  // DIB source rectangles count from the lower-left corner.
  StretchDIBits(dc_, cut.left, cut.top, cut.Width(), cut.Height(), sx, size.cy - (sy + sh), sw, sh,
                bits.data(), reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

void XPortDrawer::FillRect(const XRect& r, XRGB colour, int) {
  const XRect t = ToTarget(r);
  if (dc_ == nullptr || t.IsEmpty()) return;
  HBRUSH brush = CreateSolidBrush(RGB(colour.red, colour.green, colour.blue));
  const RECT rect = t.ToRECT();
  ::FillRect(dc_, &rect, brush);
  DeleteObject(brush);
}
