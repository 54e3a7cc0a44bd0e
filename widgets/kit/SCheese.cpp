/*
 * Turns the pointer's place in a track rectangle into speeds and a pointer picture. The tracker
 * receives the pointer events, makes the position relative to the rectangle and passes it to
 * OnCursorMove; UpdateZone then finds the zone, calls Move with the interpolated speeds and sets
 * the cursor's image. Controller and tracker point at each other, and the cursor is shared with
 * its layer, so each deletion path first detaches the other side. SetPane and SetTrackRect must
 * come before StartTracking, because MakeTracker hands over the pane and rectangle as they stand.
 */
#include "widgets/kit/SCheese.h"

#include "framework/display/XBasicPane.h"
#include "framework/display/XWindow.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"
#include "widgets/kit/SKindaPane.h"

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int64_t kOne = 65536;

// The position t across a span, in 16.16 (0 at its start, 1.0 at its end); 0 for no span.
LONG Fraction(LONG t, LONG span) {
  if (span == 0) return 0;
  // Widened to 64 bits because both factors carry 16 extra bits. For t = 50 and span = 200 the
  // result is 16384, a quarter of 65536.
  return static_cast<LONG>((static_cast<int64_t>(t) << 16) * kOne / (static_cast<int64_t>(span) << 16));
}

// a + (b - a) x f in 16.16, the product rounded.
LONG Interpolate(LONG a, LONG b, LONG f) {
  // Adding 0x8000, half of 1.0, before the shift does the rounding: a = 100, b = 201, f = 32768
  // gives 50.5, rounded to 51, so 151.
  return a + static_cast<LONG>((static_cast<int64_t>(b - a) * f + 0x8000) >> 16);
}

}  // namespace

// --- SCheeseTracker ---

SCheeseTracker::SCheeseTracker(const XRect& track, SKindaPane* pane, SCheese* cheese)
    : SCursorTracker(track, pane, kNoLimits), cheese_(cheese) {}

// When the controller resets tracker_ itself, that pointer is already null by the time this runs,
// so the release below applies only to a deletion from elsewhere and prevents a second delete.
SCheeseTracker::~SCheeseTracker() {
  // Deleted as the current hot tracker (its pane's doing): the controller lets go.
  if (cheese_ != nullptr && cheese_->tracker_.get() == this) (void)cheese_->tracker_.release();
  Confine(false);
}

void SCheeseTracker::Confine(bool on) {
  if (!on) {
    ::ClipCursor(nullptr);
    return;
  }
  XBasicPane* pane = GetPane();
  XWindow* window = pane != nullptr ? pane->GetWindow() : nullptr;
  if (window == nullptr || window->GetView() == nullptr) return;
  // ClipCursor takes screen coordinates, so the rectangle goes from pane to window to screen.
  const XRect inWindow = pane->LocalToWindow(GetRect());
  const POINT topLeft = window->GetView()->ClientToScreen(POINT{inWindow.left, inWindow.top});
  const POINT bottomRight = window->GetView()->ClientToScreen(POINT{inWindow.right, inWindow.bottom});
  const RECT screen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  ::ClipCursor(&screen);
}

void SCheeseTracker::Begin(const XEvent& event) {
  SCursorTracker::Begin(event);
  Confine(true);
  if (cheese_ == nullptr) return;
  cheese_->OnTrackEnter();
  cheese_->OnCursorMove(event.where.x, event.where.y);
}

void SCheeseTracker::Move(const XEvent&) {
  // The event's own point is ignored: ConvertPoint reads where the pointer is now and also moves
  // the drawn cursor there.
  const XPoint p = ConvertPoint();
  if (cheese_ != nullptr) cheese_->OnCursorMove(p.x, p.y);
}

void SCheeseTracker::End(const XEvent&) {
  // The confinement ends before the controller check, so the pointer is freed even without a
  // controller.
  Confine(false);
  if (cheese_ == nullptr) return;
  cheese_->OnTrackLeave();
  const XPoint p = ConvertPoint();
  cheese_->OnCursorMove(p.x, p.y);
}

