/*
 * Turns a dialog control into a slider drawn from a bar picture and a thumb. The palette and
 * thumbs shared by the bars load on first need and stay until FreeSharedArt. Create sizes the
 * buffer and the step width, so it must succeed before the bar is used. Keys and clicks change
 * position_ through Step, while a drag moves only thumbX_, which OnLButtonUp turns back into a
 * position. Drawing composes the buffer off screen, then copies it to the control.
 */
#include "shell/adultdialog/CRungwayBar.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Palette.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/TrackbarMessages.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The palette and the three thumbs every bar draws with.
struct SharedArt {
  CPalId palette;
  DialogPicture thumbs[3];  // by thumb state: focused, without focus, pressed
};

std::unique_ptr<SharedArt>& Art() {
  static std::unique_ptr<SharedArt> art;
  return art;
}

// Null for a state out of range or a picture that is not loaded; Compose then draws the bar
// without a thumb.
const DialogPicture* Thumb(int state) {
  const auto& art = Art();
  return art && state >= 0 && state < 3 && art->thumbs[state].IsLoaded() ? &art->thumbs[state] : nullptr;
}

}  // namespace

void CRungwayBar::LoadSharedArt() {
  auto art = std::make_unique<SharedArt>();
  // The palette comes with the focused thumb.
  art->thumbs[kFocused].Load(adult_ids::kThumbFocused, art->palette);
  art->thumbs[kUnfocused].Load(adult_ids::kThumbUnfocused, art->palette);
  art->thumbs[kPressed].Load(adult_ids::kThumbPressed, art->palette);
  // The new set is filled before it replaces the old one, which is freed here. References from an
  // earlier SharedPalette call end with it.
  Art() = std::move(art);
}

void CRungwayBar::FreeSharedArt() { Art().reset(); }

CPalId& CRungwayBar::SharedPalette() {
  if (!Art()) LoadSharedArt();
  return Art()->palette;
}

CRungwayBar::CRungwayBar(UINT barPicture) { bar_.Load(barPicture, SharedPalette()); }

CRungwayBar::~CRungwayBar() {
  // Unsubclassing keeps the window, if it outlives this object, from sending messages to it.
  if (m_hWnd) {
    StopTimer();
    UnsubclassWindow();
  }
}

