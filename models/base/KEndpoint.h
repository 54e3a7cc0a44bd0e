// A point of a model drawing (a segment's end, a vertex, a centre) in layer pixels, and the
// figures built on it, which it tells when it moves. Moving it with MoveTo runs the drawing's
// change cycle: the figures erase themselves, the point moves, they recompute and are drawn
// again once the outermost change ends. MoveBy only shifts it (no erasing, no drawing).
#pragma once
#include "framework/core/XPoint.h"

#include <vector>

class KGeomObject;
class KModelLines;

class KEndpoint {
 public:
  KEndpoint(LONG x, LONG y, KModelLines& drawing, int locked);
  virtual ~KEndpoint() = default;
  KEndpoint(const KEndpoint&) = delete;
  KEndpoint& operator=(const KEndpoint&) = delete;

  virtual void MoveTo(const XPoint& point);
  virtual void MoveBy(const XPoint& delta);
  // Appends the figure unless it is attached already.
  virtual void Attach(KGeomObject* figure);
  virtual void Lock() { locked_ = 1; }
  // Every attached figure's OnEndpointMoved, in attach order.
  virtual void NotifyFigures();

  // Every attached figure drawn with erase set.
  void EraseFigures();
  const XPoint& GetPosition() const { return position_; }
  bool IsLocked() const { return locked_ != 0; }
  KModelLines& GetDrawing() const { return drawing_; }
  const std::vector<KGeomObject*>& GetFigures() const { return figures_; }

 protected:
  void SetPosition(const XPoint& point) { position_ = point; }

 private:
  XPoint position_;
  int locked_;
  KModelLines& drawing_;
  std::vector<KGeomObject*> figures_;
};