void SCheeseTracker::Enter(const XEvent& event) {
  // The base call must come first: it puts the saved picture back and clears it. Until then
  // UpdateZone would only replace the saved picture instead of changing the visible one.
  SCursorTracker::Enter(event);
  if (cheese_ != nullptr) cheese_->OnTrackBegin(event);
  Move(event);
}

SCursor* SCheeseTracker::GetCursor() { return cheese_ != nullptr ? cheese_->GetCursor() : nullptr; }

// The base answers in pane coordinates, while FindZone expects them relative to the rectangle:
// with its corner at (100, 50), a pointer at (130, 70) becomes (30, 20).
XPoint SCheeseTracker::ConvertPoint() { return SCursorTracker::ConvertPoint() - GetRect().TopLeft(); }

// --- SCheese ---

SCheese::SCheese() = default;

SCheese::~SCheese() {
  ReleaseImages();
  ::ClipCursor(nullptr);
  DeleteCursor();
  tracker_.reset();
}

void SCheese::OnCursorDeleted(SCursor* cursor) {
  // Released, not reset, because the cursor is already being destroyed and a reset would delete it
  // again.
  if (cursor == cursor_.get()) (void)cursor_.release();  // its layer deleted it first
}

void SCheese::DeleteCursor() {
  if (cursor_ == nullptr) return;
  // Without a holder the cursor's destructor does not call back into this object.
  cursor_->SetHolder(nullptr);
  cursor_.reset();
}

void SCheese::SetPane(SKindaPane* pane, XAnimationHost* layer) {
  DeleteCursor();
  cursor_ = std::make_unique<SCursor>(layer, 1);
  cursor_->SetHolder(this);
  pane_ = pane;
}

void SCheese::SetZoneFractions(float a, float b, float c, bool recompute) {
  a_ = a;
  b_ = b;
  c_ = c;
  if (recompute) ComputeBorders();
}

void SCheese::SetTrackRect(const XRect& rect, bool recompute) {
  track_ = rect;
  if (recompute) ComputeBorders();
}

void SCheese::ComputeBorders() {
  // A 200 by 100 rectangle with a = 0.25, b = 0.5, c = 0.25 gives left 50, right 150, bottom 75
  // and top 25. The vertical borders are worked out upwards from the bottom, so the top row takes
  // whatever height remains.
  width_ = track_.Width();
  height_ = track_.Height();
  const LONG side = static_cast<LONG>(a_ * static_cast<float>(width_));
  leftBorder_ = side;
  rightBorder_ = width_ - side;
  bottomBorder_ = height_ - static_cast<LONG>(c_ * static_cast<float>(height_));
  topBorder_ = bottomBorder_ - static_cast<LONG>(b_ * static_cast<float>(height_));
}

void SCheese::ReleaseImages() {
  // Balances the LowerUseCount made in BuildZoneSprites, for the same images that have a picture,
  // before the sprites go.
  for (auto& image : images_)
    if (image != nullptr && image->HasImage()) image->GetRef()->RaiseUseCount();
  images_.clear();
}

void SCheese::BuildZoneSprites() {
  std::vector<LONG> ids;
  // The slots of images_ follow this order: idle pictures at 0 to 8, active ones at 9 to 17, extra
  // ones from 18.
  for (const SCheeseZone& zone : zones_) ids.push_back(zone.idleImage);
  for (const SCheeseZone& zone : zones_) ids.push_back(zone.activeImage);
  ids.insert(ids.end(), extraImages_.begin(), extraImages_.end());
  ReleaseImages();
  images_.resize(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    try {
      images_[i] = std::make_unique<XSprite>(ids[i]);
    } catch (const CException&) {
      // A picture that fails to load leaves an empty sprite in its slot, so the later slots keep
      // their numbers.
      images_[i] = std::make_unique<XSprite>(0);
    }
    if (images_[i]->HasImage()) images_[i]->GetRef()->LowerUseCount();
  }
}

void SCheese::StartTracking() {
  StopTracking();
  tracker_ = MakeTracker();
}

void SCheese::StopTracking() { tracker_.reset(); }

