// Pixel maps: the program's off-screen pictures. Each is an 8-bit DIB made with the one
// process-wide pixel-map palette, wrapped in a lock count. Colour index 0 is the transparent
// index: transparent copies skip it and the hit test treats it as empty.
//
// Copy flags (AND 7): 1 transparent, 2 mirrored left to right, 4 flipped top to bottom.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/XRGB.h"
#include "framework/resources/XImageDestination.h"
#include "platform/base/WinTypes.h"

#include <memory>

class CPalId;
class XColors;
class XImageResource;

class XPixelMap : public XImageDestination {
 public:
  // An empty map of the size with the pixel-map palette; ownHeader passes to the DIB.
  explicit XPixelMap(const XSize& size, bool ownHeader = false);
  // The picture of the image id, decoded at (0, 0) into a map of its size. An id without an
  // image: CResourceException.
  explicit XPixelMap(LONG imageId);
  // The same from a given image, whose reference the map consumes (also when it throws).
  explicit XPixelMap(XImageResource* image);
  // Deletes the DIB and drops the cached pixel-map colours.
  ~XPixelMap() override;

  // A new map of the same size with every pixel copied.
  virtual std::unique_ptr<XPixelMap> Clone() const;
  // A new, uninitialised DIB of the size; the pixels are not carried over. On an exception the
  // map is left without a DIB.
  virtual void Resize(const XSize& size);
  // While locked, the address of pixel (0, 0); null when not locked or without pixels.
  virtual BYTE* GetBits();
  // Bytes per row times the height.
  virtual LONG ImageSize() const;
  // The hit test of a picture shown at shownSize: the point is scaled into the map first.
  virtual bool IsTransparentAtScaled(const XPoint& point, const XSize& shownSize) const;
  // True when the pixel has index 0. Points outside the map count as transparent.
  virtual bool IsTransparentAt(const XPoint& point) const;
  virtual bool CanPurge() const { return !IsLocked(); }
  virtual LONG MemorySize() const { return ImageSize(); }

  XSize GetSize() const;
  CDibG* GetDib() const { return dib_.get(); }

  // Copies sourceRect of this map into targetRect of target (stretching when the sizes
  // differ) with flags AND 7. Always cut to both maps, and to clip when one is given.
  void CopyTo(const XRect& sourceRect, XPixelMap& target, const XRect& targetRect,
              const XRect* clip, int flags) const;
  void CopyRectTo(LONG sourceX, LONG sourceY, LONG width, LONG height, XPixelMap& target,
                  LONG targetX, LONG targetY, const XRect* clip, int flags) const;
  // The palette index nearest to the colour, by the DIB's own matching.
  BYTE NearestIndex(XRGB colour) const;

  // What images need to draw into the map.
  SIZE GetDestinationSize() const override;
  BYTE* GetFirstRow() override;
  std::ptrdiff_t GetRowStep() const override;
  const XColors* GetDestinationColors() override;
  BYTE NearestIndex(const XColorQuad& colour) override;

 protected:
  void OnFirstLock() override {}
  void OnLastUnlock() override {}

 private:
  void DrawImage(XImageResource* image);
  static std::unique_ptr<CDibG> MakeDib(const XSize& size, bool ownHeader);

  std::unique_ptr<CDibG> dib_;
};

// The pixel map of a layer's buffer; the one made with isScreen is the global screen buffer,
// whose colour table follows the application palette.
class XScreenBuffer : public XPixelMap {
 public:
  XScreenBuffer(const XSize& size, bool isScreen);
  ~XScreenBuffer() override;
  bool IsScreen() const { return isScreen_; }

 private:
  bool isScreen_;
};

// The palette given to every new pixel map's DIB; null until set. Drops the cached colours.
void SetPixelMapPalette(CPalId* palette);
CPalId* GetPixelMapPalette();
// The cached colour table of the pixel-map palette, built when absent; null when the palette
// yields no entries. Its stamp is newer than that of every table built before it.
const XColors* GetPixelMapColors();
// Drops the cached colour table (the next GetPixelMapColors rebuilds it).
void DropPixelMapColors();
// The global screen buffer, or null.
XScreenBuffer* GetScreenBuffer();
// Copies the palette's entries into the screen buffer's colour table, when there is a screen
// buffer (the main window realising its palette, new colours in the application palette).
void UpdateScreenBufferColors(CPalId* palette);
