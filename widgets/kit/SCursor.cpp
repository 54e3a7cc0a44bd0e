/*
 * Places a sprite by its hot spot instead of its top-left corner. position_ stays the top-left
 * corner, so MoveTo subtracts hotSpot_ and SetImage recomputes the corner whenever the hot spot
 * changes.
 */
#include "widgets/kit/SCursor.h"

#include "framework/graphics/XCursorSaver.h"
#include "platform/base/Exceptions.h"

namespace {

constexpr LONG kOffPane = -10000;

XSize ImageSize(LONG id) {
  // Picture 0 and pictures that fail to load count as 0 by 0, which puts the hot spot at (0, 0)
  // for codes 1 to 9.
  if (id == 0) return XSize(0, 0);
  try {
    return XSprite(id)->GetSize();
  } catch (const CException&) {
    return XSize(0, 0);
  }
}

}  // namespace

SCursor::SCursor(XAnimationHost* layer, int hidesSystemPointer)
    : SFastSprite(layer), hidesSystemPointer_(hidesSystemPointer) {
  position_ = XPoint(kOffPane, kOffPane);
}

SCursor::~SCursor() {
  if (hidesSystemPointer_ != 0) ForceShowCursor();
  if (holder_ != nullptr) holder_->OnCursorDeleted(this);
}

bool SCursor::HitTest(LONG, LONG) { return false; }

void SCursor::MoveTo(LONG x, LONG y) { XSpriteAnimation::MoveTo(x - hotSpot_.x, y - hotSpot_.y); }

bool SCursor::HotSpotFor(int code, const XSize& size, XPoint& hotSpot) {
  if (code < 1 || code > 9) return false;
  const int column = (code - 1) / 3, row = (code - 1) % 3;
  const LONG x[3] = {0, size.cx / 2, size.cx};
  const LONG y[3] = {0, size.cy / 2, size.cy};
  hotSpot = XPoint(x[column], y[row]);
  return true;
}

int SCursor::SetImage(LONG imageId, int hotSpotCode) {
  // Taken before hotSpot_ changes, so the pointed-at place survives: at (100, 100), going to a 40
  // by 40 image with code 5 moves the corner to (80, 80).
  const XPoint point = GetHotSpotPoint();
  const bool newImage = imageId != GetSpriteId();
  const XSize size = newImage ? ImageSize(imageId) : GetSize();
  const XPoint oldHotSpot = hotSpot_;
  HotSpotFor(hotSpotCode, size, hotSpot_);
  const bool hotSpotMoved = hotSpot_ != oldHotSpot;
  if (IsDirect()) {
    // MoveTo takes the hot spot off again.
    if (newImage) {
      SetSprite(MakeSprite(imageId), point.x, point.y);
    } else {
      MoveTo(point.x, point.y);
    }
  } else {
    const XPoint topLeft = point - hotSpot_;
    if (newImage) {
      SetSprite(MakeSprite(imageId), topLeft.x, topLeft.y);
    } else {
      XSpriteAnimation::MoveTo(topLeft.x, topLeft.y);
    }
  }
  return newImage || hotSpotMoved ? 1 : 0;
}