std::unique_ptr<SCheeseTracker> SCheese::MakeTracker() { return std::make_unique<SCheeseTracker>(track_, pane_, this); }

void SCheese::SetPaused(int paused) {
  paused_ = paused;
  if (paused == 0) UpdateZone();
}

void SCheese::SetEnabled(int enabled) { enabled_ = enabled; }

void SCheese::OnTrackBegin(const XEvent& event) {
  // Unlike OnCursorMove, this updates the zone even while paused.
  pointer_ = event.where;
  UpdateZone();
}

void SCheese::OnTrackEnter() {}
void SCheese::OnTrackLeave() {}

void SCheese::OnCursorMove(LONG x, LONG y) {
  // Recorded even while paused, because SetPaused(0) applies this position.
  pointer_ = XPoint(x, y);
  if (tracker_ != nullptr && paused_ == 0) UpdateZone();
}

void SCheese::Move(int, int, LONG, LONG) {}

void SCheese::NextCursorFrame(int anchor) {
  if (tracker_ == nullptr || cursor_ == nullptr || extraImages_.empty()) return;
  // Checked on use, since callers can shorten the list through ExtraImages; it also wraps the
  // sequence to the first picture.
  if (frameIndex_ >= extraImages_.size()) frameIndex_ = 0;
  cursor_->SetImage(extraImages_[frameIndex_], anchor);
  ++frameIndex_;
}

SCheese::ZoneHit SCheese::FindZone(const XPoint& point) const {
  int column = 0, row = 0;
  LONG t = 0, span = 0;
  // With borders 50 and 150 across, 25 and 75 down, the point (170, 25) is 20 of 50 into column 2
  // and at the very end of row 0: zone 6, fx 26214, fy 65536.
  if (point.x > rightBorder_) {
    column = 2, t = point.x - rightBorder_, span = leftBorder_;
  } else if (point.x > leftBorder_) {
    column = 1, t = point.x - leftBorder_, span = rightBorder_ - leftBorder_;
  } else {
    column = 0, t = point.x, span = leftBorder_;
  }
  const LONG fx = Fraction(t, span);
  if (point.y > bottomBorder_) {
    row = 2, t = point.y - bottomBorder_, span = height_ - bottomBorder_;
  } else if (point.y > topBorder_) {
    row = 1, t = point.y - topBorder_, span = bottomBorder_ - topBorder_;
  } else {
    row = 0, t = point.y, span = topBorder_;
  }
  return ZoneHit{3 * column + row, fx, Fraction(t, span)};
}

void SCheese::UpdateZone() {
  if (tracker_ == nullptr) return;
  const ZoneHit hit = FindZone(pointer_);
  const SCheeseZone& zone = zones_[std::size_t(hit.zone)];
  if (enabled_ != 0) {
    const LONG speedX = Interpolate(zone.speedXLeft, zone.speedXRight, hit.fx);
    // fy grows downwards while the speeds run from bottom to top, hence 1.0 minus fy: at the
    // zone's bottom edge the factor is 0 and speedYBottom applies.
    const LONG speedY = Interpolate(zone.speedYBottom, zone.speedYTop, static_cast<LONG>(kOne) - hit.fy);
    // A speed of exactly 0 goes out as kLeft or kDown with magnitude 0.
    Move(speedX > 0 ? kRight : kLeft, speedY > 0 ? kUp : kDown, std::labs(speedX), std::labs(speedY));
  }
  if (cursor_ == nullptr) return;
  const LONG image = enabled_ != 0 ? zone.activeImage : zone.idleImage;
  // The pointer stands aside while the system pointer shows (outside the rectangle).
  if (cursor_->GetSavedImage() != 0) {
    // Only the saved picture changes; the tracker's next Enter brings it up.
    cursor_->SetSavedImage(image);
    return;
  }
  // An answer of 0 means the picture and hot spot are as before, so nothing is redrawn.
  if (cursor_->SetImage(image, static_cast<int>(zone.anchor)) != 0) {
    if (cursor_->IsDirect()) {
      cursor_->RedrawDirect();
    } else {
      cursor_->Invalidate(1);
    }
  }
}
