// A model drawing's figures and its change cycle. An endpoint's move erases the figures built
// on it, moves it, lets them recompute, and when the outermost change of a nest of them ends
// (a figure moving hidden endpoints of its own runs changes inside the change) draws every
// figure once, in figure-list order.
#pragma once
#include "models/base/KMoreBufferAnimation.h"

#include <vector>

class KEndpoint;
class KGeomObject;

class KModelAnimation : public KMoreBufferAnimation {
 public:
  using KMoreBufferAnimation::KMoreBufferAnimation;

  // The figure list (not owning): figures join it when made and leave it when deleted.
  virtual void AddObject(KGeomObject* figure);
  virtual void RemoveObject(KGeomObject* figure);
  // Every figure drawn, in list order.
  virtual void RedrawObjects();
  // The change count up, the area damaged with the layers below, the endpoint's figures erased.
  virtual void BeginChange(KEndpoint& endpoint);
  // The endpoint's figures told; when the count comes back to 0 every figure is drawn and the
  // area damaged (the drawing's own).
  virtual void EndChange(KEndpoint& endpoint);

  const std::vector<KGeomObject*>& GetObjects() const { return figures_; }
  LONG GetChangeCount() const { return changes_; }

 private:
  std::vector<KGeomObject*> figures_;
  LONG changes_ = 0;
};
