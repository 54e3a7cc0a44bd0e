#include "models/base/KEndpoint.h"

#include "models/base/KGeomObject.h"
#include "models/base/KModelLines.h"

#include <algorithm>

KEndpoint::KEndpoint(LONG x, LONG y, KModelLines& drawing, int locked)
    : position_(x, y), locked_(locked), drawing_(drawing) {}

void KEndpoint::MoveTo(const XPoint& point) {
  drawing_.BeginChange(*this);
  position_ = point;
  drawing_.EndChange(*this);
}

void KEndpoint::MoveBy(const XPoint& delta) { position_ = position_ + delta; }

void KEndpoint::Attach(KGeomObject* figure) {
  if (figure != nullptr && std::find(figures_.begin(), figures_.end(), figure) == figures_.end())
    figures_.push_back(figure);
}

void KEndpoint::NotifyFigures() {
  // A figure may move hidden endpoints of its own and so run nested changes; the list itself
  // does not change while it is told.
  for (std::size_t i = 0; i < figures_.size(); ++i) figures_[i]->OnEndpointMoved(*this);
}

void KEndpoint::EraseFigures() {
  for (KGeomObject* figure : figures_) figure->Draw(1);
}
