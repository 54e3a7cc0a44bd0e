/*
 * Keeps a layer's composed picture up to date in its own buffer, so that drawing the layer is only
 * a copy. Changes gather in two lists, one for the picture below and one for this layer's items.
 * CollectDamage empties both and must run before Draw, or the copy shows old content.
 */
#include "framework/display/XBufferedLayer.h"

#include "framework/display/XLayerFunctors.h"
#include "framework/display/XLayerPane.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"

XBufferedLayer::XBufferedLayer(XLayerPane& pane, bool isScreen, XLayer* lower, XLayer* upper)
    : XLayer(lower, upper), buffer_(std::make_unique<XScreenBuffer>(pane.GetSize(), isScreen)) {
  const XSize size = buffer_->GetSize();
  bufferRect_ = XRect(0, 0, size.cx, size.cy);
  belowDamage_.Set(bufferRect_);
  ownDamage_.Set(bufferRect_);
}

XBufferedLayer::~XBufferedLayer() = default;

void XBufferedLayer::Draw(XDrawer& drawer, const XDamage& damage) {
  XDrawPixelsFunctor draw(drawer, *buffer_);
  damage.ForEachRect(draw);
}

XPixelMap* XBufferedLayer::GetPixelMap() { return buffer_.get(); }

void XBufferedLayer::InvalidateAll() {
  AddDamage(bufferRect_);
  XLayer::InvalidateAll();
}

// Both lists are refilled because the buffer still holds the former lower picture; a null layer
// leaves them untouched.
void XBufferedLayer::SetLower(XLayer* layer) {
  XLayer::SetLower(layer);
  if (layer != nullptr) {
    belowDamage_.Set(bufferRect_);
    ownDamage_.Set(bufferRect_);
  }
}

bool XBufferedLayer::HasDamage() {
  return (lower_ != nullptr && lower_->HasDamage()) || !ownDamage_.IsEmpty() || !belowDamage_.IsEmpty();
}

void XBufferedLayer::AddOwnDamage(const XRect& rect) {
  const XRect cut = rect.Intersect(bufferRect_);
  if (!cut.IsEmpty()) ownDamage_.Add(cut);
}

// Fills both lists, since copying the lower picture in wipes the items there. In a 100 by 100
// buffer, (90, 90, 120, 120) is stored as (90, 90, 100, 100).
void XBufferedLayer::AddDamage(const XRect& rect) {
  const XRect cut = rect.Intersect(bufferRect_);
  if (!cut.IsEmpty()) belowDamage_.Add(cut);
  AddOwnDamage(rect);
}

void XBufferedLayer::CollectDamage(XRectListDamage& damage) {
  if (lower_ != nullptr) {
    lower_->CollectDamage(damage);
    damage.ClipTo(bufferRect_);  // a picture-less background damages far beyond any buffer
  } else {
    damage.Reset();
  }
  if (!damage.IsEmpty() || !belowDamage_.IsEmpty()) {
    damage.Merge(belowDamage_);
    if (lower_ != nullptr) {
      XPixelMapDrawer drawer(*buffer_);
      lower_->Draw(drawer, damage);
    }
    // Where the lower picture was just copied in, the items must be rendered again.
    ownDamage_.Merge(damage);
    belowDamage_.Reset();
  }
  if (!ownDamage_.IsEmpty()) {
    damage.Merge(ownDamage_);
    Render(damage);
    ownDamage_.Reset();
  }
}
