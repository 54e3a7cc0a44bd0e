/*
 * Turns pointer moves and presses into a delayed balloon. A move looks up the tip under the
 * pointer, makes it current_ and starts the wait; the timer's firing then places, shows and blocks
 * it. blocked_ holds the tip that has been shown or pressed and keeps it quiet until a move finds
 * the pointer elsewhere. current_ and blocked_ are bare pointers into tips_, so code that removes
 * tips must clear them too. Nothing shows before CreateBalloon, which makes the balloon and sets
 * enabled_.
 */
#include "widgets/kit/CToolTipManager.h"

#include "framework/core/XString.h"
#include "framework/display/XAnimation.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/services/XShellServices.h"
#include "platform/base/Clock.h"
#include "widgets/text/CTextBoxAnimation.h"
#include "widgets/text/CTextColorMap.h"
#include "widgets/text/CTextFont.h"

#include <climits>

// The order is relied on: ChooseShape tries entries from 0 or from 4, and ApplyShape adds the
// index to the balloon style to get the picture.
const CToolTipManager::Shape CToolTipManager::kShapes[8] = {
    {{107, 63}, {19, 10, 92, 42}, {1, 61}},    // above, to the right of the point
    {{107, 63}, {15, 10, 88, 42}, {105, 61}},  // above, to the left
    {{107, 63}, {19, 21, 92, 53}, {1, 1}},     // below, to the right
    {{107, 63}, {15, 21, 88, 53}, {105, 1}},   // below, to the left
    {{161, 63}, {19, 10, 146, 42}, {1, 61}},   // the same four, wide
    {{161, 63}, {15, 10, 142, 42}, {160, 61}},
    {{161, 63}, {19, 21, 146, 53}, {1, 1}},
    {{161, 63}, {15, 21, 142, 53}, {160, 1}},
};

// --- CToolTip ---

CToolTip::CToolTip(XAnimation* animation_, UINT stringId_, const XPoint* anchor_)
    : animation(animation_), stringId(stringId_) {
  if (anchor_ != nullptr) {
    anchor = *anchor_;
    hasAnchor = 1;
  }
}

