/*
 * Builds the 8-bit DIB behind each pixel map and keeps the process-wide palette, its cached colour
 * table and the screen buffer in one state record. A map takes the palette that is set when its
 * DIB is made; a later SetPixelMapPalette does not touch existing maps. Destroying or resizing any
 * map drops the cached table, so a pointer from GetPixelMapColors must not be kept across either.
 * Images draw through the destination methods, which expose the first row, the row step and the
 * colours.
 */
#include "framework/graphics/XPixelMap.h"

#include "framework/graphics/CPalId.h"
#include "framework/resources/XColors.h"
#include "framework/resources/XImageResource.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

namespace {

struct PixelMapState {
  CPalId* palette = nullptr;
  std::unique_ptr<XColors> colors;
  XScreenBuffer* screen = nullptr;
};

PixelMapState& State() {
  static PixelMapState state;
  return state;
}

// Releases an image's reference on every path out of a constructor.
struct ImageReference {
  // Null is allowed, so the reference can be taken over before the caller tests the pointer.
  XImageResource* image;
  ~ImageReference() {
    if (image) image->ReleaseReference();
  }
};

}  // namespace

// ----- process-wide state -----------------------------------------------------------------

void SetPixelMapPalette(CPalId* palette) {
  State().palette = palette;
  State().colors.reset();
}

CPalId* GetPixelMapPalette() { return State().palette; }

void DropPixelMapColors() { State().colors.reset(); }

const XColors* GetPixelMapColors() {
  PixelMapState& s = State();
  if (s.colors) return s.colors.get();
  if (!s.palette) return nullptr;
  XPaletteEntry entries[256];
  const UINT n = s.palette->GetEntries(0, 256, entries);
  if (n == 0) return nullptr;
  auto table = std::make_unique<XColors>();  // the system palette, with a new stamp
  XColorQuad quads[256];
  for (UINT i = 0; i < n; ++i) quads[i] = XColorQuad{entries[i].blue, entries[i].green, entries[i].red, 0};
  // Slots the palette does not fill keep the colours of the new table: with 236 entries, 236 to
  // 255 come from it.
  for (UINT i = n; i < 256; ++i) quads[i] = table->GetEntry(int(i));
  table->SetColors(quads, int(n), 0);
  s.colors = std::move(table);
  return s.colors.get();
}

XScreenBuffer* GetScreenBuffer() { return State().screen; }

void UpdateScreenBufferColors(CPalId* palette) {
  if (XScreenBuffer* screen = State().screen)
    if (CDibG* dib = screen->GetDib()) dib->SetPalette(palette);
}

// ----- XPixelMap --------------------------------------------------------------------------

std::unique_ptr<CDibG> XPixelMap::MakeDib(const XSize& size, bool ownHeader) {
  auto dib = std::make_unique<CDibG>(ownHeader);
  dib->Create(size.cx, size.cy, State().palette);
  return dib;
}

XPixelMap::XPixelMap(const XSize& size, bool ownHeader) : dib_(MakeDib(size, ownHeader)) {}

XPixelMap::XPixelMap(LONG imageId) {
  ImageReference ref{CreateImage(imageId)};
  DrawImage(ref.image);
}

XPixelMap::XPixelMap(XImageResource* image) {
  ImageReference ref{image};
  if (!image) throw CResourceException("no image");
  DrawImage(image);
}

void XPixelMap::DrawImage(XImageResource* image) {
  SIZE size = image->GetSize();
  dib_ = MakeDib(XSize(size.cx, size.cy), false);
  // The DIB has to exist by now, since the image writes through this map's row pointer and row
  // step.
  image->Draw(*this, POINT{0, 0});
}

XPixelMap::~XPixelMap() { DropPixelMapColors(); }

std::unique_ptr<XPixelMap> XPixelMap::Clone() const {
  // The copy gets the palette set now, not that of this map, and is a plain XPixelMap even when
  // made from a screen buffer.
  auto copy = std::make_unique<XPixelMap>(GetSize(), false);
  if (dib_ && copy->dib_) copy->dib_->CopyFrom(*dib_, false);
  return copy;
}

void XPixelMap::Resize(const XSize& size) {
  // Freeing first means the two bitmaps never need memory at the same time; addresses from GetBits
  // end here.
  dib_.reset();
  DropPixelMapColors();
  dib_ = MakeDib(size, false);
}

