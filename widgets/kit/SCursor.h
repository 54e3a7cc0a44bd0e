// The program-drawn mouse pointer: a fast sprite placed by its hot spot. Hot-spot codes put
// the hot spot at a corner, an edge's middle or the centre of the image:
//
//   1 (0, 0)     4 (w/2, 0)     7 (w, 0)
//   2 (0, h/2)   5 (w/2, h/2)   8 (w, h/2)
//   3 (0, h)     6 (w/2, h)     9 (w, h)
//
// Any other code keeps the hot spot. A pointer never takes presses: they go to what lies
// under it. Its layer owns it; a holder that may outlive the layer registers (SetHolder) and
// is told when the layer deletes it first.
#pragma once
#include "framework/core/XPoint.h"
#include "widgets/kit/SFastSprite.h"

class SCursor;

class SCursorHolder {
 public:
  virtual void OnCursorDeleted(SCursor* cursor) = 0;

 protected:
  ~SCursorHolder() = default;
};

class SCursor : public SFastSprite {
 public:
  // At (-10000, -10000), off every pane, with the empty picture.
  SCursor(XAnimationHost* layer, int hidesSystemPointer);
  // Shows the system pointer again when it hides it; the holder is told.
  ~SCursor() override;

  // Puts the hot spot at (x, y).
  void MoveTo(LONG x, LONG y) override;
  // A new image and hot spot that keep the hot spot's place in the pane. Answers 1 when the
  // image or the hot spot changed.
  int SetImage(LONG imageId, int hotSpotCode);
  bool HitTest(LONG x, LONG y) override;

  // The hot spot for a code and an image size; false (and `hotSpot` kept) for other codes.
  static bool HotSpotFor(int code, const XSize& size, XPoint& hotSpot);

  XPoint GetHotSpot() const { return hotSpot_; }
  // Where the hot spot lies in the pane.
  XPoint GetHotSpotPoint() const { return position_ + hotSpot_; }
  int HidesSystemPointer() const { return hidesSystemPointer_; }
  LONG GetSavedImage() const { return savedImage_; }
  void SetSavedImage(LONG id) { savedImage_ = id; }
  void SetHolder(SCursorHolder* holder) { holder_ = holder; }

 private:
  int hidesSystemPointer_;
  XPoint hotSpot_{0, 0};
  LONG savedImage_ = 0;
  SCursorHolder* holder_ = nullptr;
};
