/*
 * Fills a polygon with a picture stretched over it, each corner of the outline pinned to a point
 * of the source. The entry function checks its input, cuts the clip to the destination and locks
 * the source, then hands over to a scan converter that goes down line by line. That keeps a list
 * of the edges crossing the current line, sorted by x, and fills between them in pairs. Source
 * positions are interpolated linearly, first down the edges and then across each span, in 16.16
 * throughout.
 */
#include "engine3d/fill2d/FillTexturedPolygon2D.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/maths/RScratchArray.h"
#include "framework/graphics/XPixelMap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kFixedPoints = 100;

// Adds that wrap like the 32-bit registers they stand for.
inline LONG Wrap(std::int64_t v) { return LowWord32(v); }
// Adding as unsigned makes an overflow wrap; the same sum on signed values would be undefined.
inline LONG WrapAdd(LONG a, LONG b) { return LONG(DWORD(a) + DWORD(b)); }

// One active edge: its x and source position on the current line and their steps per line.
struct WarpEdge {
  LONG x, dx, u, du, v, dv;
  int first;  // the edge's first vertex in outline order, by which it is found again
};

// The source picture as the spans read it.
struct WarpSource {
  const BYTE* bits;
  std::ptrdiff_t pitch;
  LONG width;
  LONG height;
};

// The colour written for a source index: the index itself, or shifted inside a range.
struct Plain {
  BYTE operator()(BYTE s) const { return s; }
};
// Both ends of the range are included. With low 10, high 33 and shift 24, index 12 becomes 36
// while 40 is left as it is.
struct Shifted {
  int low, high, shift;
  BYTE operator()(BYTE s) const { return s >= low && s <= high ? BYTE(s + shift) : s; }
};

// u and v of pixel k of a span, for the whole span, lie inside the picture.
bool SpanInside(const WarpSource& src, LONG u, LONG du, LONG v, LONG dv, LONG n) {
  // Positions change linearly along a span, so testing the first and last pixel covers those
  // between. The sums are 64-bit so that a steep step cannot wrap back into range; n must be at
  // least 1.
  const std::int64_t uLast = std::int64_t(u) + std::int64_t(du) * (n - 1);
  const std::int64_t vLast = std::int64_t(v) + std::int64_t(dv) * (n - 1);
  const std::int64_t uMax = std::int64_t(src.width) << 16, vMax = std::int64_t(src.height) << 16;
  return std::min<std::int64_t>(u, uLast) >= 0 && std::max<std::int64_t>(u, uLast) < uMax &&
         std::min<std::int64_t>(v, vLast) >= 0 && std::max<std::int64_t>(v, vLast) < vMax;
}

// Reads without a bounds test per pixel, so it may be called only for a span that SpanInside has
// accepted.
template <class Shade>
void SampleInside(BYTE* out, LONG n, const WarpSource& src, LONG u, LONG du, LONG v, LONG dv,
                  Shade shade) {
  const BYTE* bits = src.bits;
  const std::ptrdiff_t pitch = src.pitch;
  for (LONG k = 0; k < n; ++k) {
    out[k] = shade(bits[(v >> 16) * pitch + (u >> 16)]);
    u += du;
    v += dv;
  }
}

// The span of a mapping that leaves the picture: every texel position clamped into it.
template <class Shade>
void SampleClamped(BYTE* out, LONG n, const WarpSource& src, LONG u0, LONG du, LONG v0, LONG dv,
                   Shade shade) {
  // Held in 64 bits, because positions far outside the picture could overflow a LONG while
  // stepping.
  std::int64_t u = u0, v = v0;
  for (LONG k = 0; k < n; ++k) {
    // In a picture 64 wide, u = -0.5 shifts down to -1 and reads column 0, and u = 64.25 reads
    // column 63.
    const std::int64_t tu = std::clamp<std::int64_t>(u >> 16, 0, src.width - 1);
    const std::int64_t tv = std::clamp<std::int64_t>(v >> 16, 0, src.height - 1);
    out[k] = shade(src.bits[tv * src.pitch + tu]);
    u += du;
    v += dv;
  }
}

template <class Shade>
void SampleSpan(BYTE* out, LONG n, const WarpSource& src, LONG u, LONG du, LONG v, LONG dv,
                Shade shade) {
  if (SpanInside(src, u, du, v, dv, n)) {
    SampleInside(out, n, src, u, du, v, dv, shade);
  } else {
    SampleClamped(out, n, src, u, du, v, dv, shade);
  }
}

// Edge k joins vertex k to the next one round the outline, and its data stays in edges_[k];
// sorting moves just the keys in active_. The point arrays are borrowed and must outlive the
// object. Run does not reset activeCount_, so an object serves one fill.
class WarpFill {
 public:
  WarpFill(const XPoint* destPoints, const XPoint* sourcePoints, int count)
      : dest_(destPoints), source_(sourcePoints), count_(count), edges_(std::size_t(count)),
        order_(std::size_t(count)), active_(std::size_t(count)) {}

