/*
 * Keeps 8-bit pictures in memory and loads, fills, copies and scales them. Creation sets size and
 * stride, then the palette, the pixels and last a table of row offsets, through which drawing
 * reaches rows in picture order whether they are stored top-down or bottom-up. DibShared() holds
 * what the DIBs have in common: colour tables, orientation, and the WinG context with the one DIB
 * selected into it. Copies cut their ranges to the destination, the clip and the source before
 * touching a pixel. Bitmap resources are checked in full before they replace a picture.
 */
#include "framework/graphics/CDibG.h"

#include "framework/graphics/CPalId.h"
#include "framework/graphics/DibRows.h"
#include "platform/machine/ExeResources.h"
#include "platform/gdi/WinG.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The largest pixel memory one DIB may ask for.
constexpr std::int64_t kMaxImageBytes = std::int64_t(1) << 28;

// A local static is built at its first use, so a source can be set even while other static objects
// are still being constructed.
XBitmapResourceSource& BitmapSource() {
  static XBitmapResourceSource source;
  return source;
}

// Half-open ranges in 64 bits, so that no sum of coordinates can wrap.
struct Span {
  std::int64_t lo, hi;
  bool Empty() const { return hi <= lo; }
  // Keeps the common part of two ranges. Ranges that do not meet leave hi at or below lo, which
  // Empty() reports.
  void Cut(std::int64_t a, std::int64_t b) {
    lo = std::max(lo, a);
    hi = std::min(hi, b);
  }
};

int Distance(const XColorQuad& e, XRGB c) {
  return std::abs(int(e.blue) - int(c.blue)) + std::abs(int(e.green) - int(c.green)) +
         std::abs(int(e.red) - int(c.red));
}

// The start value lies above the largest possible distance, 3 * 255 = 765, so the first entry is
// taken at once. The strict comparison keeps the lowest index among equally near colours.
BYTE Nearest(XRGB c, int first, int last) {
  const XColorQuad* t = DibShared().rgbHeader.colors;
  int best = 29999;
  int bestIndex = first;
  for (int i = first; i <= last; ++i) {
    int d = Distance(t[i], c);
    if (d < best) {
      best = d;
      bestIndex = i;
    }
  }
  return BYTE(bestIndex);
}

// The program's bitmap resources: "#<number>" by number, any other name by name.
bool ExeBitmap(const XString& name, std::vector<BYTE>& bytes) {
  const platform::ExeResource* r = nullptr;
  if (name.size() > 1 && name[0] == '#') {
    char* end = nullptr;
    // The number must run to the end of the name and fit a UINT. "#12x" or "#-1" therefore finds
    // nothing; it is not tried again as a plain name.
    const long long id = std::strtoll(name.c_str() + 1, &end, 10);
    if (*end == '\0' && id >= 0 && id <= 0xFFFFFFFFLL)
      r = platform::FindExeResource(platform::ExeResType::Bitmap, UINT(id));
  } else {
    r = platform::FindExeResource(platform::ExeResType::Bitmap, name);
  }
  if (!r || !r->data) return false;
  bytes.assign(r->data, r->data + r->size);
  return true;
}

// Reads byte by byte, so the value may sit at any address; behind a skipped 14-byte file header
// the fields are not aligned. The casts keep the top byte from being shifted into a sign bit.
DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

// With the fast-DIB library in use and a header, realises the palette on the screen and in the
// shared context while a DIB is made; the screen gets its palette back afterwards.
class XWinGPaletteRealizer {
 public:
  // An early return leaves screen_ null, which tells the destructor that there is nothing to undo.
  XWinGPaletteRealizer(bool hasHeader, CPalId* palette) {
    XDibShared& s = DibShared();
    if (!s.wingInUse || !hasHeader || !palette || !palette->IsValid()) return;
    screen_ = CreateScreenDC();
    if (screen_) {
      old_ = SelectPalette(screen_, palette->GetSafeHandle(), FALSE);
      RealizePalette(screen_);
    }
    // The shared context keeps this palette after the object is gone; only the screen is restored.
    if (s.wingDC) {
      SelectPalette(s.wingDC, palette->GetSafeHandle(), FALSE);
      RealizePalette(s.wingDC);
    }
  }
  ~XWinGPaletteRealizer() {
    if (!screen_) return;
    // The old palette goes back before the context is deleted, so that the caller's palette is no
    // longer selected anywhere on the screen.
    SelectPalette(screen_, old_, FALSE);
    DeleteDC(screen_);
  }
  XWinGPaletteRealizer(const XWinGPaletteRealizer&) = delete;
  XWinGPaletteRealizer& operator=(const XWinGPaletteRealizer&) = delete;

