/*
 * Draws a table of topics from two pictures of the same layout and turns mouse and keyboard input
 * into a topic number. The input handlers that choose a topic end in SelectTopic, which keeps the
 * range, repaints the two cells that differ and moves the rungway bar. The constructor records the
 * bar's topic and rung before anything moves, and Restore uses them when the dialog is cancelled.
 * Topics count from 0 down the first column and on down the second, which starts at topic
 * column1_; bar positions count from 1.
 */
#include "shell/adultdialog/TopicsDialog.h"

#include "framework/core/XString.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/windows/Cursor.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/CRungwayBar.h"
#include "widgets/kit/RungwayProgress.h"

#include <algorithm>

namespace {

constexpr int kMarginLeft = 3, kMarginTop = 3, kMarginRight = 3, kMarginBottom = 0;
constexpr int kRows = 13;

// Keeps the number usable as an index into the tables of pictures and splits.
int ActivityIndex(int activity) { return std::clamp(activity, 0, RungwayProgress::kActivities - 1); }

}  // namespace

// ----- TopicDib ---------------------------------------------------------------------------------

TopicDib::TopicDib(int activity, CRungwayBar* bar) : activity_(ActivityIndex(activity)), bar_(bar) {
  if (bar_ != nullptr) {
    topic_ = initialTopic_ = bar_->GetPos() - 1;
    initialRung_ = bar_->GetRung();
    initialRungCount_ = bar_->GetRungCount();
  }
  topics_.Load(adult_ids::kTopicsPictures[activity_], palette_);
  highlight_.Load(adult_ids::kTopicsHighlights[activity_], palette_);
  column1_ = adult_ids::kTopicsColumn1;
  const int width = int(topics_.Width()), height = int(topics_.Height());
  const int usableWidth = width - kMarginLeft - kMarginRight;
  const int usableHeight = height - kMarginTop - kMarginBottom;
  // At a picture height of 198 this is 195 / 13 = 15. The minimum of 1 keeps TopicAt from dividing
  // by 0 when the picture has no height.
  rowHeight_ = std::max(1, usableHeight / kRows);
  int split = adult_ids::kTopicsSplitX[activity_];
  // A split of 0 means the middle: a width of 306 leaves 300, so the columns run from 3 to 153 and
  // from 153 to 303.
  if (split == 0) split = usableWidth / 2;
  firstCell_[0] = RECT{kMarginLeft, kMarginTop, split + kMarginLeft, kMarginTop + rowHeight_};
  firstCell_[1] = RECT{split + kMarginLeft, kMarginTop, width - kMarginRight, kMarginTop + rowHeight_};
}

TopicDib::~TopicDib() = default;

int TopicDib::TopicCount() const { return RungwayProgress::TopicCount(activity_); }

// With 20 topics and 13 in the first column the second has 7; with 10 topics it has none.
int TopicDib::ColumnCount(int column) const {
  return column == 0 ? std::min(column1_, TopicCount()) : std::max(0, TopicCount() - column1_);
}

RECT TopicDib::CellOf(int topic) const {
  RECT r = firstCell_[Column(topic)];
  const int dy = Row(topic) * rowHeight_;
  return RECT{r.left, r.top + dy, r.right, r.bottom + dy};
}

// Points outside still give a cell, as a drag needs. The row is not checked against the topics:
// with 20 topics and column1_ at 13, row 9 of the second column gives 22, which SelectTopic clamps
// to 19.
int TopicDib::TopicAt(POINT p) const {
  const int column = p.x <= firstCell_[0].right ? 0 : 1;
  int row;
  if (p.y < kMarginTop) {
    row = 0;
  } else if (p.y < kMarginTop + kRows * rowHeight_) {
    row = (p.y - kMarginTop) / rowHeight_;
  } else {
    row = column == 0 ? kRows - 1 : ColumnCount(1) - 1;
  }
  return column == 0 ? row : column1_ + row;
}

void TopicDib::DrawCell(HDC dc, int topic, bool chosen) {
  const RECT cell = CellOf(topic);
  const DialogPicture& picture = chosen ? highlight_ : topics_;
  picture.DrawPart(dc, cell.left + offset_.x, cell.top + offset_.y, cell.left, cell.top, cell.right - cell.left,
                   cell.bottom - cell.top, palette_);
  // DrawFocusRect inverts pixels, so it must follow a fresh copy of the cell; a second one over
  // the first would erase it.
  if (chosen && GetFocus() == this) {
    RECT focus{cell.left + 1 + offset_.x, cell.top + 1 + offset_.y, cell.right - 1 + offset_.x,
               cell.bottom - 1 + offset_.y};
    DrawFocusRect(dc, &focus);
  }
}

