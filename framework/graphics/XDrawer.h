// The program's one drawing interface: origin, clip, lines, rectangles, rounded rectangles,
// ellipses, text and pixel-map copies, with colours given as XRGB. Coordinates given to the
// drawing operations are drawer coordinates; the drawer adds its origin.
//
// Drawing modes (pixel-map drawer): 0 writes the colour's index, 1 XORs it into the pixels,
// any other mode changes nothing. The device-context drawer ignores the mode.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/graphics/XRGB.h"

#include <string>

class CRegion;
class XPixelMap;
struct XTextStyle;

inline constexpr int kDrawCopy = 0;
inline constexpr int kDrawXor = 1;

// The DrawText flags every drawer adds to a style's: no prefixes, tabs expanded; a text
// aligned to the vertical centre or the bottom is one line.
unsigned DrawerTextFormat(unsigned styleFormat);

class XDrawer {
 public:
  virtual ~XDrawer() = default;

  virtual XSize GetSize() = 0;
  virtual XPoint GetOrigin() = 0;
  virtual void SetOrigin(const XPoint& p) = 0;
  virtual void OffsetOrigin(const XPoint& d) = 0;
  virtual void ResetClip() = 0;
  virtual void SetClipRegion(const CRegion& region) = 0;
  virtual void SetClipRect(const XRect& rect) = 0;
  virtual int ExcludeClipRect(const XRect& rect) = 0;
  virtual int IntersectClipRect(const XRect& rect) = 0;
  virtual XRect GetClipBox() = 0;
  virtual bool RectVisible(const XRect& rect) = 0;
  virtual bool PtVisible(const XPoint& p) = 0;
  virtual void DrawLine(const XPoint& from, const XPoint& to, XRGB colour, int mode) = 0;
  virtual void FrameRect(const XRect& rect, XRGB colour, const XSize& pen, int mode) = 0;
  virtual void FillRect(const XRect& rect, XRGB colour, int mode) = 0;
  virtual void FrameRoundRect(const XRect& rect, LONG cornerWidth, LONG cornerHeight, XRGB colour,
                              const XSize& pen, int mode) = 0;
  virtual void FillRoundRect(const XRect& rect, LONG cornerWidth, LONG cornerHeight, XRGB colour,
                             int mode) = 0;
  virtual void FrameEllipse(const XRect& rect, XRGB colour, const XSize& pen, int mode) = 0;
  virtual void FillEllipse(const XRect& rect, XRGB colour, int mode) = 0;
  virtual void DrawText(const std::string& text, const XRect& rect, const XTextStyle& style) = 0;
  // clip may be null; flags 1 transparent, 2 mirrored, 4 flipped.
  virtual void DrawPixelMap(const XPixelMap& source, const XRect& sourceRect, const XRect& destRect,
                            const XRect* clip, int flags) = 0;
};

// The two drawers come with the interface.
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/graphics/XPortDrawer.h"