 private:
  HDC screen_ = nullptr;
  HPALETTE old_ = nullptr;
};

}  // namespace

// An empty source brings back the program's own resources.
void SetBitmapResourceSource(XBitmapResourceSource source) { BitmapSource() = std::move(source); }

// Without a header the DIB holds pixels only: SetPalette() just keeps the pointer, and AllocBits()
// takes heap memory even when WinG is in use.
CDibG::CDibG(bool ownHeader) {
  if (ownHeader) m_header = std::make_unique<XDibInfo>();
}

CDibG::~CDibG() {
  Free();
  SetOwnDC(0);
}

void CDibG::ThrowMemory() const { throw CMemoryException(); }
void CDibG::ThrowResource() const { throw CResourceException(); }

void CDibG::Create(LONG width, LONG height, CPalId* palette) {
  // Lives until the function returns, so the palette is realised during the whole creation.
  XWinGPaletteRealizer realize(m_header != nullptr, palette);
  CreateCore(width, height, palette);
}

// Returns 1 and changes nothing when the DIB already exists, 0 when it was made here. The order
// matters: the header needs its size and colours before AllocBits(), because WinG makes its bitmap
// from that header, and the row table needs the stride. m_created is set last, after the steps
// that can throw.
int CDibG::CreateCore(LONG width, LONG height, CPalId* palette) {
  if (m_created) return 1;
  SetWidth(width);
  SetHeight(height);
  if (m_header) {
    m_header->header.width = m_width;
    m_header->header.height = m_height;
  }
  SetPalette(palette);
  AllocBits();
  BuildRowTable();
  m_created = true;
  return 0;
}

// A width outside 0 to 2^24 becomes 0 and is not reported. The stride is set here too, so the two
// cannot drift apart.
void CDibG::SetWidth(LONG width) {
  if (width < 0 || width > (1 << 24)) width = 0;
  m_width = width;
  m_stride = StrideFor(width);
}

// The height is stored as zero or negative whatever sign comes in: 100 and -100 both give -100. In
// a bitmap header a negative height means top-down rows. The limits keep the negation in range.
void CDibG::SetHeight(LONG height) {
  if (height == std::numeric_limits<LONG>::min() || height > (1 << 24) || height < -(1 << 24)) height = 0;
  m_height = height < 0 ? height : -height;
}

void CDibG::AllocBits() {
  // Multiplied in 64 bits, since 2^24 rows of 2^24 bytes would not fit in 32. Later code can then
  // work with 32-bit row offsets, because the total stays within 2^28.
  const std::int64_t bytes = std::int64_t(GetHeight()) * m_stride;
  if (bytes > kMaxImageBytes) ThrowMemory();
  m_heapBits.reset();
  m_bits = nullptr;
  XDibShared& s = DibShared();
  if (s.wingInUse && m_header) {
    // The pixels live in a fast-DIB bitmap made from the header, so that the DIB can be
    // selected into the shared context and blitted from there.
    void* bits = nullptr;
    m_wingBitmap = WinGCreateBitmap(s.wingDC, reinterpret_cast<const BITMAPINFO*>(m_header.get()), &bits);
    // When WinG returns a bitmap without its pixel address, the address is asked for separately
    // before giving up.
    if (m_wingBitmap && !bits) bits = WinGGetDIBPointer(m_wingBitmap, nullptr);
    if (!m_wingBitmap || !bits) {
      if (m_wingBitmap) ::DeleteObject(m_wingBitmap);
      m_wingBitmap = nullptr;
      ThrowMemory();
    }
    m_bits = static_cast<BYTE*>(bits);
    return;
  }
  try {
    // At least one byte is allocated, so an empty DIB still has a non-null pixel pointer. The
    // trailing parentheses set the pixels to 0.
    m_heapBits.reset(new BYTE[std::size_t(bytes > 0 ? bytes : 1)]());
  } catch (const std::bad_alloc&) {
    ThrowMemory();
  }
  m_bits = m_heapBits.get();
}

