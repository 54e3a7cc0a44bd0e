/*
 * Draws 8-bit run-length pictures straight from locked resource data. XPcxData parses the header
 * once and keeps offsets and sizes but no address, because the data may be freed between draws.
 * Each draw in XPcxBaseResource locks the destination and the data, lends the address to the bits
 * object, decodes through a colour remap and takes the address back. XPcxResource builds the bits
 * object and copies its colours in the constructor, under one lock.
 */
#include "framework/resources/XPcxResource.h"

#include "framework/formats/XPcxFormat.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

// ----- XPcxBits ---------------------------------------------------------------------------

void XPcxBits::SetGeometry(LONG width, LONG height, LONG depth, LONG bytesPerLine,
                           std::size_t bitsOffset, std::size_t bitsLength) {
  width_ = SHORT(width);
  height_ = SHORT(height);
  // Clamped before the cast so that an absurd depth cannot wrap into a valid one: 65544 would
  // truncate to 8 and pass the test in Decode, but becomes 32767 here.
  depth_ = SHORT(std::clamp<LONG>(depth, -0x8000, 0x7FFF));
  bytesPerLine_ = bytesPerLine;
  bitsOffset_ = bitsOffset;
  bitsLength_ = bitsLength;
}

// The offset is compared first because the subtraction is unsigned and would wrap for a smaller
// size. With an offset of 128 and a length of 1000, 1128 bytes are accepted and 1127 give a null
// address.
void XPcxBits::SetData(const BYTE* data, std::size_t size) {
  // Data that no longer hold the bits (a resource that changed size) draw nothing.
  bits_ = (data && size >= bitsOffset_ && size - bitsOffset_ >= bitsLength_) ? data + bitsOffset_ : nullptr;
}

LONG XPcxBits::MemorySize() const { return LONG(rowIndex_.size() * sizeof(std::uint32_t)); }

XPcxRleView XPcxBits::View() const {
  return XPcxRleView{bits_, bitsLength_, width_, height_, bytesPerLine_, depth_};
}

void XPcxBits::BuildRowIndex() {
  if (bits_) rowIndex_ = BuildPcxRowIndex(View());
}

void XPcxBits::Decode(const XPcxTarget& target, const RECT& source, const RECT& dest, const BYTE* remap) {
  if (!bits_ || depth_ != 8) return;
  DecodePcxBits(View(), rowIndex_, target, source, dest, remap);
}

// ----- XPcxData ---------------------------------------------------------------------------

XPcxData::XPcxData(const BYTE* data, std::size_t size) {
  XPcxHeader h = ParsePcxHeader(data, size);
  SetGeometry(h.width, h.height, h.depth, h.bytesPerLine, h.bitsOffset, h.bitsLength);
  hotSpotX_ = h.hotSpotX;
  hotSpotY_ = h.hotSpotY;
}

LONG XPcxData::MemorySize() const {
  return XPcxBits::MemorySize() + (colors_ ? kColorsMemorySize : 0);
}

const XColors* XPcxData::GetColors(const BYTE* data, std::size_t size) {
  if (colors_ || GetDepth() > 8 || GetDepth() < 1) return colors_.get();
  XPcxHeader h;
  h.depth = GetDepth();
  std::vector<XPcxRgb> rgb = ReadPcxPalette(data, size, h);
  std::vector<XColorQuad> quads(rgb.size());
  for (std::size_t i = 0; i < rgb.size(); ++i) quads[i] = XColorQuad{rgb[i].blue, rgb[i].green, rgb[i].red, 0};
  // Filled in a local first, so that an exception leaves colors_ null and a later call tries
  // again.
  auto colors = std::make_unique<XColors>();
  colors->SetColors(quads.data(), int(quads.size()), 0);
  colors_ = std::move(colors);
  return colors_.get();
}

// ----- XPcxBaseResource -------------------------------------------------------------------

void XPcxBaseResource::TakeGeometry() {
  width_ = bits_->GetWidth();
  height_ = bits_->GetHeight();
  depth_ = bits_->GetDepth();
}

LONG XPcxBaseResource::MemorySize() const {
  return XImageResource::MemorySize() + (bits_ ? bits_->MemorySize() : 0);
}

void XPcxBaseResource::DrawRects(XImageDestination& dest, const RECT& source, const RECT& destRect) {
  if (!bits_) return;
  XLocker mapLock(dest);
  XLocker dataLock(data_.get());
  // The address holds only while dataLock lives, so it is set anew for each draw and cleared
  // before the locks end. A negative size counts as 0.
  bits_->SetData(data_->GetData(), std::size_t(std::max<LONG>(data_->GetSize(), 0)));
  const BYTE* remap = GetColorRemap(dest);
  SIZE size = dest.GetDestinationSize();
  XPcxTarget target{dest.GetFirstRow(), dest.GetRowStep(), size.cx, size.cy};
  bits_->Decode(target, source, destRect, remap);
  bits_->SetData(nullptr, 0);
}

void XPcxBaseResource::Draw(XImageDestination& dest, POINT point) {
  // The picture at point; the decoder clips it to the destination and moves the source with it.
  RECT source{0, 0, width_, height_};
  RECT destRect{point.x, point.y, point.x + width_, point.y + height_};
  DrawRects(dest, source, destRect);
}

void XPcxBaseResource::DrawPart(XImageDestination& dest, POINT sourcePoint, const RECT& destRect) {
  // The destination clipped to the map gives the size; the source has that size at sourcePoint.
  SIZE size = dest.GetDestinationSize();
  // On a 640 by 480 map, destRect -10, 0, 90, 50 becomes 0, 0, 90, 50; the source is then 90 by 50
  // and starts at sourcePoint itself, which does not move with the clipped left edge.
  RECT d{std::max<LONG>(destRect.left, 0), std::max<LONG>(destRect.top, 0),
         std::min<LONG>(destRect.right, size.cx), std::min<LONG>(destRect.bottom, size.cy)};
  if (d.right <= d.left || d.bottom <= d.top) return;
  RECT source{sourcePoint.x, sourcePoint.y, LONG(std::int64_t(sourcePoint.x) + (d.right - d.left)),
              LONG(std::int64_t(sourcePoint.y) + (d.bottom - d.top))};
  DrawRects(dest, source, d);
}

// ----- XPcxResource -----------------------------------------------------------------------

XPcxResource::XPcxResource(std::unique_ptr<XResource> data) : XPcxBaseResource(std::move(data)) {
  XLocker lock(data_.get());
  const BYTE* bytes = data_->GetData();
  const std::size_t size = std::size_t(std::max<LONG>(data_->GetSize(), 0));
  auto pcx = std::make_unique<XPcxData>(bytes, size);
  hotSpotX_ = pcx->GetHotSpotX();
  hotSpotY_ = pcx->GetHotSpotY();
  if (const XColors* c = pcx->GetColors(bytes, size)) colors_ = std::make_unique<XColors>(*c);
  // bits_ must be set before TakeGeometry, which reads through it without a null test.
  bits_ = std::move(pcx);
  TakeGeometry();
}

const BYTE* XPcxResource::GetColorRemap(XImageDestination& dest) { return BuildColorRemap(colors_.get(), dest); }

// A picture with colours counts two tables, 2 x 1032 = 2064 bytes: this copy and the one XPcxData
// keeps.
LONG XPcxResource::MemorySize() const {
  return XPcxBaseResource::MemorySize() + (colors_ ? kColorsMemorySize : 0);
}
