/*
 * Lets the user choose a topic with a thumb on a strip, a two-column list or the keys. All of
 * these end in ChooseRung, which clamps the topic, stores it in working_ and updates the list.
 * working_ is a copy of the caller's record: Register refreshes it and only OnOK copies it back,
 * so until then the record is untouched. The bar and the list join the layer at or after Register
 * and leave it in TakeOffLayer; the list is there only while shown. g_current names the dialog
 * constructed last, until its destructor.
 */
#include "widgets/kit/FGrowDialog.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBasicPane.h"
#include "framework/display/XEvent.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/kit/SButton.h"
#include "widgets/kit/SKindaPane.h"

#include <algorithm>

namespace {

FGrowDialog* g_current = nullptr;

constexpr int kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

}  // namespace

FGrowDialog* GetCurrentGrowDialog() { return g_current; }

void CloseGrowDialogIfLocked() {
  if (g_current != nullptr && g_current->IsOpen() && !UserAllowsRungwayAccess()) g_current->OnCancel();
}

// --- FGrowBar ---

FGrowBar::FGrowBar(FGrowDialog* dialog, LONG thumbId, int positions)
    : dialog_(dialog), positions_(positions), length_(positions * kRungSpacing + 27) {
  ChangeSprite(thumbId);
}

int FGrowBar::OnMouseDown(const XEvent& event) {
  if (GetLayerPane() == nullptr) return 1;
  new FGrowBarTracker(this, event);
  return 1;
}

// Undoes the kDrawOffset that MoveThumbTo adds, so a place read here can be passed back unchanged.
XPoint FGrowBar::GetThumbPlace() const { return GetPosition() - kDrawOffset; }

void FGrowBar::MoveThumbTo(const XPoint& place) {
  const XPoint at = place + kDrawOffset;
  MoveTo(at.x, at.y);
}

void FGrowBar::PlaceFor(int index, int slide, const XPoint& offset) {
  offset_ = offset;
  const int last = std::max(positions_ - 1, 0);
  index_ = std::clamp(index, 0, last);
  const int slides = RungwayProgress::SlideCount(dialog_->GetWorking().GetActivity(), index_);
  LONG extra = 0;
  if (index_ == positions_ - 1) {
    extra = kRungSpacing;
  } else if (slide != 0 && slides != 0) {
    // The thumb moves on in proportion to the slide: slide 5 of 20 gives 0.25 * 13 = 3.25, cut to
    // 3. The division is done in double, as whole numbers would give 0.
    extra = static_cast<LONG>(static_cast<double>(slide) / slides * 13.0);
  }
  MoveThumbTo(XPoint(offset.x + kOriginX + kRungSpacing * index_ + extra, offset.y + kOriginY));
}

// Goes by the middle of the thumb rather than its left edge. The result is not limited here;
// ChooseRung clamps it.
int FGrowBar::IndexAt(LONG x) const { return static_cast<int>((ThumbWidth() / 2 + x - 3 - StripLeft()) / kRungSpacing); }

// --- FGrowBarTracker ---

FGrowBarTracker::FGrowBarTracker(FGrowBar* bar, const XEvent& press)
    : XTracker(bar->GetLayerPane(), true), bar_(bar), grab_(bar->GetThumbPlace() - press.where) {}

void FGrowBarTracker::Follow(const XEvent& event, bool release) {
  // grab_ is the thumb's place minus the press, so the grabbed spot stays under the pointer: thumb
  // at 100, press at 108, pointer now at 130 gives 122.
  LONG x = event.where.x + grab_.x;
  x = std::max(bar_->StripLeft(), std::min(x, bar_->LastPlace()));
  // While dragging, the thumb glides freely; on release ChooseRung moves it to the place of its
  // rung.
  if (!release) bar_->MoveThumbTo(XPoint(x, bar_->GetOffset().y + FGrowBar::kOriginY));
  bar_->GetDialog()->ChooseRung(bar_->IndexAt(x), release);
}

void FGrowBarTracker::OnMove(const XEvent& event) { Follow(event, false); }

int FGrowBarTracker::OnEnd(const XEvent& event) {
  Follow(event, true);
  return 1;
}

// --- FGrowTopics ---