// Each entry is the byte offset of a picture row. Three rows with a stride of 8 give 0, 8, 16 when
// top-down and 16, 8, 0 otherwise. The shared orientation is noted in the DIB, because SetBits()
// must later compare with the order this table was built for.
void CDibG::BuildRowTable() {
  const LONG h = GetHeight();
  try {
    m_rowTable.resize(std::size_t(h));
  } catch (const std::bad_alloc&) {
    ThrowMemory();
  }
  m_orientation = DibShared().orientation;
  for (LONG i = 0; i < h; ++i) {
    if (m_orientation == kTopDown) m_rowTable[std::size_t(i)] = i * m_stride;
    else m_rowTable[std::size_t(h - 1 - i)] = i * m_stride;
  }
}

// The pointer is kept for GetPalette(), from which CopyFrom() takes it for a new DIB. With
// kDibPalColors the header gets the table made by SetIndexTable() in place of real colours; with
// WinG it takes real colours whichever usage is set.
void CDibG::SetPalette(CPalId* palette) {
  m_palette = palette;
  if (!m_header) return;
  XDibShared& s = DibShared();
  if (!s.wingInUse) {
    if (s.colorUsage == kDibPalColors) m_header->SetIndexTable();
    else if (palette) palette->GetQuads(m_header->colors);
  }
  UpdateSharedColorTables(palette);
  if (s.wingInUse && palette) palette->GetQuads(m_header->colors);
}

void CDibG::Free() {
  // Makes a second call do nothing, so destructors and reloading can call this freely.
  if (!m_created) return;
  XDibShared& s = DibShared();
  if (m_wingBitmap) {
    // A bitmap cannot be deleted while it is selected into a context, so the context first gets
    // back the bitmap it started with.
    if (m_selected && s.initialBitmapKnown && s.wingDC) {
      SelectObject(s.wingDC, s.initialBitmap);
      s.currentDib = nullptr;
    }
    ::DeleteObject(m_wingBitmap);
    m_wingBitmap = nullptr;
  }
  if (s.currentDib == this) s.currentDib = nullptr;
  m_heapBits.reset();
  m_bits = nullptr;
  m_rowTable.clear();
  m_rowTable.shrink_to_fit();
  // The header goes with the pixels, so a DIB created again after this behaves like one built
  // without a header.
  m_header.reset();
  m_created = false;
  m_selected = false;
}

// Takes a full image whose rows have this DIB's stride, so the caller must supply height * stride
// bytes. The orientation describes the input: when it matches the DIB's, one block copy does;
// otherwise the rows are stored in reverse order.
void CDibG::SetBits(const BYTE* rows, int orientation) {
  if (!IsValid() || !rows) return;
  const LONG h = GetHeight();
  if (orientation == m_orientation) {
    std::memcpy(m_bits, rows, std::size_t(h) * std::size_t(m_stride));
    return;
  }
  for (LONG m = 0; m < h; ++m)
    std::memcpy(m_bits + std::size_t(m) * std::size_t(m_stride),
                rows + std::size_t(h - 1 - m) * std::size_t(m_stride), std::size_t(m_stride));
}

// A DIB not yet created takes the size and palette of the source. One that exists keeps its own
// size, and a source of another size is ignored without an error. Equal widths mean equal strides,
// so copying m_stride bytes fits both rows.
void CDibG::CopyFrom(const CDibG& source, bool copyColours) {
  if (&source == this) return;
  if (!m_created) {
    XWinGPaletteRealizer realize(m_header != nullptr, source.GetPalette());
    CreateCore(source.GetWidth(), source.GetHeight(), source.GetPalette());
  }
  if (GetWidth() != source.GetWidth() || GetHeight() != source.GetHeight()) return;
  if (!IsValid() || !source.IsValid()) ThrowMemory();
  const LONG h = GetHeight();
  // Row by row, so that DIBs of either row orientation copy the picture the right way up.
  for (LONG y = 0; y < h; ++y) std::memcpy(GetRowPtr(y), source.GetRowPtr(y), std::size_t(m_stride));
  if (copyColours && m_header && source.m_header)
    std::memcpy(m_header->colors, source.m_header->colors, sizeof m_header->colors);
}

CDibG& CDibG::Assign(const CDibG& source) {
  CopyFrom(source, true);
  return *this;
}