  template <class Shade>
  void Run(BYTE* rows, std::ptrdiff_t pitch, const XRect& clip, const WarpSource& src, Shade shade);

 private:
  void SortVerticesByY();
  void Visit(int vertex, LONG y);
  void AddEdge(int key, int top, int bottom, LONG y);
  void RemoveEdge(int key);
  void SortActiveByX();
  template <class Shade>
  void FillSpan(BYTE* row, const WarpEdge& left, const WarpEdge& right, const XRect& clip,
                const WarpSource& src, Shade shade) const;
  static void StepLine(WarpEdge& e);

  const XPoint* dest_;
  const XPoint* source_;
  int count_;
  RScratchArray<WarpEdge, kFixedPoints> edges_;
  RScratchArray<int, kFixedPoints> order_;
  RScratchArray<int, kFixedPoints> active_;  // keys of the edges on the current line
  int activeCount_ = 0;
};

void WarpFill::SortVerticesByY() {
  for (int i = 0; i < count_; ++i) order_[std::size_t(i)] = i;
  std::sort(order_.data(), order_.data() + count_,
            [this](int a, int b) { return dest_[a].y < dest_[b].y; });
}

// Called when the scan reaches a vertex. A neighbour still below the line means that their shared
// edge starts here, otherwise the edge has ended. An edge thus covers the lines from its top up
// to, not including, its bottom, and a horizontal one is never added.
void WarpFill::Visit(int vertex, LONG y) {
  const int previous = (vertex + count_ - 1) % count_;
  if (y < dest_[previous].y) {
    AddEdge(previous, vertex, previous, y);
  } else {
    RemoveEdge(previous);
  }
  const int next = (vertex + 1) % count_;
  if (y < dest_[next].y) {
    AddEdge(vertex, vertex, next, y);
  } else {
    RemoveEdge(vertex);
  }
}

void WarpFill::AddEdge(int key, int top, int bottom, LONG y) {
  const XPoint& a = dest_[top];
  const XPoint& b = dest_[bottom];
  const XPoint& sa = source_[top];
  const XPoint& sb = source_[bottom];
  // Visit adds an edge only if its lower end is below y and its upper end is not, so dy is already
  // at least 1 here.
  const std::int64_t dy = std::max<std::int64_t>(std::int64_t(b.y) - a.y, 1);
  WarpEdge& e = edges_[std::size_t(key)];
  e.first = key;
  e.dx = Wrap(((std::int64_t(b.x) - a.x) << 16) / dy);
  e.du = Wrap(((std::int64_t(sb.x) - sa.x) << 16) / dy);
  e.dv = Wrap(((std::int64_t(sb.y) - sa.y) << 16) / dy);
  // Entered below its top, the edge starts at the current line.
  const LONG down = Wrap((std::int64_t(y) - a.y) << 16);
  // An edge from (10, 10) to (20, 30) has dx = 0.5; entered at y = 14, down is 4.0 and x becomes
  // 12.0.
  e.x = WrapAdd(Wrap(std::int64_t(a.x) << 16), RoundedProduct(e.dx, down));
  e.u = WrapAdd(Wrap(std::int64_t(sa.x) << 16), RoundedProduct(e.du, down));
  e.v = WrapAdd(Wrap(std::int64_t(sa.y) << 16), RoundedProduct(e.dv, down));
  // Listing a key at most once keeps active_ within its count_ entries.
  for (int i = 0; i < activeCount_; ++i) {
    if (active_[std::size_t(i)] == key) return;
  }
  active_[std::size_t(activeCount_++)] = key;
}

// Closes the gap to keep the order of the others; a key that is not listed changes nothing.
void WarpFill::RemoveEdge(int key) {
  for (int i = 0; i < activeCount_; ++i) {
    if (active_[std::size_t(i)] != key) continue;
    for (int k = i; k + 1 < activeCount_; ++k) active_[std::size_t(k)] = active_[std::size_t(k + 1)];
    --activeCount_;
    return;
  }
}

// An insertion sort suits a list that is mostly in order from the line before. It runs on every
// line because edges of a self-crossing outline can change places.
void WarpFill::SortActiveByX() {
  for (int i = 1; i < activeCount_; ++i) {
    const int key = active_[std::size_t(i)];
    const LONG x = edges_[std::size_t(key)].x;
    int j = i - 1;
    for (; j >= 0 && edges_[std::size_t(active_[std::size_t(j)])].x > x; --j) {
      active_[std::size_t(j + 1)] = active_[std::size_t(j)];
    }
    active_[std::size_t(j + 1)] = key;
  }
}