BOOL CRungwayBar::Create(UINT id, CWnd* parent, int topicCount, int position) {
  // The cheap checks come first, so a refusal by them leaves the control untouched.
  if (parent == nullptr || !bar_.IsLoaded() || topicCount < 1 || !SubclassDlgItem(id, parent)) return 0;
  topicCount_ = topicCount;
  const LONG width = bar_.Width() + 1;
  const LONG height = std::max<LONG>(bar_.Height() + 2 * kBarTop, kThumbHeight);
  buffer_.Free();
  buffer_.CreateCore(width, height, &SharedPalette());
  SetWindowPos(nullptr, 0, 0, int(width), int(height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetScrollRange(Minimum(), Maximum(), FALSE);
  // A bad start position falls back to the minimum, whereas SetPos clamps to the nearer end.
  if (position < Minimum() || position > Maximum()) position = Minimum();
  position_ = position;
  SetScrollPos(position_, FALSE);
  RECT client;
  GetClientRect(&client);
  // The width is shared among two more steps than there are topics. A client width of 241 with 10
  // topics gives 240 / 12 = 20 pixels per step.
  pixelsPerStep_ = float(client.right - client.left - 1) / float(topicCount_ + 2);
  return 1;
}

int CRungwayBar::SetPos(int position, BOOL redraw, BOOL force) {
  // Cleared even when the position stays the same, so SetRung has to be called after SetPos. The
  // result is the previous position.
  rungCount_ = 0;
  position = std::clamp(position, Minimum(), Maximum());
  const int old = position_;
  if (!force && position == position_) return old;
  position_ = position;
  if (redraw && m_hWnd) Invalidate(FALSE);
  if (m_hWnd) SetScrollPos(position_, FALSE);
  return old;
}

int CRungwayBar::GetPos() {
  // Positions beyond the last topic count as that topic, and the correction is stored too. With 10
  // topics a stored 11 becomes 10, so a step left starts from 10.
  if (position_ > topicCount_) position_ = topicCount_;
  return position_;
}

void CRungwayBar::SetRung(int rung, int rungCount) {
  rung_ = rung;
  rungCount_ = rungCount;
}

// Drawing: the face colour, the bar picture at (0, 3), the thumb over it, then the buffer onto
// the control.

void CRungwayBar::Compose(bool recompute) {
  if (recompute) {
    // The last topic stands in the middle of its wide cell.
    if (position_ > Maximum() - 3) position_ = Maximum() - 1;
    // At 20 pixels per step, position 4 puts the thumb at 60; rung 2 of 5 adds 8, giving 68.
    thumbX_ = int(float(position_ - 1) * pixelsPerStep_);
    if (rungCount_ != 0) thumbX_ += int(pixelsPerStep_ * float(rung_) / float(rungCount_));
  }
  if (!buffer_.IsValid()) return;
  const CPalId& palette = SharedPalette();
  const UINT face = palette.IsValid() ? GetNearestPaletteIndex(palette.GetSafeHandle(), GetSysColor(COLOR_BTNFACE)) : 0;
  buffer_.FillRect(buffer_.PixelRect(), BYTE(face));
  buffer_.Copy(bar_.Dib(), XPoint(0, 0), XPoint(0, kBarTop), XSize(bar_.Width(), bar_.Height()), nullptr, 0);
  if (const DialogPicture* thumb = Thumb(thumbState_)) {
    buffer_.Copy(thumb->Dib(), XPoint(0, 0), XPoint(thumbX_, 0), XSize(thumb->Width(), thumb->Height()), nullptr,
                 kCopyTransparent);
  }
}

void CRungwayBar::Paint(HDC dc, bool recompute) {
  const CPalId& palette = SharedPalette();
  HPALETTE old = SelectDialogPalette(dc, palette);
  Compose(recompute);
  DialogPicture::DrawDib(dc, buffer_, 0, 0, 0, 0, int(buffer_.GetWidth()), int(buffer_.GetHeight()), palette);
  if (old) SelectPalette(dc, old, FALSE);
}

void CRungwayBar::Redraw(bool recompute) {
  if (!m_hWnd) {
    // Without a window only the buffer is brought up to date.
    Compose(recompute);
    return;
  }
  HDC dc = GetDC();
  Paint(dc, recompute);
  ReleaseDC(dc);
}

// Reports the background as erased, because Paint covers it from the buffer; erasing first would
// flicker.
BOOL CRungwayBar::OnEraseBkgnd(HDC) { return TRUE; }

void CRungwayBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  Paint(dc, true);
  EndPaint(m_hWnd, &ps);
}

BOOL CRungwayBar::OnQueryNewPalette() {
  Redraw(false);
  return TRUE;
}

void CRungwayBar::OnPaletteChanged(CWnd* changer) {
  // Skipping its own change avoids an endless round, since redrawing selects the palette again.
  if (changer != this) Redraw(false);
}

// The mouse.

bool CRungwayBar::OnThumb(POINT p) const {
  return p.x >= thumbX_ && p.x < thumbX_ + kThumbWidth && p.y >= 0 && p.y < kThumbHeight;
}

bool CRungwayBar::OnBar(POINT p) const {
  return p.x >= 0 && p.x < bar_.Width() && p.y >= kBarTop && p.y < kBarTop + bar_.Height();
}

void CRungwayBar::Step(int delta) {
  SetPos(std::clamp(GetPos() + delta, Minimum(), Maximum()), FALSE, FALSE);
  rungCount_ = 0;
  Redraw(true);
}

// Expects a point off the thumb; callers test OnThumb first, as a point on it would count as
// right.
void CRungwayBar::StepTowards(POINT p) { Step(p.x < thumbX_ ? -1 : 1); }

void CRungwayBar::StopTimer() {
  if (timer_ != 0 && m_hWnd) KillTimer(timer_);
  timer_ = 0;
}

void CRungwayBar::SetThumb(ThumbState state) {
  thumbState_ = state;
  Redraw(false);
}

void CRungwayBar::OnLButtonDown(UINT, POINT p) {
  if (OnThumb(p)) {
    SetFocus();
    SetCapture();
    // Keeps the thumb from jumping under the pointer: pressed at 66 with the thumb at 60, the
    // offset is 6, and moving to 90 puts the thumb at 84.
    grabX_ = p.x - thumbX_;
    dragging_ = true;
    // Set after SetFocus, whose OnSetFocus handler would otherwise put the focused thumb back.
    SetThumb(kPressed);
    return;
  }
  if (!OnBar(p)) return;
  SetFocus();
  SetCapture();
  StepTowards(p);
  timer_ = SetTimer(kFirstRepeatTimer, kFirstRepeatMs);
  repeating_ = true;
  lastPoint_ = p;
}

void CRungwayBar::OnLButtonDblClk(UINT flags, POINT p) { OnLButtonDown(flags, p); }

void CRungwayBar::OnTimer(UINT_PTR id) {
  // The first timer fires once, then hands over to the repeating one.
  if (id == kFirstRepeatTimer) {
    KillTimer(kFirstRepeatTimer);
    timer_ = SetTimer(kRepeatTimer, kRepeatMs);
    return;
  }
  if (id != kRepeatTimer || GetCapture() != this) return;
  // Steps cease once the thumb reaches the pointer, though the timer runs on.
  if (!OnThumb(lastPoint_)) StepTowards(lastPoint_);
}

void CRungwayBar::OnMouseMove(UINT, POINT p) {
  if (GetCapture() != this) return;
  if (dragging_) {
    thumbX_ = std::clamp(int(p.x) - grabX_, 0, int(buffer_.GetWidth()) - kThumbWidth);
    // No recompute here, or the thumb would snap back to position_, which stays unchanged during a
    // drag.
    Redraw(false);
    return;
  }
  if (!repeating_) return;
  lastPoint_ = p;
  // Leaving the bar or meeting the thumb pauses the repeat. A return steps at once and skips the
  // first delay.
  if (OnThumb(p) || !OnBar(p)) {
    StopTimer();
  } else if (timer_ == 0) {
    StepTowards(p);
    timer_ = SetTimer(kRepeatTimer, kRepeatMs);
  }
}

void CRungwayBar::OnLButtonUp(UINT, POINT) {
  if (GetCapture() != this) return;
  StopTimer();
  repeating_ = false;
  ::ReleaseCapture();
  if (dragging_) {
    dragging_ = false;
    thumbState_ = kFocused;
  }
  // The nearest step, halves rounded up.
  const int index = pixelsPerStep_ > 0 ? int(std::floor(float(thumbX_) / pixelsPerStep_ + 0.5f)) : 0;
  position_ = std::clamp(index + 1, Minimum(), Maximum());
  SetScrollPos(position_, FALSE);
  rungCount_ = 0;
  Redraw(true);
}

// Keys and focus.

UINT CRungwayBar::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CRungwayBar::OnKeyDown(UINT key, UINT, UINT) {
  switch (key) {
    case VK_LEFT: Step(-1); return;
    case VK_RIGHT: Step(1); return;
    case VK_UP:
    case VK_DOWN:
      // Up and down leave the position alone and are handed to the parent.
      if (CWnd* parent = GetParent()) parent->SendMessage(WM_TRACKBAR_UPDOWN, 0, 0);
      return;
    default: Default(); return;
  }
}

void CRungwayBar::OnSetFocus(CWnd*) { SetThumb(kFocused); }

void CRungwayBar::OnKillFocus(CWnd*) {
  StopTimer();
  SetThumb(kUnfocused);
}
