// PCX image resources ('PCX '): 8-bit run-length pictures with their own 256-colour palette,
// and the run-length bits that GCD pictures share with them.
#pragma once
#include "framework/resources/XColors.h"
#include "framework/resources/XImageResource.h"
#include "framework/formats/XPcxRle.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// What an own colour table counts for in an image's memory size.
constexpr LONG kColorsMemorySize = 1032;

// The decoder of one run-length picture. It knows where its bits lie in the resource data and
// is told the data's address before each draw.
class XPcxBits {
 public:
  virtual ~XPcxBits() = default;
  // The data of the resource are at `data` (locked), `size` bytes long.
  virtual void SetData(const BYTE* data, std::size_t size);
  // The row index's size in bytes, 0 without one.
  virtual LONG MemorySize() const;
  virtual void BuildRowIndex();

  // Decodes source onto dest of the target (both clipped) through remap. Nothing is drawn
  // before SetData, for depths other than 8, or when the data are shorter than the bits.
  void Decode(const XPcxTarget& target, const RECT& source, const RECT& dest, const BYTE* remap);

  SHORT GetWidth() const { return width_; }
  SHORT GetHeight() const { return height_; }
  SHORT GetDepth() const { return depth_; }
  LONG GetBytesPerLine() const { return bytesPerLine_; }
  std::size_t GetBitsOffset() const { return bitsOffset_; }
  std::size_t GetBitsLength() const { return bitsLength_; }
  bool HasRowIndex() const { return !rowIndex_.empty(); }

 protected:
  void SetGeometry(LONG width, LONG height, LONG depth, LONG bytesPerLine, std::size_t bitsOffset,
                   std::size_t bitsLength);

 private:
  XPcxRleView View() const;

  const BYTE* bits_ = nullptr;
  std::size_t bitsLength_ = 0;
  std::size_t bitsOffset_ = 0;
  SHORT width_ = 0;
  SHORT height_ = 0;
  SHORT depth_ = 0;
  LONG bytesPerLine_ = 0;
  std::vector<std::uint32_t> rowIndex_;
};

// The bits of a PCX file and its colours.
class XPcxData : public XPcxBits {
 public:
  // Reads the header of a resource of `size` bytes at `data`. Inconsistent headers:
  // CResourceException.
  XPcxData(const BYTE* data, std::size_t size);
  LONG MemorySize() const override;

  // The picture's colour table for depths up to 8 (2^depth colours from the end of the
  // resource, whose data are at `data`), made on the first call; null for deeper pictures.
  // A resource too short for its colours: CResourceException.
  const XColors* GetColors(const BYTE* data, std::size_t size);

  LONG GetHotSpotX() const { return hotSpotX_; }
  LONG GetHotSpotY() const { return hotSpotY_; }

 private:
  LONG hotSpotX_ = 0;
  LONG hotSpotY_ = 0;
  std::unique_ptr<XColors> colors_;
};

// The drawing shared by PCX and GCD pictures.
class XPcxBaseResource : public XImageResource {
 public:
  using XImageResource::XImageResource;
  void DrawPart(XImageDestination& dest, POINT sourcePoint, const RECT& destRect) override;
  void Draw(XImageDestination& dest, POINT point) override;
  LONG MemorySize() const override;
  XPcxBits* GetBits() const { return bits_.get(); }

 protected:
  void TakeGeometry();
  std::unique_ptr<XPcxBits> bits_;

 private:
  void DrawRects(XImageDestination& dest, const RECT& source, const RECT& destRect);
};

class XPcxResource : public XPcxBaseResource {
 public:
  // Reads the header and the colours; an inconsistent header or missing colours throw
  // CResourceException and make nothing.
  explicit XPcxResource(std::unique_ptr<XResource> data);
  const BYTE* GetColorRemap(XImageDestination& dest) override;
  LONG MemorySize() const override;
  // The picture's own colours; null when it has none.
  const XColors* GetColors() const { return colors_.get(); }

 private:
  std::unique_ptr<XColors> colors_;
};
