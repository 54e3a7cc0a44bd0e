/*
 * Paints one overlay picture, or black, into the damaged rectangles. SetOverlay raises a changed
 * flag, CollectDamage trades that flag for a single damage rectangle, and Draw repaints whatever
 * rectangles it is handed without looking at the flag. A CException while drawing ends inside
 * Draw, whereas one while loading reaches SetOverlay's caller.
 */
#include "widgets/kit/SBackgroundLayer.h"

#include "framework/display/XDamage.h"
#include "framework/display/XLayerFunctors.h"
#include "framework/display/XRectFunctor.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XRGB.h"
#include "platform/base/Exceptions.h"
#include "widgets/kit/SOverlay.h"

SBackgroundLayer::SBackgroundLayer() : XLayer(nullptr, nullptr) { tag_ = kTag; }

SBackgroundLayer::~SBackgroundLayer() = default;

void SBackgroundLayer::SetOverlay(LONG id) {
  changed_ = 1;
  if (id == overlayId_) return;
  overlayId_ = id;
  // Dropped before the load, so a load that throws leaves null here, which draws as black.
  overlay_.reset();
  if (id != 0) overlay_ = std::make_unique<SOverlay>(id);
}

void SBackgroundLayer::CollectDamage(XRectListDamage& damage) {
  if (changed_ == 0) return;
  damage.Add(overlay_ ? XRect(0, 0, overlay_->GetWidth(), overlay_->GetHeight()) : XRect(0, 0, 0x4000, 0x4000));
  changed_ = 0;
}

void SBackgroundLayer::Draw(XDrawer& drawer, const XDamage& damage) {
  try {
    DrawOverlay(drawer, damage);
  } catch (const CException&) {
    // An overlay that cannot be read again leaves the area as it was; the frame goes on.
  }
}

void SBackgroundLayer::DrawOverlay(XDrawer& drawer, const XDamage& damage) {
  if (!overlay_) {
    XEraseFunctor erase(drawer, XRGB::Black);
    damage.ForEachRect(erase);
    return;
  }
  if (auto* pixels = dynamic_cast<XPixelMapDrawer*>(&drawer)) {
    XPixelMap& target = pixels->GetPixelMap();
    const XPoint origin = drawer.GetOrigin();
    XRectLambda unpack([&](const XRect& rect) { overlay_->Unpack(target, rect, origin); });
    damage.ForEachRect(unpack);
    return;
  }
  // The overlay is unpacked once, however many rectangles follow, and a failure throws before any
  // of them is drawn.
  XScreenBuffer buffer(XSize(overlay_->GetWidth(), overlay_->GetHeight()), false);
  overlay_->Unpack(buffer, XRect(0, 0, overlay_->GetWidth(), overlay_->GetHeight()));
  XDrawPixelsFunctor draw(drawer, buffer);
  damage.ForEachRect(draw);
}
