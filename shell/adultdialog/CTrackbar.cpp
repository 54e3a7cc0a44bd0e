/*
 * Runs a slider on top of a dialog's scroll-bar control, whose own scroll range serves as the
 * store for the limits. Create must come first, since it sets the range, the step width and the
 * save-under bitmap that the rest uses. The position lives in value_, and thumbX_ is derived from
 * it, except during a drag, when the thumb moves alone and the value follows on release. Full
 * repaints go through Draw; a drag or a focus change touches only the thumb, using the pixels kept
 * in saveUnder_. Changes made by mouse or keys reach the parent through NotifyValue.
 */
#include "shell/adultdialog/CTrackbar.h"

#include "platform/base/WinMath.h"
#include "platform/gdi/Pen.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/WindowDC.h"
#include "shell/system/SystemVersion.h"

#include <algorithm>

namespace {

// Track and tick pixels measured from the track's top-left corner.
constexpr int kThumbSpace = 8;       // the track is this much wider than its steps
constexpr int kControlRoom = 21;     // groove, gap and ticks, top to bottom
constexpr int kTickTop = 15, kTickBottom = 21;
constexpr int kStripBackgroundX = 0, kStripBackgroundY = 15;

// A pen of one system colour (or black), deleted with the object.
class ScopedPen {
 public:
  // The pen may be deleted only when no context has it selected, so the drawing helpers put the
  // old pen back before they return.
  explicit ScopedPen(COLORREF colour) : pen_(CreatePen(PS_SOLID, 1, colour)) {}
  ~ScopedPen() { DeleteObject(pen_); }
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;
  operator HPEN() const { return pen_; }

 private:
  HPEN pen_;
};

// A memory context with a bitmap selected, put back and deleted with the object.
class MemoryDc {
 public:
  // old_ is initialised from dc_, so dc_ has to stay declared first. A bitmap can be selected into
  // only one memory context at a time, so two of these objects must not hold the same bitmap
  // together.
  MemoryDc(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)), old_(SelectObject(dc_, bitmap)) {}
  ~MemoryDc() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP old_;
};

void Polyline3(HDC dc, HPEN pen, POINT a, POINT b, POINT c) {
  HPEN old = SelectObject(dc, pen);
  const POINT points[3] = {a, b, c};
  Polyline(dc, points, 3);
  SelectObject(dc, old);
}

// LineTo leaves out the end point: a tick from 15 to 21 colours rows 15 to 20, six pixels.
void Line(HDC dc, HPEN pen, int x0, int y0, int x1, int y1) {
  HPEN old = SelectObject(dc, pen);
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  SelectObject(dc, old);
}

}  // namespace

CTrackbar::CTrackbar() {
  strip_.LoadBitmap(kThumbStripId);
  const SystemVersion& version = GetOSVersionInfo();
  threeD_ = version.Kind() == SystemKind::Windows95 && version.MajorVersion() >= 4;
}

CTrackbar::~CTrackbar() {
  // The save-under is selected only into short-lived MemoryDc objects, so no context holds it
  // here. A control still attached is detached before the object goes.
  if (saveUnder_) DeleteObject(saveUnder_);
  if (m_hWnd) UnsubclassWindow();
}

BOOL CTrackbar::Create(UINT id, CWnd* parent, int minimum, int maximum, int position, int tickStep, BOOL notify) {
  if (parent == nullptr || !SubclassDlgItem(id, parent)) return 0;
  // The range goes in first because Minimum, Maximum and everything built on them read it back
  // from the control.
  SetScrollRange(minimum, maximum, FALSE);
  if (position == 0 || position < minimum || position > maximum) position = minimum;
  RECT client;
  GetClientRect(&client);
  const int width = client.right - client.left, height = client.bottom - client.top;
  const int span = maximum - minimum;
  // Dividing before multiplying by 100 keeps the step a whole number of pixels: a client width of
  // 100 and a range of 0..7 give 92 / 7 = 13, stored as 1300, and a track of 91 pixels. An empty
  // span gives a step of 0.
  pixelsPerStep100_ = span > 0 ? (width - kThumbSpace) / span * 100 : 0;
  value_ = position;
  PlaceThumb();
  tickStep_ = tickStep == 0 ? 1 : tickStep;
  notify_ = notify;
  // Centres the 21 rows of groove and ticks: a client height of 30 puts the top at (30 - 21) >> 1
  // = 4. The left edge below is centred likewise and needs the step width already set.
  thumbTop_ = (height - kControlRoom) >> 1;
  trackLeft_ = (width - TrackLength() - kThumbSpace) >> 1;
  HDC parentDc = parent->GetDC();
  if (saveUnder_) DeleteObject(saveUnder_);
  // Made like the parent's window context, so the bitmap has the screen's colours; a fresh memory
  // context would give a monochrome one.
  saveUnder_ = CreateCompatibleBitmap(parentDc, kThumbWidth, kThumbHeight);
  parent->ReleaseDC(parentDc);
  return 1;
}

