// The bottom layer of every activity pane and of the Plaza's pane: the screen's background
// drawn from an overlay ('OVL ', SOverlay), or black without one. An activity sets the
// overlay by resource id when it builds its screen. (The shell and the Plaza know SetOverlay
// as the layer's set-picture operation.)
#pragma once
#include "framework/display/XLayer.h"

#include <memory>

class SOverlay;

class SBackgroundLayer : public XLayer {
 public:
  static constexpr uint32_t kTag = (uint32_t('B') << 24) | (uint32_t('k') << 16) | (uint32_t('g') << 8) | 'r';

  // No lower and no upper layer, not changed, no overlay.
  SBackgroundLayer();
  ~SBackgroundLayer() override;

  // A new id replaces the overlay (0: none). Whatever the id, the whole layer is drawn again
  // at the next collection. A missing or bad overlay throws (after the resource manager's
  // message for a missing one); the layer then has the new id and no overlay.
  virtual void SetOverlay(LONG id);

  bool HasDamage() override { return changed_ != 0; }
  // When changed: the overlay's area, or (0, 0, 0x4000, 0x4000) without one.
  void CollectDamage(XRectListDamage& damage) override;
  // The overlay unpacked straight into a pixel-map target, through a buffer of its own into
  // any other drawer, or black without one. An overlay that fails to read leaves the area as
  // it was.
  void Draw(XDrawer& drawer, const XDamage& damage) override;

  LONG GetOverlayId() const { return overlayId_; }
  SOverlay* GetOverlay() const { return overlay_.get(); }

 private:
  void DrawOverlay(XDrawer& drawer, const XDamage& damage);

  int changed_ = 0;
  LONG overlayId_ = 0;
  std::unique_ptr<SOverlay> overlay_;
};
