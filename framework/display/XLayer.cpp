/*
 * Gives a layer its default behaviour, which is to pass a request along a doubly linked chain:
 * Step, MouseDown and CollectDamage travel down, GetPane and Update travel up.
 */
#include "framework/display/XLayer.h"

XLayer::XLayer(XLayer* lower, XLayer* upper) {
  XLayer::SetLower(lower);
  XLayer::SetUpper(upper);
}

XLayer::~XLayer() {
  if (upper_ != nullptr) upper_->ForgetLower();
  if (lower_ != nullptr) {
    XLayer* lower = lower_;
    // Both links are cut before the delete, so the lower layer's destructor does not call back
    // into this half-destroyed one.
    lower_ = nullptr;
    lower->ForgetUpper();
    delete lower;  // each link of the chain owns the one below, which callers walk and relink
  }
}

int XLayer::MouseDown(const XEvent& event) { return lower_ != nullptr ? lower_->MouseDown(event) : 0; }
XLayerPane* XLayer::GetPane() { return upper_ != nullptr ? upper_->GetPane() : nullptr; }
XPixelMap* XLayer::GetPixelMap() { return lower_ != nullptr ? lower_->GetPixelMap() : nullptr; }
void XLayer::InvalidateAll() {
  if (lower_ != nullptr) lower_->InvalidateAll();
}

void XLayer::SetUpper(XLayer* layer) {
  // The old neighbour forgets first: in the other order, setting the same layer again would wipe
  // the link just made.
  if (upper_ != nullptr) upper_->ForgetLower();
  if (layer != nullptr) layer->LinkLower(this);
  upper_ = layer;
}

void XLayer::SetLower(XLayer* layer) {
  if (lower_ != nullptr) lower_->ForgetUpper();
  if (layer != nullptr) layer->LinkUpper(this);
  lower_ = layer;
}

void XLayer::Step() {
  if (lower_ != nullptr) lower_->Step();
}
void XLayer::Update() {
  if (upper_ != nullptr) upper_->Update();
}
bool XLayer::HasDamage() { return lower_ != nullptr && lower_->HasDamage(); }
void XLayer::CollectDamage(XRectListDamage& damage) {
  if (lower_ != nullptr) {
    lower_->CollectDamage(damage);
  } else {
    // The recursion reaches the bottom before any layer adds to the list, so it is emptied here
    // once.
    damage.Reset();
  }
}