FGrowTopics::FGrowTopics(FGrowDialog* dialog, LONG listId, LONG highlightId, int count)
    : dialog_(dialog), highlightId_(highlightId), count_(count) {
  ChangeSprite(listId);
}

FGrowTopics::~FGrowTopics() = default;

int FGrowTopics::OnMouseDown(const XEvent&) {
  if (GetLayerPane() == nullptr) return 1;
  new FGrowTopicsTracker(this);
  return 1;
}

// Rows are relative to the list picture. Draw uses the same rectangle to cut from the highlighted
// picture and, shifted, to place the piece.
XRect FGrowTopics::RowRect(int row) {
  if (row < kRowsPerColumn) return XRect(XPoint(6, 3 + kRowHeight * row), XSize(kColumnWidth, kRowHeight));
  return XRect(XPoint(190, 3 + kRowHeight * (row - kRowsPerColumn)), XSize(kColumnWidth, kRowHeight));
}

void FGrowTopics::SetSelection(int selection) {
  if (selection == selection_) return;
  if (GetLayer() != nullptr) {
    const XPoint at = GetPosition();
    DamageBounds(*GetLayer(), RowRect(selection_).OffsetBy(at), 1);
    DamageBounds(*GetLayer(), RowRect(selection).OffsetBy(at), 1);
  }
  selection_ = selection;
}

int FGrowTopics::TopicAt(const XPoint& point) const {
  const XPoint local = point - GetPosition();
  // Both clamps matter while dragging: a pointer above or below the list still gives a row, and
  // one on an empty place in a short second column gives the last topic.
  int row = std::clamp<int>(local.y / kRowHeight, 0, kRowsPerColumn - 1);
  if (local.x > kColumnWidth) row += kRowsPerColumn;
  return std::clamp(row, 0, std::max(count_ - 1, 0));
}

void FGrowTopics::Draw(XDrawer& drawer, const XRect& clip) {
  XSpriteAnimation::Draw(drawer, clip);
  if (highlight_ == nullptr) {
    try {
      // Loaded at the first draw; after a failure highlight_ stays null and the next draw tries
      // again.
      highlight_ = std::make_unique<XPixelMap>(highlightId_);
    } catch (const CException&) {
      return;  // no highlighted picture: the list shows without its highlight
    }
  }
  const XRect row = RowRect(selection_);
  const XRect at = row.OffsetBy(GetPosition());
  const XRect cut = at.Intersect(clip);
  if (cut.IsEmpty()) return;
  drawer.DrawPixelMap(*highlight_, row, at, &clip, 0);
}

// --- FGrowTopicsTracker ---

FGrowTopicsTracker::FGrowTopicsTracker(FGrowTopics* topics) : XTracker(topics->GetLayerPane(), true), topics_(topics) {}

void FGrowTopicsTracker::OnBegin(const XEvent& event) { OnMove(event); }

void FGrowTopicsTracker::OnMove(const XEvent& event) {
  topics_->GetDialog()->ChooseRung(topics_->TopicAt(event.where), true);
}

int FGrowTopicsTracker::OnEnd(const XEvent& event) {
  OnMove(event);
  return 1;
}

// --- FGrowDialog ---

FGrowDialog::FGrowDialog(SKindaPane* pane, XAnimationLayer* layer, LONG shadeId, LONG baseId, LONG closeCommand,
                         RungwayProgress* record, XAnimation* extraAnimation)
    : SModalDialog(pane, layer, shadeId != 0 ? shadeId : baseId + 12, baseId + 2),
      working_(*record),
      callerRecord_(record),
      baseId_(baseId) {
  // The copy must not save itself when destroyed; only the caller's record may do that.
  working_.SetSaveOnDestroy(false);
  SetOpenCommand(0);
  SetCloseCommand(closeCommand);
  okButton_ = AddChild(std::make_unique<SButton>(
      SButtonSpec{kOkCommand, baseId + 6, baseId + 7, kOkUp.x, kOkUp.y, 0}, this, nullptr));
  cancelButton_ = AddChild(std::make_unique<SButton>(
      SButtonSpec{kCancelCommand, baseId + 8, baseId + 9, kCancelUp.x, kCancelUp.y, 0}, this, nullptr));
  topicsButton_ = AddChild(std::make_unique<SButton>(
      SButtonSpec{kTopicsCommand, baseId + 10, baseId + 11, kTopicsAt.x, kTopicsAt.y, 0}, this, nullptr));
  const int topics = RungwayProgress::TopicCount(working_.GetActivity());
  bar_ = std::make_unique<FGrowBar>(this, baseId + 1, topics);
  topics_ = std::make_unique<FGrowTopics>(this, baseId + 4, baseId + 5, topics);
  if (extraAnimation != nullptr) AttachAnimation(extraAnimation);
  g_current = this;
}

