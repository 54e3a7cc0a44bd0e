/*
 * Turns pointer positions into integer values and values into thumb positions. A press on the
 * track and each drag step go through FollowPointer, which moves the thumb and then updates
 * value_; SetValue and SetRange go the other way, from value to thumb. Both ways place the thumb
 * through PlaceThumbAtOffset, which pins the offset. A press on the thumb creates a tracker that
 * feeds DragTo until the release. Thumb and tracker point back at the slider, so its destructor
 * clears those pointers.
 */
#include "widgets/kit/SSlider.h"

#include "framework/display/XApplication.h"
#include "framework/display/XBasicPane.h"
#include "framework/display/XEvent.h"
#include "framework/display/XModule.h"
#include "framework/display/XWindow.h"
#include "platform/windows/Input.h"
#include "platform/windows/Window.h"

#include <algorithm>
#include <memory>

SSliderThumb::SSliderThumb(XAnimationHost* layer, SSlider* slider) : XSpriteAnimation(layer), slider_(slider) {}

SSliderThumb::~SSliderThumb() {
  // A slider_ that is still set means the slider is not the one deleting the thumb, so its
  // unique_ptr must let go or it would delete the thumb again.
  if (slider_ != nullptr) (void)slider_->thumb_.release();  // its layer deleted it first
}

int SSliderThumb::OnMouseDown(const XEvent&) { return slider_ != nullptr ? slider_->StartDrag() : 0; }

SSlider::SSlider(XAnimationHost* layer, const XPoint& position, LONG trackSprite, LONG thumbSprite,
                 const XPoint& thumbOffset)
    : XSpriteAnimation(layer),
      trackSprite_(trackSprite),
      thumbSprite_(thumbSprite),
      home_(position + thumbOffset),
      margin_(thumbOffset.x),
      marginY_(thumbOffset.y) {
  ChangeSpriteAt(trackSprite, position.x, position.y);
  thumb_ = std::make_unique<SSliderThumb>(layer, this);
  thumb_->ChangeSpriteAt(thumbSprite, home_.x, home_.y);
}

SSlider::~SSlider() {
  if (auto* tracker = dynamic_cast<SSliderTracker*>(GetCurrentTracker()); tracker != nullptr) tracker->ForgetSlider(this);
  if (thumb_ != nullptr) {
    // Comes before the reset, so that the thumb's destructor leaves thumb_ alone.
    thumb_->ForgetSlider();
    thumb_.reset();
  }
}

LONG SSlider::ThumbWidth() const { return thumb_ != nullptr ? thumb_->GetSize().cx : 0; }

LONG SSlider::GetThumbOffset() const { return thumb_ != nullptr ? thumb_->GetPosition().x - home_.x : 0; }

LONG SSlider::ThumbOffsetOf(LONG value) const {
  if (value == min_) return 0;
  // The full width is pinned to Limit() when the thumb is placed, so the maximum reaches the end
  // of the travel whatever pixelsPerUnit_ rounds to.
  if (value == max_) return TrackWidth();
  if (pixelsPerUnit_ <= 0.0f) return 0;
  return static_cast<LONG>(static_cast<float>(value - min_) * pixelsPerUnit_);
}

LONG SSlider::ClampOffset(LONG offset) const {
  const LONG limit = Limit();
  // The limit is negative when the track is too short for the thumb and margin; the offset is then
  // 0.
  if (offset > limit) return std::max<LONG>(limit, 0);
  return std::max<LONG>(offset, 0);
}

LONG SSlider::ValueAt(LONG thumbX) const {
  if (pixelsPerUnit_ <= 0.0f) return min_;
  // At 10 pixels per unit in a range of 0 to 10, offset 44 gives (5 + 44) / 10 = 4 and offset 46
  // gives 5. Offset 105 would give 11, which the clamp brings back to 10.
  const double half = static_cast<double>(static_cast<LONG>(pixelsPerUnit_ * 0.5f));
  const LONG units = static_cast<LONG>((half + static_cast<double>(thumbX - home_.x)) / pixelsPerUnit_);
  return std::clamp<LONG>(min_ + units, std::min(min_, max_), std::max(min_, max_));
}

