/*
 * Holds the figure list and counts nested endpoint changes, so that a whole nest ends in one
 * redraw.
 */
#include "models/base/KModelAnimation.h"

#include "models/base/KEndpoint.h"
#include "models/base/KGeomObject.h"

#include <algorithm>

void KModelAnimation::AddObject(KGeomObject* figure) {
  if (figure != nullptr) figures_.push_back(figure);
}

void KModelAnimation::RemoveObject(KGeomObject* figure) {
  const auto at = std::find(figures_.begin(), figures_.end(), figure);
  if (at != figures_.end()) figures_.erase(at);
}

void KModelAnimation::RedrawObjects() {
  for (std::size_t i = 0; i < figures_.size(); ++i) figures_[i]->Draw(0);
}

void KModelAnimation::BeginChange(KEndpoint& endpoint) {
  ++changes_;
  Invalidate(0);
  endpoint.EraseFigures();
}

void KModelAnimation::EndChange(KEndpoint& endpoint) {
  endpoint.NotifyFigures();
  // If a figure moves a hidden endpoint while it is told, the count goes 1, 2, 1: the inner change
  // returns here and the outer one, reaching 0, redraws.
  if (--changes_ > 0) return;
  changes_ = 0;
  RedrawObjects();
  Invalidate(1);
}
