// The drawer on an 8-bit pixel map: the program's own pixel loops (32-bit span fills,
// Bresenham lines over the pixel rows, integer midpoint ellipses); only text goes through GDI,
// rendered once into a 1-bit mask and copied in.
//
// Unlike a device context, lines include their last point, and a frame's lines run from corner
// to corner of the rectangle: a pen-1 frame of (10, 10, 20, 20) also sets (20, 19) and (10, 20).
// The clip region is in drawer coordinates and limits lines and pixel-map copies; fills and
// shapes are cut to the drawer's area (origin to origin + size) and to the map.
#pragma once
#include "framework/graphics/CRegion.h"
#include "framework/graphics/XDrawer.h"
#include "platform/base/WinTypes.h"

class XPixelMapDrawer : public XDrawer {
 public:
  explicit XPixelMapDrawer(XPixelMap& map) : m_map(map) {}

  XSize GetSize() override;
  XPoint GetOrigin() override { return m_origin; }
  void SetOrigin(const XPoint& p) override;
  void OffsetOrigin(const XPoint& d) override { SetOrigin(m_origin + d); }
  void ResetClip() override;
  void SetClipRegion(const CRegion& region) override;
  void SetClipRect(const XRect& rect) override;
  int ExcludeClipRect(const XRect& rect) override;
  int IntersectClipRect(const XRect& rect) override;
  XRect GetClipBox() override;
  bool RectVisible(const XRect& rect) override;
  bool PtVisible(const XPoint& p) override;
  void DrawLine(const XPoint& from, const XPoint& to, XRGB colour, int mode) override;
  void FrameRect(const XRect& rect, XRGB colour, const XSize& pen, int mode) override;
  void FillRect(const XRect& rect, XRGB colour, int mode) override;
  void FrameRoundRect(const XRect& rect, LONG cornerWidth, LONG cornerHeight, XRGB colour,
                      const XSize& pen, int mode) override;
  void FillRoundRect(const XRect& rect, LONG cornerWidth, LONG cornerHeight, XRGB colour,
                     int mode) override;
  void FrameEllipse(const XRect& rect, XRGB colour, const XSize& pen, int mode) override;
  void FillEllipse(const XRect& rect, XRGB colour, int mode) override;
  void DrawText(const std::string& text, const XRect& rect, const XTextStyle& style) override;
  void DrawPixelMap(const XPixelMap& source, const XRect& sourceRect, const XRect& destRect,
                    const XRect* clip, int flags) override;

  // Writes (mode 0) or XORs (mode 1) the index into the rectangle (point, size) of the map,
  // cut to the drawer's area and to the map.
  void DrawSpan(const XPoint& point, const XSize& size, BYTE index, int mode);
  // The palette index of a colour in the palette of the map's DIB (the shared colour table
  // without one).
  BYTE ColorIndex(XRGB colour) const;
  const CRegion& GetClipRegion() const { return m_clip; }
  XPixelMap& GetPixelMap() const { return m_map; }

 private:
  // A line between two map points, both drawn, cut to the inclusive box.
  void PixelLine(XPoint a, XPoint b, BYTE index, int mode, const XRect& box);
  // The drawer's area in map pixels as an inclusive box, cut to the map.
  XRect AreaBox() const;
  void HorizontalLine(LONG x1, LONG x2, LONG y, BYTE index, int mode);
  struct Curve;
  static Curve RoundCorners(const XRect& r, LONG cornerWidth, LONG cornerHeight);
  void MidpointCurve(const Curve& c, const XSize& pen, BYTE index, int mode, bool fill);

  XPixelMap& m_map;
  XPoint m_origin;
  CRegion m_clip;
};