int CTrackbar::Minimum() const {
  int minimum = 0, maximum = 0;
  GetScrollRange(&minimum, &maximum);
  return minimum;
}

int CTrackbar::Maximum() const {
  int minimum = 0, maximum = 0;
  GetScrollRange(&minimum, &maximum);
  return maximum;
}

// Moves the value without telling the parent; only user input sends the value message.
int CTrackbar::SetPos(int position, BOOL redraw) {
  if (position < Minimum() || position > Maximum()) return -1;
  const int old = value_;
  value_ = position;
  PlaceThumb();
  if (redraw && m_hWnd) Invalidate(FALSE);
  return old;
}

void CTrackbar::Notify(UINT message, WPARAM wParam) const {
  // SendMessage returns only after the parent has handled the message, so value_ and thumbX_ must
  // be up to date before the call.
  if (CWnd* parent = GetParent()) parent->SendMessage(message, wParam, 0);
}

void CTrackbar::NotifyValue() const {
  if (notify_) Notify(WM_TRACKBAR_VALUE, static_cast<WPARAM>(value_));
}

// Painting.

BOOL CTrackbar::OnEraseBkgnd(HDC) { return TRUE; }  // the paint covers every pixel

void CTrackbar::OnPaint() {
  RECT update;
  // With nothing to update there is no BeginPaint and no drawing.
  if (!GetUpdateRect(m_hWnd, &update, FALSE)) return;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  Draw(dc);
  EndPaint(m_hWnd, &ps);
}

void CTrackbar::Draw(HDC dc) {
  RECT client;
  GetClientRect(&client);
  const bool enabled = IsWindowEnabled() != FALSE;
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
  const ScopedPen black(RGB(0, 0, 0)), shadow(GetSysColor(COLOR_BTNSHADOW)), highlight(GetSysColor(COLOR_BTNHIGHLIGHT));
  if (threeD_) {
    Line(dc, highlight, 1, 1, client.right - 2, 1);
    Line(dc, highlight, 1, 1, 1, client.bottom - 2);
  }
  // A disabled bar shifts each pen one shade lighter: black becomes shadow, and shadow becomes
  // highlight.
  HPEN penA = enabled ? static_cast<HPEN>(black) : static_cast<HPEN>(shadow);
  HPEN penB = enabled ? static_cast<HPEN>(shadow) : static_cast<HPEN>(highlight);
  DrawGroove(dc, penA, penB, enabled);
  DrawTicks(dc, penA, penB, highlight, enabled);
  PlaceThumb();
  // Saved after the groove and ticks but before the thumb, so that the bitmap holds the bare
  // track. The thumb's 16 rows cover the groove and the first tick row.
  SaveUnder(dc, thumbX_);
  {
    // The inner block ends this selection before DrawThumbImage selects the same strip into a
    // context of its own.
    MemoryDc stripDc(dc, strip_);
    RecolourStrip(stripDc);
  }
  DrawThumbImage(dc, thumbX_, GetFocus() == this ? kFocusedThumb : kNormalThumb);
}

