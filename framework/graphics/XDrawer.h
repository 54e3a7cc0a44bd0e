// Drawers: what panes and layers draw through. A drawer has an origin (added to every
// coordinate it is given) and a clip rectangle in target coordinates; the pixel-map drawer
// draws into an off-screen pixel map, the port drawer into a device context.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/graphics/XRGB.h"
#include "platform/WinTypes.h"

namespace platform {
class DeviceContext;
}
class XPixelMap;

class XDrawer {
 public:
  virtual ~XDrawer() = default;

  XPoint GetOrigin() const { return origin_; }
  void SetOrigin(const XPoint& origin) { origin_ = origin; }
  void OffsetOrigin(const XPoint& by) { origin_ = origin_ + by; }

  // The clip in target coordinates; an empty clip means the whole target.
  void SetClip(const XRect& clip) { clip_ = clip; hasClip_ = true; }
  void ClearClip() { hasClip_ = false; }

  // True when some of r (drawer coordinates) can be drawn: it meets the target and the clip
  // (rectangles that only share an edge count).
  virtual bool RectVisible(const XRect& r) const;
  // Copies source of map into dest (drawer coordinates), stretching when the sizes differ,
  // with the pixel-map copy flags, cut to clip (drawer coordinates) when given.
  virtual void DrawPixelMap(const XPixelMap& map, const XRect& source, const XRect& dest,
                            const XRect* clip, int flags) = 0;
  // Fills r (drawer coordinates) with the colour; mode 0 is a plain fill.
  virtual void FillRect(const XRect& r, XRGB colour, int mode) = 0;

  // The whole target in target coordinates.
  virtual XRect GetTargetRect() const = 0;

 protected:
  // r moved to target coordinates and cut to the target and the clip.
  XRect ToTarget(const XRect& r) const;

  XPoint origin_;
  XRect clip_;
  bool hasClip_ = false;
};

// Draws into a pixel map.
class XPixelMapDrawer : public XDrawer {
 public:
  explicit XPixelMapDrawer(XPixelMap& target) : target_(target) {}

  void DrawPixelMap(const XPixelMap& map, const XRect& source, const XRect& dest, const XRect* clip,
                    int flags) override;
  void FillRect(const XRect& r, XRGB colour, int mode) override;
  XRect GetTargetRect() const override;

  XPixelMap& GetPixelMap() const { return target_; }

 private:
  XPixelMap& target_;
};

// Draws into a device context (a window's, through the DIB calls).
class XPortDrawer : public XDrawer {
 public:
  // size: the drawable extent of the context (the window's client size).
  XPortDrawer(platform::DeviceContext* dc, const XSize& size) : dc_(dc), size_(size) {}

  void DrawPixelMap(const XPixelMap& map, const XRect& source, const XRect& dest, const XRect* clip,
                    int flags) override;
  void FillRect(const XRect& r, XRGB colour, int mode) override;
  XRect GetTargetRect() const override { return XRect(0, 0, size_.cx, size_.cy); }

 private:
  platform::DeviceContext* dc_;
  XSize size_;
};