void CDibG::FlipVertical() {
  const LONG h = GetHeight();
  if (!IsValid() || h < 2) return;
  std::vector<BYTE> tmp(static_cast<std::size_t>(m_stride));
  // Swaps rows from the outside in; with five rows, 0 and 4 then 1 and 3 change places and row 2
  // stays.
  for (LONG i = 0; i < h / 2; ++i) {
    BYTE* a = GetRowPtr(i);
    BYTE* b = GetRowPtr(h - 1 - i);
    std::memcpy(tmp.data(), a, tmp.size());
    std::memcpy(a, b, tmp.size());
    std::memcpy(b, tmp.data(), tmp.size());
  }
}

void CDibG::FillRectColor(const XRect& rect, XRGB colour) { FillRect(rect, NearestReservedColor(colour)); }

// The right and bottom edges are not filled. The rectangle is cut to the DIB first, and nothing
// happens when no part of it is left.
void CDibG::FillRect(const XRect& rect, BYTE index) {
  if (!IsValid()) return;
  const LONG l = std::max<LONG>(rect.left, 0), r = std::min<LONG>(rect.right, m_width);
  const LONG t = std::max<LONG>(rect.top, 0), b = std::min<LONG>(rect.bottom, GetHeight());
  if (r <= l || b <= t) return;
  for (LONG y = t; y < b; ++y) std::memset(GetRowPtr(y) + l, index, std::size_t(r - l));
}

void CDibG::FillColor(XRGB colour) { Fill(NearestReservedColor(colour)); }

void CDibG::Fill(BYTE index) {
  if (!m_bits) return;
  // Covers the padding at the end of each row as well, so the row order does not matter.
  std::memset(m_bits, index, std::size_t(GetHeight()) * std::size_t(m_stride));
}

// Right and bottom are the last column and row: a DIB of 10 by 5 gives 0, 0, 9, 4.
// CDibGX::GetBounds() instead gives edges one past the last pixel.
XRect CDibG::GetBounds() const { return XRect(0, 0, m_width - 1, GetHeight() - 1); }

LONG CDibG::SetPixel(const XPoint& p, BYTE index) {
  LONG off = GetPixelOffset(p);
  m_bits[off] = index;
  return off;
}

// Looks for an exact match first, over entries 1 to 255, with the lowest index winning. Failing
// that, the answer comes from the narrower range of NearestReservedColor().
BYTE CDibG::FindColor(XRGB c) {
  const XColorQuad* t = DibShared().rgbHeader.colors;
  for (int i = 1; i <= 255; ++i)
    if (t[i].blue == c.blue && t[i].green == c.green && t[i].red == c.red) return BYTE(i);
  return NearestReservedColor(c);
}

// Entries 10 to 245 leave out the first and last ten, which Windows uses for its system colours on
// a palette display.
BYTE CDibG::NearestReservedColor(XRGB c) { return Nearest(c, 10, 245); }
BYTE CDibG::NearestColor(XRGB c) { return Nearest(c, 1, 255); }

// ---- copies --------------------------------------------------------------------------

void CDibG::CopyStretched(const CDibG& source, const XRect& dest, const XRect& src,
                          const XRect* clip, int flags) {
  flags &= 7;
  // Equal sizes need no scaling, so they take the direct row copy.
  if (dest.Width() == src.Width() && dest.Height() == src.Height()) {
    Copy(source, src.TopLeft(), dest.TopLeft(), dest.Size(), clip, flags);
    return;
  }
  CopyScaled(source, dest, src, clip, flags);
}

void CDibG::Copy(const CDibG& source, const XPoint& sp, const XPoint& dp, const XSize& size,
                 const XRect* clip, int flags) {
  CopySameSize(source, sp, dp, size, clip, flags & 7);
}

void CDibG::CopyStretchedOpaque(const CDibG& source, const XRect& dest, const XRect& src,
                                const XRect* clip) {
  CopyStretched(source, dest, src, clip, 0);
}

void CDibG::CopyStretchedTransparent(const CDibG& source, const XRect& dest, const XRect& src,
                                     const XRect* clip) {
  CopyStretched(source, dest, src, clip, kCopyTransparent);
}

void CDibG::CopyOpaque(const CDibG& source, const XPoint& sp, const XPoint& dp, const XSize& size,
                       const XRect* clip) {
  CopySameSize(source, sp, dp, size, clip, 0);
}

void CDibG::CopyTransparent(const CDibG& source, const XPoint& sp, const XPoint& dp,
                            const XSize& size, const XRect* clip) {
  CopySameSize(source, sp, dp, size, clip, kCopyTransparent);
}