XPoint CToolTip::TargetPoint() const {
  const XRect bounds = animation->GetBounds();
  if (hasAnchor != 0) return bounds.TopLeft() + anchor;
  return XPoint((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
}

// --- CTTTextBox ---

CTTTextBox::CTTTextBox(XAnimationLayer* layer, LONG fontId, BYTE textColour, LONG balloonStyle)
    : CTextBox(kFirstFrame, 0, CTextBuffer(), fontId, kJustification, kFirstTextRect, layer),
      textColour_(textColour),
      balloonStyle_(balloonStyle),
      fontId_(fontId) {}

// --- CToolTipTimer ---

CToolTipTimer::CToolTipTimer(CToolTipManager* manager) : manager_(manager) {
  Init(nullptr, CToolTipManager::kDelayMs, 1);
}

void CToolTipTimer::Fire() { manager_->OnTimer(); }

// --- CToolTipManager ---

CToolTipManager::CToolTipManager(BYTE textColour, LONG balloonStyle)
    : timer_(this), textColour_(textColour), balloonStyle_(balloonStyle) {}

CToolTipManager::~CToolTipManager() {
  balloon_.reset();
  tips_.clear();
}

void CToolTipManager::CreateBalloon(XAnimationLayer* layer, LONG fontId) {
  balloon_.reset();
  balloon_ = std::make_unique<CTTTextBox>(layer, fontId, textColour_, balloonStyle_);
  CTextColorMap colours;
  MakeSolidColorMap(fontId, colours, textColour_);
  balloon_->SetColorMap(colours);
  balloon_->Relayout(1, 0);
  if (CTextBoxAnimation* animation = balloon_->GetAnimation(); animation != nullptr) animation->SetZ(INT_MAX);
  balloon_->Hide();
  shown_ = 0;
  enabled_ = 1;
}

void CToolTipManager::AddTip(XAnimation* animation, UINT stringId, const XPoint* anchor) {
  // Newest first, so where animations overlap FindTip meets the latest tip first. The tips sit
  // behind unique_ptr, so current_ and blocked_ stay good when the vector moves its elements.
  tips_.insert(tips_.begin(), std::make_unique<CToolTip>(animation, stringId, anchor));
}

void CToolTipManager::RemoveTip(XAnimation* animation) {
  if (animation == nullptr) return;
  for (auto it = tips_.begin(); it != tips_.end(); ++it) {
    if ((*it)->animation != animation) continue;
    // Must come before the erase, which deletes the tip blocked_ may point to.
    if (blocked_ == it->get()) blocked_ = nullptr;
    tips_.erase(it);
    break;
  }
  HideBalloon();
  current_ = nullptr;
}

void CToolTipManager::RemoveAllTips() {
  HideBalloon();
  current_ = nullptr;
  blocked_ = nullptr;
  tips_.clear();
}

void CToolTipManager::Disable() {
  enabled_ = 0;
  HideBalloon();
  current_ = nullptr;
  timer_.Suspend();
}

void CToolTipManager::EnableAllTips() {
  for (auto& tip : tips_) tip->enabled = 1;
}

void CToolTipManager::DisableAllTips() {
  // Only the tips present now are switched off; one added later starts enabled.
  for (auto& tip : tips_) tip->enabled = 0;
  HideBalloon();
  current_ = nullptr;
  timer_.Suspend();
}

CToolTip* CToolTipManager::FindTip(const XPoint& point) const {
  if (ToolTipsEnabled == 0) return nullptr;
  for (const auto& tip : tips_) {
    XAnimation* animation = tip->animation;
    if (tip->enabled != 0 && animation->GetLayer() != nullptr && animation->HitTest(point.x, point.y)) return tip.get();
  }
  return nullptr;
}

void CToolTipManager::HideBalloon() {
  if (shown_ == 0) return;
  if (balloon_ != nullptr) balloon_->Hide();
  shown_ = 0;
}

void CToolTipManager::OnMouseMove(const XPoint& point) {
  CToolTip* tip = FindTip(point);
  // The block lasts only while the pointer stays on the blocked tip.
  if (tip == nullptr || tip != blocked_) blocked_ = nullptr;
  if (tip == current_ && shown_ != 0) return;
  HideBalloon();
  current_ = nullptr;
  if (tip == blocked_) return;  // also when both are none
  current_ = tip;
  lastPoint_ = point;
  // Reached by every move over a tip that is still pending, so the 500 ms start over until the
  // pointer rests.
  timer_.Resume();
  showTime_ = timeGetTime() + DWORD(delay_);
}

void CToolTipManager::OnMouseDown(const XPoint& point) {
  if (enabled_ == 0) return;
  HideBalloon();
  current_ = nullptr;
  timer_.Suspend();
  blocked_ = FindTip(point);
}

void CToolTipManager::OnTimer() {
  if (enabled_ == 0 || current_ == nullptr || shown_ != 0 || balloon_ == nullptr) return;
  // The signed difference survives the wrap of the 32-bit clock: now 0xFFFFFFF0 against a
  // showTime_ of 100 gives -116, so the wait goes on.
  if (static_cast<LONG>(timeGetTime() - showTime_) < 0) return;
  PlaceBalloon(*current_);
  balloon_->Show();
  balloon_->UpdatePane();
  shown_ = 1;
  blocked_ = current_;
  timer_.Suspend();
}

int CToolTipManager::ChooseShape(int first, const XPoint& target, const XSize& pane) {
  // With a 640 by 480 pane and target 600, 100, shape 0 would span x 599 to 706 and fails; shape 1
  // starts at 600 - 105 = 495, ends at 602 and is taken.
  for (int s = first; s < first + 3; ++s) {
    const Shape& shape = kShapes[s];
    const XPoint topLeft = target - shape.anchor;
    if (topLeft.y >= 0 && topLeft.y + shape.size.cy <= pane.cy && topLeft.x >= 0 && topLeft.x + shape.size.cx <= pane.cx)
      return s;
  }
  return first + 3;
}

void CToolTipManager::PlaceBalloon(const CToolTip& tip) {
  const XPoint target = tip.TargetPoint();
  XLayerPane* pane = balloon_->GetPane();
  // Without a pane nothing fits in 0 by 0, so the fourth shape of the group is used.
  const XSize paneSize = pane != nullptr ? pane->GetSize() : XSize(0, 0);
  CTextBuffer text(LoadXString(tip.stringId));
  balloon_->GetText() = text;
  LONG width = 0;
  if (CTextFont* font = balloon_->GetFont(); font != nullptr)
    width = font->TextWidth(balloon_->GetText(), 0, balloon_->GetText().GetLength());
  ApplyShape(ChooseShape(width >= kWideText ? 4 : 0, target, paneSize), target);
}

void CToolTipManager::ApplyShape(int index, const XPoint& target) {
  const Shape& shape = kShapes[index];
  shape_ = index;
  balloon_->SetBackSprite(balloonStyle_ + index, XPoint(0, 0));
  balloon_->SetFrame(XRect(target - shape.anchor, shape.size));
  balloon_->SetTextRect(shape.textRect);
  // Last, since the text has to be laid out again in the new frame and text rectangle.
  balloon_->Relayout(1, 0);
}