BYTE* XPixelMap::GetBits() {
  if (!IsLocked()) return nullptr;
  return GetFirstRow();
}

LONG XPixelMap::ImageSize() const { return dib_ ? dib_->GetStride() * dib_->GetHeight() : 0; }

XSize XPixelMap::GetSize() const {
  return dib_ ? XSize(dib_->GetWidth(), dib_->GetHeight()) : XSize();
}

bool XPixelMap::IsTransparentAt(const XPoint& p) const {
  if (!dib_ || !dib_->IsValid()) return true;
  if (p.x < 0 || p.y < 0 || p.x >= dib_->GetWidth() || p.y >= dib_->GetHeight()) return true;
  return dib_->GetPixel(p) == 0;
}

bool XPixelMap::IsTransparentAtScaled(const XPoint& p, const XSize& shown) const {
  XSize size = GetSize();
  if (shown.cx == size.cx && shown.cy == size.cy) return IsTransparentAt(p);
  // Nothing is shown at zero size, and the divisions below need a non-zero size.
  if (shown.cx == 0 || shown.cy == 0) return true;
  // The product is taken in 64 bits before dividing: x 30 of a picture shown 60 wide from a map 20
  // wide is map column 30 * 20 / 60 = 10.
  const std::int64_t x = std::int64_t(p.x) * size.cx / shown.cx;
  const std::int64_t y = std::int64_t(p.y) * size.cy / shown.cy;
  return IsTransparentAt(XPoint(LONG(x), LONG(y)));
}

void XPixelMap::CopyTo(const XRect& sourceRect, XPixelMap& target, const XRect& targetRect,
                       const XRect* clip, int flags) const {
  if (!dib_ || !target.dib_) return;
  // Copies first: the rectangles may alias each other or the clip.
  const XRect source = sourceRect;
  const XRect dest = targetRect;
  // Without a clip the copy is cut to the target map; the DIB copy cuts to both maps as well.
  XRect cut = target.dib_->PixelRect();
  if (clip) cut = cut.Intersect(*clip);
  if (cut.IsEmpty()) return;
  target.dib_->CopyStretched(*dib_, dest, source, &cut, flags & 7);
}

void XPixelMap::CopyRectTo(LONG sourceX, LONG sourceY, LONG width, LONG height, XPixelMap& target,
                           LONG targetX, LONG targetY, const XRect* clip, int flags) const {
  CopyTo(XRect(sourceX, sourceY, sourceX + width, sourceY + height), target,
         XRect(targetX, targetY, targetX + width, targetY + height), clip, flags);
}

BYTE XPixelMap::NearestIndex(XRGB colour) const { return CDibG::FindColor(colour); }

SIZE XPixelMap::GetDestinationSize() const {
  XSize s = GetSize();
  return SIZE{s.cx, s.cy};
}

BYTE* XPixelMap::GetFirstRow() {
  if (!dib_ || !dib_->IsValid()) return nullptr;
  return dib_->GetRowPtr(0);
}

std::ptrdiff_t XPixelMap::GetRowStep() const {
  if (!dib_ || !dib_->IsValid()) return 0;
  if (dib_->GetHeight() < 2) return dib_->GetStride();
  // Negative for bottom-up rows: with stride 8 and height 3, row 0 lies at offset 16 and row 1 at
  // 8, a step of -8.
  return std::ptrdiff_t(dib_->GetRowOffset(1)) - dib_->GetRowOffset(0);
}

const XColors* XPixelMap::GetDestinationColors() { return GetPixelMapColors(); }

BYTE XPixelMap::NearestIndex(const XColorQuad& c) { return CDibG::FindColor(XRGB(c.blue, c.green, c.red)); }

// ----- XScreenBuffer ----------------------------------------------------------------------

XScreenBuffer::XScreenBuffer(const XSize& size, bool isScreen)
    : XPixelMap(size, isScreen), isScreen_(isScreen) {
  if (!GetDib() || !GetDib()->IsValid()) {
    if (size.cx > 0 && size.cy > 0) throw CMemoryException();
  }
  // Registered only after the check above: a constructor that throws runs no destructor of this
  // class, which would leave the pointer dangling.
  if (isScreen_) State().screen = this;
}

XScreenBuffer::~XScreenBuffer() {
  // A newer screen buffer may have taken the place since; it stays registered.
  if (isScreen_ && State().screen == this) State().screen = nullptr;
}
