// GCD image resources ('IMG '): the run-length bits of an 8-bit PCX picture behind a 68-byte
// header that names the picture's colour table ('PAL ') by id.
#pragma once
#include "framework/formats/XGcdFormat.h"
#include "framework/resources/XPcxResource.h"
#include "platform/base/WinTypes.h"

class XGcdPcxData : public XPcxBits {
 public:
  // Reads the header of a resource of `size` bytes at `data`, swapping a copy when needsSwap.
  // Inconsistent headers: CResourceException.
  XGcdPcxData(const BYTE* data, std::size_t size, bool needsSwap);
  LONG GetHotSpotX() const { return hotSpotX_; }
  LONG GetHotSpotY() const { return hotSpotY_; }
  LONG GetPaletteId() const { return paletteId_; }

 private:
  LONG hotSpotX_ = 0;
  LONG hotSpotY_ = 0;
  LONG paletteId_ = 0;
};

class XGcdImageResource : public XPcxBaseResource {
 public:
  explicit XGcdImageResource(std::unique_ptr<XResource> data);
  // Remaps through the colour table the header names; consecutive pictures of one table load
  // it once. A missing table: CResourceException (only with remapping on).
  const BYTE* GetColorRemap(XImageDestination& dest) override;
  LONG GetPaletteId() const { return paletteId_; }

 private:
  LONG paletteId_ = 0;
};
