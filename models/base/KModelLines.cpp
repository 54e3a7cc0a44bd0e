/*
 * Fits the square of model units into the drawing rectangle and supplies the defaults a kind's
 * drawing overrides. The constructor fixes scale and origin once, and the two mapping methods
 * depend on them.
 */
#include "models/base/KModelLines.h"

#include "framework/display/XAnimationLayer.h"
#include "models/base/KModelManager.h"
#include "models/base/KModelSpec.h"

#include <algorithm>

namespace {

XAnimationHost* DrawingLayer() { return KModelManager::GetManager().GetAnimationLayer(); }

LONG Scaled(LONG n, XFixed scale) { return XFixed::Multiply(XFixed::FromInt(n), scale).Round(); }

}  // namespace

KModelLines::KModelLines(const XRect& drawingRect, const KModelSpec& spec)
    : KModelAnimation(DrawingLayer(), drawingRect), specId_(spec.GetId()) {
  Invalidate(1);
  const LONG w = GetRect().Width() - 4, h = GetRect().Height() - 4;
  // The clamp gives a rectangle under 4 pixels a scale of 0 rather than a negative one, and keeps
  // the value within SHORT for the cast below.
  const LONG shorter = std::clamp<LONG>(std::min(w, h), 0, 0x7FFF);
  scale_.SetRatio16(SHORT(shorter), 100);
  origin_ = h > w ? XPoint(2, (h - w) / 2) : XPoint((w - h) / 2, 2);
}

int KModelLines::OnMouseDown(const XEvent&) { return 1; }

KModelLines::Broadcaster* KModelLines::GetValueBroadcaster(LONG) { return nullptr; }

void KModelLines::BroadcastValues() {}

std::unique_ptr<KModelState> KModelLines::NewState() { return std::make_unique<KModelState>(); }

void KModelLines::SaveState(KModelState& state) { state.SetSpecId(specId_); }

void KModelLines::RestoreState(std::unique_ptr<KModelState> state) {
  state.reset();
  Invalidate(1);
}

void KModelLines::Rebuild(const KModelSpec&, int) {}

std::unique_ptr<KModelState> KModelLines::CaptureState() {
  // NewState and SaveState are overridden as a pair: SaveState receives the object NewState made.
  std::unique_ptr<KModelState> state = NewState();
  if (state) SaveState(*state);
  return state;
}

XPoint KModelLines::ModelToPixel(const XPoint& model) const {
  // In a 304 by 204 rectangle the usable area is 300 by 200, the scale 2 and the origin (50, 2),
  // so model point (10, 20) gives pixel (70, 42).
  return {origin_.x + Scaled(model.x, scale_), origin_.y + Scaled(model.y, scale_)};
}

LONG KModelLines::ModelLengthToPixels(LONG length) const { return Scaled(length, scale_); }