namespace {

// A copy of a DIB's pixels, for copies whose source is their destination.
std::unique_ptr<CDibG> Snapshot(const CDibG& dib) {
  // Built without a header, so the copy lives on the heap and leaves the shared colour tables and
  // the WinG context alone.
  auto copy = std::make_unique<CDibG>(false);
  copy->CreateCore(dib.GetWidth(), dib.GetHeight(), nullptr);
  for (LONG y = 0; y < dib.GetHeight(); ++y)
    std::memcpy(copy->GetRowPtr(y), dib.GetRowPtr(y), std::size_t(dib.GetStride()));
  return copy;
}

}  // namespace

// Works out which destination pixels have both a place to go and a source pixel, then copies those
// runs row by row. A copy that falls wholly outside ends without an error.
void CDibG::CopySameSize(const CDibG& source, const XPoint& sp, const XPoint& dp,
                         const XSize& size, const XRect* clip, int flags) {
  if (!IsValid() || !source.IsValid() || size.cx <= 0 || size.cy <= 0) return;
  // Rows written early could be read again as source when the areas overlap, so a copy onto itself
  // reads from a snapshot. The inner call has a different source and cannot come back here.
  if (&source == this) {
    std::unique_ptr<CDibG> snap = Snapshot(*this);
    CopySameSize(*snap, sp, dp, size, clip, flags);
    return;
  }
  const bool transparent = flags & kCopyTransparent;
  const bool mirrored = flags & kCopyMirrored;
  const bool flipped = flags & kCopyFlipped;
  const std::int64_t w = size.cx, h = size.cy;
  const std::int64_t sw = source.GetWidth(), sh = source.GetHeight();

  Span xs{dp.x, dp.x + w}, ys{dp.y, dp.y + h};
  xs.Cut(0, m_width);
  ys.Cut(0, GetHeight());
  if (clip) {
    xs.Cut(clip->left, clip->right);
    ys.Cut(clip->top, clip->bottom);
  }
  // Source column of destination column x: sx0 + sdx * x.
  const std::int64_t sdx = mirrored ? -1 : 1, sdy = flipped ? -1 : 1;
  // With sp.x 10, dp.x 100 and w 4, sx0 is -90 and column 100 reads 10. Mirrored, sx0 is 113:
  // column 100 reads 13 and column 103 reads 10. Rows follow the same rule.
  const std::int64_t sx0 = mirrored ? std::int64_t(sp.x) + w - 1 + dp.x : std::int64_t(sp.x) - dp.x;
  const std::int64_t sy0 = flipped ? std::int64_t(sp.y) + h - 1 + dp.y : std::int64_t(sp.y) - dp.y;
  // Keep the source inside the source DIB.
  if (mirrored) xs.Cut(sx0 - sw + 1, sx0 + 1);
  else xs.Cut(-sx0, sw - sx0);
  // Flipped, the source row sy0 - y must lie in 0 to sh - 1, so y runs from sy0 - sh + 1 to sy0.
  // The upper end is one more because a Span excludes it.
  if (flipped) ys.Cut(sy0 - sh + 1, sy0 + 1);
  else ys.Cut(-sy0, sh - sy0);
  if (xs.Empty() || ys.Empty()) return;

  const std::size_t n = std::size_t(xs.hi - xs.lo);
  // For a mirrored copy this is the highest source column of the run, and the following pixels lie
  // at falling addresses.
  const LONG firstSourceX = LONG(sx0 + sdx * xs.lo);
  for (std::int64_t y = ys.lo; y < ys.hi; ++y) {
    BYTE* d = GetRowPtr(LONG(y)) + xs.lo;
    const BYTE* s = source.GetRowPtr(LONG(sy0 + sdy * y)) + firstSourceX;
    if (mirrored) dibrows::Mirrored(d, s, n, transparent);
    else if (transparent) dibrows::Transparent(d, s, n);
    else std::memcpy(d, s, n);
  }
}