FGrowDialog::~FGrowDialog() {
  TakeOffLayer();
  // A dialog made later may have taken the place; it is then left alone.
  if (g_current == this) g_current = nullptr;
}

int FGrowDialog::TopicCount() const { return RungwayProgress::TopicCount(working_.GetActivity()); }

void FGrowDialog::SetClickSound(LONG sound) {
  for (SButton* button : {okButton_, cancelButton_, topicsButton_}) button->SetClickSound(sound);
}

void FGrowDialog::SetSoundChannel(XSoundChannel* channel) {
  for (SButton* button : {okButton_, cancelButton_, topicsButton_}) {
    button->SetPooledChannel(nullptr);
    button->SetSoundChannel(channel);
  }
}

void FGrowDialog::CenterInPane() {
  const LONG background = GetBackgroundId();
  // Centres with the picture that goes with the shown list, then puts the present one back,
  // because ShowList swaps pictures without centring again.
  SetBackgroundId(baseId_ + 3);
  SModalDialog::CenterInPane();
  SetBackgroundId(background);
}

XPoint FGrowDialog::PaneOffset() const { return const_cast<FGrowDialog*>(this)->GetPosition(); }

// Before the buttons are on a layer their places count from the dialog; afterwards from the pane.
XPoint FGrowDialog::ChildOffset() const { return okButton_->GetLayer() != nullptr ? PaneOffset() : XPoint(0, 0); }

void FGrowDialog::PlaceButtons() {
  const XPoint offset = ChildOffset();
  const XPoint ok = (listShown_ != 0 ? kOkDown : kOkUp) + offset;
  const XPoint cancel = (listShown_ != 0 ? kCancelDown : kCancelUp) + offset;
  okButton_->MoveTo(ok.x, ok.y);
  cancelButton_->MoveTo(cancel.x, cancel.y);
}

void FGrowDialog::ShowList(bool show) {
  listShown_ = show ? 1 : 0;
  DamageBounds();
  SetBackgroundId(baseId_ + (show ? 3 : 2));
  PlaceButtons();
  // Off the layer only the flag, picture and buttons change; Register brings the list in later.
  if (!registered_) return;
  if (show) {
    const XPoint at = PaneOffset() + XPoint(FGrowTopics::kOriginX, FGrowTopics::kOriginY);
    topics_->MoveTo(at.x, at.y);
    if (topics_->GetLayer() == nullptr) topics_->AttachToLayer(GetLayer(), 1);
    topics_->Invalidate(1);
  } else if (topics_->GetLayer() != nullptr) {
    topics_->Invalidate(0);
    topics_->AttachToLayer(nullptr, 0);
  }
  DamageBounds();
}

void FGrowDialog::ToggleTopics() {
  ShowList(listShown_ == 0);
  if (SKindaPane* pane = GetPane(); pane != nullptr) pane->UpdateNow();
}

void FGrowDialog::Register() {
  changed_ = 0;
  working_ = *callerRecord_;
  // The assignment brings the caller's save setting along, so it is switched off again.
  working_.SetSaveOnDestroy(false);
  registered_ = true;
  const XPoint offset = PaneOffset();
  bar_->PlaceFor(working_.GetTopic(), working_.GetSlide(), offset);
  bar_->AttachToLayer(GetLayer(), 1);
  bar_->Invalidate(1);
  topics_->SetSelection(working_.GetTopic());
  // Needs registered_ to be set already, or ShowList would return before attaching the list.
  if (listShown_ != 0) ShowList(true);
}

