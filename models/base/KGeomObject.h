// The base of every figure of a model drawing (segments, circles, arcs, labels...): it joins
// its drawing's figure list when made and leaves it when deleted, is told when an endpoint it
// is built on moves (it recomputes, then sends its value texts), and draws itself into the
// drawing's buffer in its colour, or in index 0 to erase itself.
#pragma once
#include "platform/base/WinTypes.h"

class KEndpoint;
class KModelLines;

class KGeomObject {
 public:
  // The figure's colour starts as the manager's draw colour.
  explicit KGeomObject(KModelLines& drawing);
  virtual ~KGeomObject();
  KGeomObject(const KGeomObject&) = delete;
  KGeomObject& operator=(const KGeomObject&) = delete;

  // Recompute, then BroadcastValue.
  virtual void OnEndpointMoved(KEndpoint& endpoint);
  virtual void Recompute(KEndpoint& endpoint);
  // Into the drawing's buffer in the figure's colour, or in index 0 when erase is 1.
  virtual void Draw(int erase);
  virtual void BroadcastValue();
  virtual void SetColor(BYTE index) { colour_ = index; }

  BYTE GetColor() const { return colour_; }
  KModelLines& GetDrawing() const { return drawing_; }
  // The colour to draw in: index 0 when erasing.
  BYTE DrawColor(int erase) const { return erase != 0 ? BYTE(0) : colour_; }

 private:
  KModelLines& drawing_;
  BYTE colour_;
};
