/*
 * Turns the header of a GCD resource into geometry, hot spot and palette id, then uses that id to
 * choose the colour remap for drawing. The constructor holds the data locked only while it parses
 * and copies the fields. The id is also kept in process-wide memory, which lets GetColorRemap skip
 * a palette load.
 */
#include "framework/resources/XGcdImageResource.h"

#include "framework/resources/XColors.h"

#include <algorithm>

XGcdPcxData::XGcdPcxData(const BYTE* data, std::size_t size, bool needsSwap) {
  XGcdHeader g = ParseGcdHeader(data, size, needsSwap);
  SetGeometry(g.width, g.height, g.depth, g.bytesPerLine, g.bitsOffset, g.bitsLength);
  hotSpotX_ = g.hotSpotX;
  hotSpotY_ = g.hotSpotY;
  paletteId_ = g.paletteId;
}

XGcdImageResource::XGcdImageResource(std::unique_ptr<XResource> data)
    : XPcxBaseResource(std::move(data)) {
  XLocker lock(data_.get());
  auto gcd = std::make_unique<XGcdPcxData>(data_->GetData(), std::size_t(std::max<LONG>(data_->GetSize(), 0)),
                                           data_->NeedsSwap());
  paletteId_ = gcd->GetPaletteId();
  hotSpotX_ = gcd->GetHotSpotX();
  hotSpotY_ = gcd->GetHotSpotY();
  bits_ = std::move(gcd);
  TakeGeometry();
}

const BYTE* XGcdImageResource::GetColorRemap(XImageDestination& dest) {
  XGcdRemapMemory& memory = GcdRemapMemory();
  if (!GetImageColorRemap()) {
    memory.valid = false;
    return GetImageColorRemapTable();
  }
  const BYTE* table;
  // BuildColorRemap clears valid on entry, so a build made elsewhere in between ends this shortcut
  // and the palette is loaded again.
  if (memory.valid && memory.paletteId == paletteId_) {
    XColors kept = LastRemapSourceColors();
    table = BuildColorRemap(&kept, dest);
  } else {
    XColors colors(paletteId_);
    table = BuildColorRemap(&colors, dest);
  }
  memory.valid = true;
  memory.paletteId = paletteId_;
  return table;
}