void FGrowDialog::TakeOffLayer() {
  for (XSpriteAnimation* part : {static_cast<XSpriteAnimation*>(bar_.get()), static_cast<XSpriteAnimation*>(topics_.get())}) {
    // Lets Unregister, Abandon and the destructor each call this without minding what ran before.
    if (part == nullptr || part->GetLayer() == nullptr) continue;
    part->Invalidate(0);
    part->AttachToLayer(nullptr, 0);
  }
  registered_ = false;
}

void FGrowDialog::Unregister() { TakeOffLayer(); }

void FGrowDialog::Abandon() {
  TakeOffLayer();
  SModalDialog::Abandon();
}

int FGrowDialog::OnCommand(LONG id, LPARAM data) {
  if (id == kTopicsCommand && IsOpen()) {
    ToggleTopics();
    return 1;
  }
  return SModalDialog::OnCommand(id, data);
}

void FGrowDialog::OnOK() {
  // Without a choice OK ends as a cancel and the caller's record is not written.
  if (changed_ == 0) {
    OnCancel();
    return;
  }
  // The caller's record keeps its own saving; the rest comes from the working copy.
  const bool saves = callerRecord_->SavesOnDestroy();
  *callerRecord_ = working_;
  callerRecord_->SetSaveOnDestroy(saves);
  SModalDialog::OnOK();
}

void FGrowDialog::ChooseRung(int index, bool moveThumb) {
  // Callers may pass out-of-range values: Page Up from topic 3 asks for -2 and gets 0. With no
  // topics the result is 0.
  const int topic = std::clamp(index, 0, std::max(TopicCount() - 1, 0));
  if (moveThumb) bar_->PlaceFor(topic, 0, bar_->GetOffset());
  topics_->SetSelection(topic);
  changed_ = 1;
  working_.SetTopic(topic);
  working_.SetSlide(0);
  if (SKindaPane* pane = GetPane(); pane != nullptr) pane->UpdateNow();
}

int FGrowDialog::OnMouseDown(const XEvent& event) {
  if (const int answer = SModalDialog::OnMouseDown(event)) return answer;
  if (!registered_) return 0;
  const XRect strip(PaneOffset() + XPoint(FGrowBar::kOriginX, FGrowBar::kOriginY),
                    XSize(FGrowBar::kAreaWidth, FGrowBar::kAreaHeight));
  // A press on the thumb is left to the bar, which drags it; elsewhere on the strip the rung under
  // the pointer is chosen at once.
  if (!strip.Contains(event.where) || bar_->HitTest(event.where.x, event.where.y)) return 0;
  ChooseRung(static_cast<int>((event.where.x - strip.left) / FGrowBar::kRungSpacing), true);
  return 1;
}

int FGrowDialog::OnKeyDown(XEvent& event) {
  if (!IsOpen()) return 0;
  if (const int answer = SModalDialog::OnKeyDown(event)) return answer;
  // where.x carries the character and where.y, below, the key code.
  switch (event.where.x) {
    case 'O':
    case 'o':
      OnOK();
      return 1;
    case 'C':
    case 'c':
      OnCancel();
      return 1;
    case 'T':
    case 't':
      ToggleTopics();
      return 1;
    default:
      break;
  }
  const int t = working_.GetTopic();
  const int last = TopicCount() - 1;
  const bool list = listShown_ != 0;
  int next = t;
  switch (event.where.y) {
    case kPageUp:
      // With the list, a page is a column: topic 20 goes to 13, the head of the second column, and
      // topic 12 to 0.
      next = list ? (t >= 13 ? 13 : 0) : t - 5;
      break;
    case kPageDown:
      next = list ? (t < 13 ? 12 : last) : t + 5;
      break;
    case kEnd:
      next = last;
      break;
    case kHome:
      next = 0;
      break;
    case kLeft:
      next = list ? (t >= 13 ? t - 13 : t) : t - 1;
      break;
    case kUp:
      next = list ? t - 1 : t;
      break;
    case kRight:
      // The list has 13 rows a column, so Left and Right change column by 13: with 20 topics,
      // Right from 5 gives 18, and from 10 it asks for 23, which ChooseRung cuts to 19.
      next = list ? t + 13 : t + 1;
      break;
    case kDown:
      next = list ? t + 1 : t;
      break;
    default:
      return 0;
  }
  ChooseRung(next, true);
  return 1;
}
