// A placed model's drawing (one subclass per kind, which owns the kind's endpoints, figures,
// labels and value broadcasters): a buffer over the format's drawing rectangle on the manager's
// animation layer, and the mapping from model units (100 across the rectangle's shorter side,
// inside a 2-pixel margin; the y axis down) to its pixels. A press on the drawing is taken and
// goes no further.
#pragma once
#include "framework/core/XBroadcaster.h"
#include "framework/core/XFixed.h"
#include "framework/core/XString.h"
#include "models/base/KModelAnimation.h"
#include "models/base/KModelState.h"

#include <memory>

class KModelSpec;

class KModelLines : public KModelAnimation {
 public:
  using Broadcaster = XMsgBroadcaster<XString>;

  // The buffer covers the drawing rectangle (layer coordinates), transparent; the spec id is
  // the concrete spec's.
  KModelLines(const XRect& drawingRect, const KModelSpec& spec);

  int OnMouseDown(const XEvent& event) override;

  // The broadcaster of a monitor value type; none in the base.
  virtual Broadcaster* GetValueBroadcaster(LONG valueType);
  // Every value text sent, so that labels and monitors show them; nothing in the base.
  virtual void BroadcastValues();
  virtual std::unique_ptr<KModelState> NewState();
  // The base stores the spec id.
  virtual void SaveState(KModelState& state);
  // The base deletes the state and damages the drawing's area.
  virtual void RestoreState(std::unique_ptr<KModelState> state);
  // The figures made again for another concrete spec, locked when asked; nothing in the base.
  virtual void Rebuild(const KModelSpec& spec, int lock);

  // NewState, then SaveState into it.
  std::unique_ptr<KModelState> CaptureState();
  // A model point as a pixel offset from the drawing rectangle's top-left corner.
  XPoint ModelToPixel(const XPoint& model) const;
  LONG ModelLengthToPixels(LONG length) const;

  LONG GetSpecId() const { return specId_; }
  XFixed GetScale() const { return scale_; }
  const XPoint& GetOrigin() const { return origin_; }

 private:
  LONG specId_;
  XFixed scale_;
  XPoint origin_;
};
