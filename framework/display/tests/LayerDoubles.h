// A buffered layer of filled rectangles ("sprites") for the layer tests and benchmarks.
#pragma once
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XBufferedLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/graphics/XPixelMap.h"

#include <vector>

class BoxLayer : public XBufferedLayer {
 public:
  struct Box {
    XRect rect;
    BYTE index;
  };
  using XBufferedLayer::XBufferedLayer;

  // Back to front, each box drawn opaque where it meets the damage.
  void Render(const XDamage& damage) override {
    ++renders;
    XRectLambda draw([this](const XRect& area) {
      rendered.push_back(area);
      for (const Box& box : boxes) {
        const XRect part = box.rect.Intersect(area);
        if (!part.IsEmpty()) GetBuffer().GetDib()->FillRect(part, box.index);
      }
    });
    damage.ForEachRect(draw);
  }
  // Moves a box: the old place restored from below, the new one drawn again.
  void MoveBox(std::size_t i, const XPoint& to) {
    AddDamage(boxes[i].rect);
    boxes[i].rect = XRect(to, boxes[i].rect.Size());
    AddOwnDamage(boxes[i].rect);
  }

  std::vector<Box> boxes;
  std::vector<XRect> rendered;
  int renders = 0;
};