void CTrackbar::DrawGroove(HDC dc, HPEN penA, HPEN penB, bool enabled) const {
  const int x0 = trackLeft_, y0 = thumbTop_, l = TrackLength();
  const ScopedPen shadow(GetSysColor(COLOR_BTNSHADOW)), highlight(GetSysColor(COLOR_BTNHIGHLIGHT));
  // The offset of 4 is the middle of the 9-pixel thumb, so the groove runs from the thumb's centre
  // at the first step to its centre at the last. Dark lines at top and left with lighter ones at
  // bottom and right make it look sunken.
  Polyline3(dc, penA, {x0 + 4, y0 + 9}, {x0 + 4, y0 + 3}, {x0 + l + 5, y0 + 3});
  Polyline3(dc, penA, {x0 + 5, y0 + 8}, {x0 + 5, y0 + 4}, {x0 + l + 4, y0 + 4});
  if (enabled) Polyline3(dc, shadow, {x0 + 6, y0 + 7}, {x0 + 6, y0 + 5}, {x0 + l + 3, y0 + 5});
  Polyline3(dc, penB, {x0 + 4, y0 + 10}, {x0 + l + 4, y0 + 10}, {x0 + l + 4, y0 + 3});
  if (enabled) Polyline3(dc, highlight, {x0 + 5, y0 + 9}, {x0 + l + 3, y0 + 9}, {x0 + l + 3, y0 + 4});
}

void CTrackbar::DrawTicks(HDC dc, HPEN penA, HPEN penB, HPEN highlight, bool enabled) const {
  const int y0 = thumbTop_;
  // tickStep_ must be above 0 or the loop would not end; Create turns 0 into 1. A span of 7 with a
  // tick step of 2 gives ticks at 0, 2, 4 and 6, and none at the far end.
  for (int n = 0; n <= Span(); n += tickStep_) {
    const int x = trackLeft_ + n * GetPixelsPerStep() + 4;
    Line(dc, penA, x, y0 + kTickTop, x, y0 + kTickBottom);
    Line(dc, penB, x + 1, y0 + kTickTop, x + 1, y0 + kTickBottom);
    if (enabled && threeD_) Line(dc, highlight, x + 2, y0 + kTickTop, x + 2, y0 + kTickBottom);
  }
}

void CTrackbar::RecolourStrip(HDC stripDc) const {
  if (!strip_.GetSafeHandle()) return;
  HBRUSH old = SelectObject(stripDc, GetSysColorBrush(COLOR_BTNFACE));
  // The fill changes the strip bitmap itself, so later thumb drawing uses the new background.
  // Reading the pixel's present colour each time lets a repaint follow a changed face colour.
  ExtFloodFill(stripDc, kStripBackgroundX, kStripBackgroundY, GetPixel(stripDc, kStripBackgroundX, kStripBackgroundY),
               FLOODFILLSURFACE);
  SelectObject(stripDc, old);
}

void CTrackbar::DrawThumbImage(HDC dc, int x, int image) const {
  if (!strip_.GetSafeHandle()) return;
  MemoryDc stripDc(dc, strip_);
  BitBlt(dc, trackLeft_ + x, thumbTop_, kThumbWidth, kThumbHeight, stripDc, image, 0, SRCCOPY);
}

void CTrackbar::SaveUnder(HDC dc, int x) const {
  if (!saveUnder_) return;
  MemoryDc saved(dc, saveUnder_);
  BitBlt(saved, 0, 0, kThumbWidth, kThumbHeight, dc, trackLeft_ + x, thumbTop_, SRCCOPY);
}

void CTrackbar::RestoreUnder(HDC dc, int x) const {
  if (!saveUnder_) return;
  MemoryDc saved(dc, saveUnder_);
  BitBlt(dc, trackLeft_ + x, thumbTop_, kThumbWidth, kThumbHeight, saved, 0, 0, SRCCOPY);
}

void CTrackbar::ShowThumb(int image) {
  if (!m_hWnd) return;
  HDC dc = GetDC();
  // The images are the same size and copied opaquely, so the new one fully replaces the old and
  // the save-under stays valid.
  DrawThumbImage(dc, thumbX_, image);
  ReleaseDC(dc);
}

// The mouse, relative to the track's left edge and the thumb's top.

