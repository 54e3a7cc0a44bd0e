// The rectangle functors of layer drawing, handed to XDamage::ForEachRect.
#pragma once
#include "framework/display/XRectFunctor.h"
#include "framework/graphics/XRGB.h"

class XDrawer;
class XImageResource;
class XPixelMap;

// The whole pixel map, opaque, clipped to each rectangle.
class XDrawPixelsFunctor final : public XRectFunctor {
 public:
  XDrawPixelsFunctor(XDrawer& drawer, const XPixelMap& map) : drawer_(drawer), map_(map) {}
  void operator()(const XRect& rect) override;

 private:
  XDrawer& drawer_;
  const XPixelMap& map_;
};

// Each rectangle filled with a colour.
class XEraseFunctor final : public XRectFunctor {
 public:
  XEraseFunctor(XDrawer& drawer, XRGB colour) : drawer_(drawer), colour_(colour) {}
  void operator()(const XRect& rect) override;

 private:
  XDrawer& drawer_;
  XRGB colour_;
};

// The part of the image under each rectangle decoded straight into the target map.
class XUnpackFunctor final : public XRectFunctor {
 public:
  XUnpackFunctor(XPixelMap& target, XImageResource& image, const XPoint& origin)
      : target_(target), image_(image), origin_(origin) {}
  void operator()(const XRect& rect) override;

 private:
  XPixelMap& target_;
  XImageResource& image_;
  XPoint origin_;
};