// Picks the nearest source pixel for each destination pixel, without blending. The columns are
// worked out once for all rows, and each row then needs only its source row.
void CDibG::CopyScaled(const CDibG& source, const XRect& dest, const XRect& src,
                       const XRect* clip, int flags) {
  if (!IsValid() || !source.IsValid()) return;
  const std::int64_t dw = std::int64_t(dest.right) - dest.left, dh = std::int64_t(dest.bottom) - dest.top;
  const std::int64_t sw = std::int64_t(src.right) - src.left, sh = std::int64_t(src.bottom) - src.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (&source == this) {
    std::unique_ptr<CDibG> snap = Snapshot(*this);
    CopyScaled(*snap, dest, src, clip, flags);
    return;
  }
  const bool transparent = flags & kCopyTransparent;
  const bool mirrored = flags & kCopyMirrored;
  const bool flipped = flags & kCopyFlipped;
  // Steps through the source in 16.16 fixed point, rounded down. Two source columns over three
  // give 131072 / 3 = 43690, so the destination columns read offsets 0, 0 and 1.
  const std::int64_t stepX = (sw << 16) / dw, stepY = (sh << 16) / dh;

  Span xs{dest.left, dest.right}, ys{dest.top, dest.bottom};
  xs.Cut(0, m_width);
  ys.Cut(0, GetHeight());
  if (clip) {
    xs.Cut(clip->left, clip->right);
    ys.Cut(clip->top, clip->bottom);
  }
  if (xs.Empty() || ys.Empty()) return;

  // Source column of every destination column, from the whole rectangles.
  static thread_local std::vector<LONG> columns;
  const std::size_t n = std::size_t(xs.hi - xs.lo);
  columns.resize(n);
  // first equal to n means that no column was found. Source columns only rise, or only fall when
  // mirrored, so those inside the source form one unbroken run from first to last.
  std::size_t first = n, last = 0;
  const std::int64_t swDib = source.GetWidth(), shDib = source.GetHeight();
  for (std::size_t i = 0; i < n; ++i) {
    // Counted from the uncut left edge, so a clipped copy shows the same pixels as that part of
    // the full one.
    std::int64_t off = ((xs.lo + std::int64_t(i) - dest.left) * stepX) >> 16;
    if (off > sw - 1) off = sw - 1;
    const std::int64_t sx = mirrored ? src.right - 1 - off : src.left + off;
    columns[i] = LONG(sx);
    if (sx >= 0 && sx < swDib) {
      if (first == n) first = i;
      last = i;
    }
  }
  if (first == n) return;

  // The gather of the columns that lie inside the source, planned once for every row.
  static thread_local dibrows::ColumnGather gather;
  // The buffers keep their memory between calls on a thread. A copy onto itself calls this
  // function again before any of them is in use.
  static thread_local std::vector<BYTE> gathered;
  gather.Plan(columns.data() + first, last - first + 1, LONG(swDib));
  if (transparent) gathered.resize(last - first + 1);
  const BYTE* lastRow = nullptr;  // the destination row made from the previous source row
  // -1 matches no row, since rows outside the source are skipped before the comparison.
  std::int64_t lastSourceRow = -1;
  for (std::int64_t y = ys.lo; y < ys.hi; ++y) {
    std::int64_t off = ((y - dest.top) * stepY) >> 16;
    if (off > sh - 1) off = sh - 1;
    const std::int64_t sy = flipped ? src.bottom - 1 - off : src.top + off;
    if (sy < 0 || sy >= shDib) continue;
    BYTE* d = GetRowPtr(LONG(y)) + xs.lo;
    const std::size_t m = last - first + 1;
    if (transparent) {
      // The row is gathered once for every destination row it makes (an enlargement repeats
      // it), then laid over the destination.
      if (sy != lastSourceRow) gather.Row(gathered.data(), source.GetRowPtr(LONG(sy)), false);
      lastSourceRow = sy;
      dibrows::Transparent(d + first, gathered.data(), m);
      continue;
    }
    // Only opaque rows can be reused whole; a transparent row also depends on what lay beneath it.
    // Two source rows over four destination rows give offsets 0, 0, 1, 1, so the second and fourth
    // rows are copies.
    if (sy == lastSourceRow) {
      // An enlarged row repeats: copy the row already made.
      std::memcpy(d + first, lastRow + first, m);
      continue;
    }
    lastSourceRow = sy;
    lastRow = d;
    gather.Row(d + first, source.GetRowPtr(LONG(sy)), false);
  }
}

// ---- bitmap resources ----------------------------------------------------------------