void CTrackbar::OnLButtonDown(UINT, POINT p) {
  SetFocus();
  const int x = p.x - trackLeft_, y = p.y - thumbTop_;
  if (x >= thumbX_ && x <= thumbX_ + kThumbWidth && y >= 0 && y <= kThumbHeight) {
    SetCapture();
    dragging_ = true;
    // Remembers where in the thumb it was gripped, so that it doesn't jump to the pointer. With
    // the track at 4 and the thumb at 32, a press at 40 grips at 4; moving to 50 puts the thumb at
    // 42.
    grabX_ = x - thumbX_;
    grabY_ = y;
    ShowThumb(kPressedThumb);
    return;
  }
  // Presses below the thumb count too, down to 28 pixels from its top. The step is not reported
  // here but when the button goes up.
  if (y >= 0 && y <= 28) StepTowards(x);
}

void CTrackbar::OnLButtonDblClk(UINT flags, POINT p) { OnLButtonDown(flags, p); }

void CTrackbar::StepTowards(int x) {
  if (x < thumbX_ && value_ > Minimum()) {
    --value_;
  } else if (x > thumbX_ && value_ < Maximum()) {
    ++value_;
  } else {
    return;
  }
  PlaceThumb();
  Invalidate(FALSE);
}

void CTrackbar::OnMouseMove(UINT, POINT p) {
  if (!dragging_ || GetCapture() != this) return;
  const int left = std::clamp(p.x - trackLeft_ - grabX_, 0, TrackLength());
  if (left == thumbX_) return;
  RECT client;
  GetClientRect(&client);
  HDC dc = GetDC();
  HBITMAP copy = CreateCompatibleBitmap(dc, client.right, client.bottom);
  {
    MemoryDc composed(dc, copy);
    BitBlt(composed, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // Restoring must precede saving: where the old and new places overlap, the save would
    // otherwise pick up pixels of the old thumb. Working on a copy and sending it back in one blit
    // avoids flicker.
    RestoreUnder(composed, thumbX_);
    SaveUnder(composed, left);
    DrawThumbImage(composed, left, kPressedThumb);
    BitBlt(dc, 0, 0, client.right, client.bottom, composed, 0, 0, SRCCOPY);
  }
  DeleteObject(copy);
  ReleaseDC(dc);
  thumbX_ = left;
}

void CTrackbar::OnLButtonUp(UINT, POINT) {
  if (dragging_) {
    dragging_ = false;
    HDC dc = GetDC();
    RestoreUnder(dc, thumbX_);
    const int step = GetPixelsPerStep();
    // MulDiv rounds to the nearest: with 16-pixel steps, a thumb dropped at 25 gives 2500 / 1600 =
    // 1.56, so index 2 and the thumb at 32.
    const int index = pixelsPerStep100_ > 0 ? MulDiv(thumbX_, 100, pixelsPerStep100_) : 0;
    thumbX_ = index * step;
    value_ = std::clamp(Minimum() + index, Minimum(), Maximum());
    SaveUnder(dc, thumbX_);
    DrawThumbImage(dc, thumbX_, kFocusedThumb);
    ReleaseDC(dc);
    if (GetCapture() == this) ::ReleaseCapture();
  }
  // Also runs without a drag, because a press beside the thumb has changed the value unreported.
  // The value sent may therefore be the old one.
  NotifyValue();
}

// Keys and focus.

UINT CTrackbar::OnGetDlgCode() { return DLGC_WANTARROWS; }

void CTrackbar::OnKeyDown(UINT key, UINT, UINT) {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
      const int old = value_;
      if (key == VK_LEFT && value_ > Minimum()) --value_;
      if (key == VK_RIGHT && value_ < Maximum()) ++value_;
      // At either end of the range the key changes nothing, so there is no repaint and no message.
      if (value_ == old) return;
      PlaceThumb();
      Invalidate(FALSE);
      NotifyValue();
      return;
    }
    case VK_UP:
    case VK_DOWN:
      Notify(WM_TRACKBAR_UPDOWN, 0);
      return;
    default:
      return;
  }
}

void CTrackbar::OnSetFocus(CWnd*) {
  ShowThumb(kFocusedThumb);
  Notify(WM_TRACKBAR_FOCUS, 0);
}

void CTrackbar::OnKillFocus(CWnd*) { ShowThumb(kNormalThumb); }