void TopicDib::SelectTopic(int topic, bool clamp) {
  const int total = TopicCount();
  if (topic < 0 || topic >= total) {
    if (!clamp) return;
    topic = std::clamp(topic, 0, total - 1);
  }
  if (topic == topic_) return;
  const int old = topic_;
  topic_ = topic;
  if (m_hWnd) {
    HDC dc = GetDC();
    HPALETTE oldPalette = SelectDialogPalette(dc, palette_);
    DrawCell(dc, old, false);
    DrawCell(dc, topic_, true);
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    ReleaseDC(dc);
  }
  if (bar_ != nullptr) bar_->SetPos(topic_ + 1, TRUE, FALSE);
}

void TopicDib::Restore() {
  SelectTopic(initialTopic_, true);
  if (bar_ == nullptr) return;
  // SelectTopic may have moved the bar and dropped its rung, so the rung is set after it.
  bar_->SetRung(initialRung_, initialRungCount_);
  bar_->Redraw(true);
}

// OnPaint draws the picture over the window, so erasing first would only flicker.
BOOL TopicDib::OnEraseBkgnd(HDC) { return TRUE; }

void TopicDib::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  HPALETTE old = SelectDialogPalette(dc, palette_);
  topics_.Draw(dc, offset_.x, offset_.y, palette_);
  DrawCell(dc, topic_, true);
  if (old) SelectPalette(dc, old, FALSE);
  EndPaint(m_hWnd, &ps);
}

void TopicDib::OnLButtonDown(UINT, POINT p) {
  SetFocus();
  // Capture brings the moves and the release here even outside the window.
  SetCapture();
  SelectTopic(TopicAt(p), true);
}

void TopicDib::OnMouseMove(UINT, POINT p) {
  if (GetCapture() == this) SelectTopic(TopicAt(p), true);
}

void TopicDib::OnLButtonUp(UINT, POINT) {
  if (GetCapture() == this) ::ReleaseCapture();
}

// Without these codes the dialog would take the arrows to change controls and the letters as
// mnemonics.
UINT TopicDib::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TopicDib::OnKeyDown(UINT key, UINT, UINT) {
  const int column = Column(topic_), row = Row(topic_);
  const int first = column == 0 ? 0 : column1_;
  switch (key) {
    case VK_HOME: SelectTopic(0, true); return;
    case VK_END: SelectTopic(TopicCount() - 1, true); return;
    case VK_PRIOR: SelectTopic(first, true); return;
    case VK_NEXT: SelectTopic(first + ColumnCount(column) - 1, true); return;
    // Up and Down cross between the columns, since the numbers run on: with column1_ at 13, Up
    // from 13 gives 12, the foot of the first column.
    case VK_UP: SelectTopic(topic_ - 1, true); return;
    case VK_DOWN: SelectTopic(topic_ + 1, true); return;
    case VK_LEFT:
      if (column == 1) SelectTopic(row, false);
      return;
    case VK_RIGHT:
      // The second column may be shorter: with 20 topics, Right from 12 asks for 25 and gets 19.
      if (column == 0 && ColumnCount(1) > 0) SelectTopic(std::min(column1_ + row, TopicCount() - 1), false);
      return;
    default: return;
  }
}

// A letter counts from A as 0, so C gives topic 2; one past the last topic is ignored.
void TopicDib::OnChar(UINT ch, UINT, UINT) {
  if (ch >= 'a' && ch <= 'z') SelectTopic(int(ch - 'a'), false);
  else if (ch >= 'A' && ch <= 'Z') SelectTopic(int(ch - 'A'), false);
}

// The focus frame is part of the painting and must appear or go.
void TopicDib::OnSetFocus(CWnd*) { Invalidate(FALSE); }
void TopicDib::OnKillFocus(CWnd*) { Invalidate(FALSE); }

BOOL TopicDib::OnQueryNewPalette() {
  Invalidate(FALSE);
  return TRUE;
}

void TopicDib::OnPaletteChanged(CWnd* changer) {
  // Answering its own palette change could make it repaint and change the palette again without
  // end.
  if (changer != this) Invalidate(FALSE);
}

// ----- TopicsDialog -----------------------------------------------------------------------------

TopicsDialog::TopicsDialog(int activity, CRungwayBar* bar, CWnd* parent)
    : CDialog(adult_ids::kTopicsTemplate, parent), activity_(ActivityIndex(activity)), picture_(activity_, bar) {}

TopicsDialog::~TopicsDialog() = default;

BOOL TopicsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The captions have consecutive ids in the order of the activities.
  SetWindowText(LoadXString(adult_ids::kTopicsCaptionFirst + UINT(activity_)));
  RECT client;
  GetClientRect(&client);
  const SIZE size = picture_.PictureSize();
  const int x = (client.right - client.left - size.cx) / 2;
  const std::string windowClass = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), 0);
  picture_.Create(windowClass.c_str(), "", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                  RECT{x, kPictureTop, x + size.cx, kPictureTop + size.cy}, this, adult_ids::kTopicPicture);
  picture_.SetFocus();
  return FALSE;  // the focus is set
}

void TopicsDialog::OnCancel() {
  picture_.Restore();
  CDialog::OnCancel();
}
