/*
 * Passes damage from a layer chain on to its pane: a timer tick steps the layers, Update collects
 * what changed, and the window repaints at once only when autoUpdate_ is set.
 */
#include "framework/display/XPaneLayer.h"

#include "framework/display/XLayerPane.h"
#include "framework/display/XWindow.h"

XPaneLayer::XPaneLayer(XLayerPane& pane) : XLayer(nullptr, nullptr), pane_(pane) {
  tag_ = (uint32_t('P') << 24) | (uint32_t('a') << 16) | (uint32_t('n') << 8) | 'e';
  paneDamage_.Set(pane.GetLocalRect());
  Init(nullptr, 0);
}

XPaneLayer::~XPaneLayer() = default;

void XPaneLayer::Draw(XDrawer& drawer, const XDamage& damage) {
  if (lower_ != nullptr) lower_->Draw(drawer, damage);
}

void XPaneLayer::Update() {
  if (!HasDamage()) return;
  XRectListDamage collected;
  CollectDamage(collected);
  // Added to what earlier ticks left, so ticks between two repaints lose nothing.
  paneDamage_.Merge(collected);
  pane_.PropagateDamage(collected);
}

void XPaneLayer::Fire() {
  Step();
  Update();
  if (autoUpdate_ != 0) {
    if (XWindow* window = pane_.GetWindow()) window->Update();
  }
}
