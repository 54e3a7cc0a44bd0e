// Image resources: a picture named by its id alone. The image-type registry finds the type
// the newest fetcher holds the id under ('PCX ' before 'IMG ') and makes the matching image,
// which knows its size and hot spot at once and decodes its run-length bits straight into a
// pixel map when it is drawn, through the one shared colour remap table.
#pragma once
#include "framework/core/XReferenceCounted.h"
#include "framework/resources/XImageDestination.h"
#include "framework/formats/XResType.h"
#include "framework/resources/XResource.h"
#include "framework/resources/XResourceCreatorRegistry.h"
#include "platform/base/WinTypes.h"

#include <memory>

class XColors;

class XImageResource : public XReferenceCounted {
 public:
  // Made with one reference for its creator; owns the data handle.
  explicit XImageResource(std::unique_ptr<XResource> data);
  ~XImageResource() override;

  // Decodes the part of the picture at sourcePoint into destRect of the destination (clipped
  // to it; the clipped rectangle gives the size of the part).
  virtual void DrawPart(XImageDestination& dest, POINT sourcePoint, const RECT& destRect) = 0;
  // Decodes the whole picture with its top-left corner at point; only the part inside the
  // destination is written.
  virtual void Draw(XImageDestination& dest, POINT point) = 0;
  virtual LONG Unload() { return data_->Unload(); }
  virtual void Load() { data_->Load(); }
  virtual LONG MemorySize() const { return data_->PurgeableSize(); }
  // The shared remap table for drawing pictures of `source` colours into dest.
  virtual const BYTE* BuildColorRemap(const XColors* source, XImageDestination& dest);
  // The remap table for drawing this picture into dest.
  virtual const BYTE* GetColorRemap(XImageDestination& dest) = 0;

  POINT GetHotSpot() const { return POINT{hotSpotX_, hotSpotY_}; }
  SIZE GetSize() const { return SIZE{width_, height_}; }
  RECT GetBounds() const { return RECT{0, 0, width_, height_}; }
  LONG GetDepth() const { return depth_; }
  XResource* GetData() const { return data_.get(); }

 protected:
  std::unique_ptr<XResource> data_;
  LONG hotSpotX_ = 0;
  LONG hotSpotY_ = 0;
  DWORD word_ = 0;  // kept as 0, never read
  SHORT width_ = -1;
  SHORT height_ = -1;
  LONG depth_ = -1;
};

using XImageCreators = XResourceCreatorRegistry<XImageResource>;

// The image-type registry, built on first use and empty until types are registered.
XImageCreators& ImageCreators();
void RegisterImageType(XResType type, XImageCreators::Creator creator);
bool IsImageType(XResType type);
// Registers 'PCX ' (XPcxResource) and then 'IMG ' (XGcdImageResource), once; the application
// calls it while it registers its resource types.
void RegisterStandardImageTypes();
// A new image of the id with one reference for the caller. No registered type under the id in
// any fetcher: CResourceException (no message is shown).
XImageResource* CreateImage(LONG id);

// The remap switch (on at start): off makes the remap table the identity.
void SetImageColorRemap(bool on);
bool GetImageColorRemap();
// The shared remap table (256 entries), the result of the last remap request.
const BYTE* GetImageColorRemapTable();

// The colour-table id remembered from the last GCD remap; `valid` false when none.
struct XGcdRemapMemory {
  bool valid = false;
  LONG paletteId = 0;
};
XGcdRemapMemory& GcdRemapMemory();
// The source colours kept by the last remap build.
const XColors& LastRemapSourceColors();