template <class Shade>
void WarpFill::FillSpan(BYTE* row, const WarpEdge& left, const WarpEdge& right, const XRect& clip,
                        const WarpSource& src, Shade shade) const {
  // Edges at 10.25 and 14.5 round to 10 and 15, which fills columns 10 to 14.
  const LONG x0 = LONG((std::max<std::int64_t>(left.x, std::int64_t(clip.left) << 16) + 0x8000) >> 16);
  const LONG x1 = LONG((std::min<std::int64_t>(right.x, std::int64_t(clip.right) << 16) + 0x8000) >> 16);
  // Past this return the right edge lies strictly right of the left one, so width is positive and
  // the divisions below are valid.
  if (x1 <= x0) return;
  const std::int64_t width = std::int64_t(right.x) - left.x;
  // The steps come from the whole distance between the edges, not the clipped one, so clipping
  // does not alter the mapping.
  const LONG du = Wrap((std::int64_t(right.u) - left.u) * 65536 / width);
  const LONG dv = Wrap((std::int64_t(right.v) - left.v) * 65536 / width);
  // From the edge to the centre of the first pixel.
  const LONG offset = Wrap((std::int64_t(x0) << 16) - left.x + 0x8000);
  LONG u, v;
  // An edge on a whole pixel is exactly half a pixel from the centre, so a shift replaces the
  // product. With the edge at 10.0 and the clip starting at 20, offset is 10.5 and the source
  // position skips the hidden part.
  if (offset == 0x8000) {
    u = WrapAdd(left.u, du >> 1);
    v = WrapAdd(left.v, dv >> 1);
  } else {
    u = WrapAdd(left.u, RoundedProduct(du, offset));
    v = WrapAdd(left.v, RoundedProduct(dv, offset));
  }
  SampleSpan(row + x0, x1 - x0, src, u, du, v, dv, shade);
}

void WarpFill::StepLine(WarpEdge& e) {
  e.x = WrapAdd(e.x, e.dx);
  e.u = WrapAdd(e.u, e.du);
  e.v = WrapAdd(e.v, e.dv);
}

template <class Shade>
void WarpFill::Run(BYTE* rows, std::ptrdiff_t pitch, const XRect& clip, const WarpSource& src,
                   Shade shade) {
  SortVerticesByY();
  const LONG top = std::max(dest_[order_[0]].y, clip.top);
  const LONG bottom = std::min(dest_[order_[std::size_t(count_ - 1)]].y, clip.bottom);
  int visited = 0;
  for (LONG y = top; y < bottom; ++y) {
    // If the clip starts below the polygon's top, the first line takes in all the vertices above
    // it at once, and AddEdge moves the edges down to that line.
    while (visited < count_ && dest_[order_[std::size_t(visited)]].y <= y) {
      Visit(order_[std::size_t(visited++)], y);
    }
    SortActiveByX();
    BYTE* row = rows + y * pitch;
    // Pairing the sorted edges gives the even-odd rule: the area between the second and third edge
    // stays unpainted.
    for (int i = 0; i + 1 < activeCount_; i += 2) {
      WarpEdge& left = edges_[std::size_t(active_[std::size_t(i)])];
      WarpEdge& right = edges_[std::size_t(active_[std::size_t(i + 1)])];
      FillSpan(row, left, right, clip, src, shade);
      // Stepped after filling, so the edges are ready for the next line, where newly added ones
      // are computed directly.
      StepLine(left);
      StepLine(right);
    }
  }
}

}  // namespace

void FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip, const XPoint* destPoints,
                           int count, const XPoint* sourcePoints, XPixelMap& source,
                           int lowColour, int highColour, int colourShift) {
  if (count < 3 || destPoints == nullptr || sourcePoints == nullptr) return;
  BYTE* rows = dest.GetBits();
  if (rows == nullptr) return;
  const XSize destSize = dest.GetSize();
  // FillSpan and Run rely on this cut to keep their writes inside the destination.
  const XRect area = clip.Intersect(XRect(0, 0, destSize.cx, destSize.cy));
  if (area.IsEmpty()) return;
  // Held until the function returns, so src.bits stays usable during the fill.
  XLocker sourceLock(source);
  const XSize sourceSize = source.GetSize();
  const WarpSource src{source.GetBits(), source.GetRowStep(), sourceSize.cx, sourceSize.cy};
  // Clamping needs at least one texel each way to land on.
  if (src.bits == nullptr || src.width <= 0 || src.height <= 0) return;
  WarpFill fill(destPoints, sourcePoints, count);
  // Choosing the shade here spares the unshifted fill a range test on each pixel; lowColour and
  // highColour are then ignored.
  if (colourShift == 0) {
    fill.Run(rows, dest.GetRowStep(), area, src, Plain{});
  } else {
    fill.Run(rows, dest.GetRowStep(), area, src, Shifted{lowColour, highColour, colourShift});
  }
}