void SSlider::PlaceThumbAtOffset(LONG offset) {
  if (thumb_ != nullptr) thumb_->MoveTo(home_.x + ClampOffset(offset), home_.y);
}

void SSlider::SetRange(LONG min, LONG max) {
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  const LONG room = TrackWidth() - ThumbWidth() - 2 * margin_;
  pixelsPerUnit_ = max != min ? static_cast<float>(room) / static_cast<float>(max - min) : 0.0f;
  if (pixelsPerUnit_ <= 0.0f) pixelsPerUnit_ = 0.0f;
  if (value_ < min_) {
    value_ = min_;
    PlaceThumbAtOffset(ThumbOffsetOf(min_));
    OnValueChanged(min_);
  } else if (value_ > max_) {
    value_ = max_;
    PlaceThumbAtOffset(ThumbOffsetOf(max_));
    OnValueChanged(max_);
  }
  // Also needed for a value that stayed inside the range, since the new scale changes its offset.
  PlaceThumbAtOffset(ThumbOffsetOf(value_));
}

void SSlider::SetValue(LONG value) {
  if (value == value_) return;
  value_ = value;
  // The value is stored and the thumb placed before the notice, so an override of OnValueChanged
  // already sees both.
  PlaceThumbAtOffset(ThumbOffsetOf(value));
  OnValueChanged(value);
}

void SSlider::FollowPointer(LONG x) {
  const LONG offset = x - position_.x - ThumbWidth() / 2;
  PlaceThumbAtOffset(offset);
  // Worked out from the pinned offset, so a pointer beyond the track counts as one at its end.
  const LONG value = ValueAt(home_.x + ClampOffset(offset));
  if (value != value_) {
    value_ = value;
    OnValueChanged(value);
  }
}

void SSlider::SnapThumb() { PlaceThumbAtOffset(ThumbOffsetOf(value_)); }

int SSlider::OnMouseDown(const XEvent& event) {
  FollowPointer(event.where.x);
  SnapThumb();
  OnThumbMoved();
  return 1;
}

void SSlider::DragTo(LONG x, bool release) {
  FollowPointer(x);
  // During the drag the thumb may rest between two values; only the release lines it up with
  // value_.
  if (release) SnapThumb();
  OnThumbMoved();
  if (XBasicPane* pane = GetLayerPane(); pane != nullptr) pane->UpdateNow();
}

void SSlider::Invalidate(int ownOnly) {
  XSpriteAnimation::Invalidate(ownOnly);
  if (thumb_ != nullptr) thumb_->Invalidate(ownOnly);
}

int SSlider::StartDrag() {
  // The tracker is built on the layer's pane, so without one no drag starts, though the press
  // still answers 1.
  if (GetLayerPane() == nullptr) return 1;
  new SSliderTracker(this);
  return 1;
}

void SSlider::OnValueChanged(LONG) {}
void SSlider::OnThumbMoved() {}

SSliderTracker::SSliderTracker(SSlider* slider) : XTracker(slider->GetLayerPane(), true), slider_(slider) {}

void SSliderTracker::OnMove(const XEvent& event) {
  if (slider_ != nullptr) slider_->DragTo(event.where.x, false);
}

int SSliderTracker::OnEnd(const XEvent& event) {
  if (slider_ != nullptr) slider_->DragTo(event.where.x, true);
  return 1;
}

// The current tracker may be dragging another slider, which must keep its drag.
void SSliderTracker::ForgetSlider(const SSlider* slider) {
  if (slider == slider_) slider_ = nullptr;
}

XPoint GetCursorClientPos(XWindow* window) {
  POINT p{0, 0};
  ::GetCursorPos(&p);
  if (window == nullptr) {
    XModule* module = GetCurrentModule();
    if (module != nullptr) window = module->GetWindow();
  }
  if (window != nullptr && window->GetView() != nullptr) p = window->GetView()->ScreenToClient(p);
  return XPoint(p.x, p.y);
}
