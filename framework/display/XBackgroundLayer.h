// The bottom layer: one background picture, or black without one.
#pragma once
#include "framework/display/XLayer.h"

#include "platform/base/WinTypes.h"

class XImageResource;

class XBackgroundLayer : public XLayer {
 public:
  // The image's reference passes to the layer (null: no picture). No lower layer.
  XBackgroundLayer(XLayer* upper, XImageResource* image);
  ~XBackgroundLayer() override;

  // Releases the old picture and takes the new one (its reference passes to the layer); the
  // next tick collects the new picture's area.
  virtual void SetBackground(XImageResource* image);
  // An id below 1, or one that no source holds, gives no picture. A picture that is there but
  // cannot be made (damaged) throws its CResourceException and leaves the layer as it was.
  void SetBackgroundId(LONG id);

  bool HasDamage() override { return changed_ != 0; }
  // When changed: the picture's bounds, or (0, 0, 16384, 16384) without one.
  void CollectDamage(XRectListDamage& damage) override;
  // The picture decoded (straight into a pixel-map target) or black; errors are swallowed.
  void Draw(XDrawer& drawer, const XDamage& damage) override;

  XImageResource* GetImage() const { return image_; }

 private:
  XImageResource* image_;
  int changed_ = 1;
};