void CDibG::LoadBitmapBytes(const BYTE* data, std::size_t size, CPalId& palette) {
  constexpr std::size_t kHeader = 40, kColours = 1024, kFileHeader = 14;
  // A bitmap kept as a whole file starts with its 14-byte file header.
  if (data && size >= kFileHeader && data[0] == 'B' && data[1] == 'M') {
    data += kFileHeader;
    size -= kFileHeader;
  }
  // Checked before any field is read. It also keeps the subtraction in the row check below from
  // wrapping.
  if (!data || size < kHeader + kColours) throw CResourceException("bitmap resource too short");
  const LONG width = LONG(Le32(data + 4));
  const LONG height = LONG(Le32(data + 8));
  if (Le32(data) != kHeader || Le16(data + 12) != 1 || Le16(data + 14) != 8 || Le32(data + 16) != 0)
    throw CResourceException("bitmap resource is not an uncompressed 8-bit bitmap");
  // The limits also make the negation of a negative height valid.
  if (width <= 0 || width > 32767 || height == 0 || height > 32767 || height < -32767)
    throw CResourceException("bitmap resource has a bad size");
  const LONG absHeight = height < 0 ? -height : height;
  // Dividing avoids a product that could overflow: with a stride of 8, 100 remaining bytes hold 12
  // whole rows, and a height of 13 is refused.
  if ((size - kHeader - kColours) / std::size_t(StrideFor(width)) < std::size_t(absHeight))
    throw CResourceException("bitmap resource shorter than its rows");
  XColorQuad quads[256];
  std::memcpy(quads, data + kHeader, kColours);
  // A palette that is already valid is left as it is, and the pixels keep their index values.
  // Bitmaps loaded with one palette object therefore share the colours of the first.
  if (!palette.IsValid()) palette.CreateFromQuads(quads);
  // CreateCore() leaves an existing DIB alone, so the old one must go first. All checks on the
  // data come before this, so refused data leaves the old picture in place.
  if (m_created) Free();
  XWinGPaletteRealizer realize(m_header != nullptr, &palette);
  CreateCore(width, absHeight, &palette);
  // Rows are stored bottom-up unless the height is negative.
  SetBits(data + kHeader + kColours, height > 0 ? kBottomUp : kTopDown);
}

void CDibG::LoadResource(const XString& name, CPalId& palette) {
  std::vector<BYTE> bytes;
  const XBitmapResourceSource& source = BitmapSource();
  // A source that is set replaces the program's resources entirely; a name it does not know is not
  // looked up there.
  const bool found = source ? source(name, bytes) : ExeBitmap(name, bytes);
  if (!found) ThrowResource();
  LoadBitmapBytes(bytes.data(), bytes.size(), palette);
}

// Returns the bitmap that was selected before, or null when nothing was changed, which includes a
// DIB that is already selected.
HGDIOBJ CDibG::SelectIntoWinGDC() {
  XDibShared& s = DibShared();
  if (!s.wingInUse || !m_header || m_selected || !m_wingBitmap || !s.wingDC) return nullptr;
  // The context holds one bitmap at a time, so the DIB that gives up its place must lose its mark.
  if (s.currentDib) s.currentDib->m_selected = false;
  HBITMAP previous = SelectObject(s.wingDC, m_wingBitmap);
  // The first bitmap ever replaced is the context's own; Free() needs it to release a selected
  // DIB.
  if (!s.initialBitmapKnown) {
    s.initialBitmap = previous;
    s.initialBitmapKnown = true;
  }
  if (previous) {
    s.currentDib = this;
    m_selected = true;
  } else {
    s.currentDib = nullptr;
  }
  return previous;
}

// ---- placed DIBs ---------------------------------------------------------------------

CDibGX::~CDibGX() { Free(); }

void CDibGX::LoadFromResourceId(int id, CPalId& palette) {
  // Sixteen characters hold the longest case, a sign and ten digits after the "#", with the
  // closing NUL.
  char name[16];
  std::snprintf(name, sizeof name, "#%d", id);
  LoadResource(name, palette);
}

XRect CDibGX::GetBounds() const { return XRect(x, y, x + GetWidth(), y + GetHeight()); }

bool CDibGX::HitTest(const XPoint& p) const { return GetBounds().Contains(p); }

// The offset moves the bounds, not the point, and the stored position stays unchanged.
bool CDibGX::HitTestOffset(const XPoint& p, const XPoint& offset) const {
  return GetBounds().OffsetBy(offset).Contains(p);
}

CDibBuffer::~CDibBuffer() { Free(); }
