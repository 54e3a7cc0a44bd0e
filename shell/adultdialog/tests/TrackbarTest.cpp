#include "platform/dialogs/CDialog.h"
#include "platform/dialogs/ControlStyles.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/windows/VirtualKeys.h"
#include "shell/adultdialog/CTrackbar.h"
#include "shell/adultdialog/tests/AdultDialogFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using shell_tests::AdultDialogFixture;
using shell_tests::PixelOf;

constexpr int kBar = 1007, kButton = 1;

// A dialog with one scroll bar of the given width in dialog units, recording what its track
// bar sends it.
class BarHost : public CDialog {
 public:
  explicit BarHost(int widthUnits) {
    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_VISIBLE;
    t.cx = 200;
    t.cy = 60;
    t.items = {platform::MakeDialogItem(platform::kScrollBarClass, kBar, 8, 8, widthUnits, 14, "", WS_TABSTOP),
               platform::MakeDialogItem(platform::kButtonClass, kButton, 8, 30, 40, 14, "OK", WS_TABSTOP)};
    CreateIndirect(t);
  }
  ~BarHost() override {
    if (m_hWnd) DestroyWindow();
  }
  std::vector<std::pair<UINT, WPARAM>> sent;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg >= WM_TRACKBAR_UPDOWN && msg <= WM_TRACKBAR_VALUE) {
      sent.emplace_back(msg, wParam);
      return 0;
    }
    return CDialog::WindowProc(msg, wParam, lParam);
  }
};

class TrackbarTest : public AdultDialogFixture {
 protected:
  // Presses, moves and lets go in the bar's client coordinates.
  static void Mouse(CTrackbar& bar, UINT msg, int x, int y) {
    bar.SendMessage(msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
  }
  static int ClientWidth(CWnd& w) {
    RECT r;
    w.GetClientRect(&r);
    return r.right - r.left;
  }
};

TEST_F(TrackbarTest, TheTrackIsCentredAndEachStepIsAWholeNumberOfPixels) {
  const struct {
    int units, minimum, maximum, width, pixelsPerStep, trackLeft;
  } cases[] = {
      {101, 0, 7, 176, 24, 0},  // (176 - 8) / 7 = 24 exactly: the track fills the bar
      {106, 0, 7, 185, 25, 1},  // the Preferences page's volume bar: 177 / 7 = 25.3
      {101, 0, 4, 176, 42, 0},  // its detail-level bar
      {90, 2, 9, 157, 21, 1},   // a range that does not start at 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    BarHost host(c.units);
    CTrackbar bar;
    ASSERT_TRUE(bar.Create(kBar, &host, c.minimum, c.maximum, 0, 1, TRUE));
    ASSERT_EQ(ClientWidth(bar), c.width);
    EXPECT_EQ(bar.GetPixelsPerStep(), (c.width - 8) / (c.maximum - c.minimum));
    EXPECT_EQ(bar.GetPixelsPerStep(), c.pixelsPerStep);
    EXPECT_EQ(bar.GetTrackLeft(), c.trackLeft);
    RECT client;
    bar.GetClientRect(&client);
    EXPECT_EQ(bar.GetThumbTop(), (client.bottom - 21) / 2);
    EXPECT_EQ(bar.GetPos(), c.minimum);  // position 0 becomes the minimum
    EXPECT_EQ(bar.SetPos(c.maximum, FALSE), c.minimum);
    EXPECT_EQ(bar.GetThumbX(), (c.maximum - c.minimum) * c.pixelsPerStep);
  }
}

TEST_F(TrackbarTest, APositionOutsideTheRangeChangesNothing) {
  BarHost host(101);
  CTrackbar bar;
  ASSERT_TRUE(bar.Create(kBar, &host, 0, 7, 9, 1, TRUE));
  EXPECT_EQ(bar.GetPos(), 0);  // outside at creation: the minimum
  EXPECT_EQ(bar.SetPos(5, TRUE), 0);
  EXPECT_EQ(bar.SetPos(8, TRUE), -1);
  EXPECT_EQ(bar.SetPos(-1, TRUE), -1);
  EXPECT_EQ(bar.GetPos(), 5);
  EXPECT_EQ(bar.GetThumbX(), 5 * 24);
  CTrackbar none;
  EXPECT_FALSE(none.Create(4242, &host, 0, 7, 0, 1, TRUE));  // no such control
}

TEST_F(TrackbarTest, ADraggedThumbSnapsToTheNearerStepAndHalfwayRoundsUp) {
  const struct {
    int from, moveBy, value;
  } cases[] = {{2, 11, 2}, {2, 12, 3}, {2, 13, 3}, {2, -12, 2}, {2, -13, 1}, {6, 100, 7}, {1, -100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " moved by " + std::to_string(c.moveBy));
    BarHost host(101);
    CTrackbar bar;
    ASSERT_TRUE(bar.Create(kBar, &host, 0, 7, c.from, 1, TRUE));
    const int x = bar.GetTrackLeft() + bar.GetThumbX() + 4, y = bar.GetThumbTop() + 8;
    Mouse(bar, WM_LBUTTONDOWN, x, y);
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), &bar);
    Mouse(bar, WM_MOUSEMOVE, x + c.moveBy, y);
    EXPECT_EQ(bar.GetPos(), c.from);  // the value waits for the release
    EXPECT_EQ(bar.GetThumbX(), std::clamp(c.from * 24 + c.moveBy, 0, 7 * 24));
    Mouse(bar, WM_LBUTTONUP, x + c.moveBy, y);
    EXPECT_EQ(bar.GetPos(), c.value);
    EXPECT_EQ(bar.GetThumbX(), c.value * 24);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    ASSERT_FALSE(host.sent.empty());
    EXPECT_EQ(host.sent.back(), std::make_pair(WM_TRACKBAR_VALUE, WPARAM(c.value)));
  }
}

TEST_F(TrackbarTest, AClickBesideTheThumbMovesOneStepAndItsReleaseNotifies) {
  BarHost host(101);
  CTrackbar bar;
  ASSERT_TRUE(bar.Create(kBar, &host, 0, 7, 3, 1, TRUE));
  const int y = bar.GetThumbTop() + 20;  // below the thumb, on the ticks
  Mouse(bar, WM_LBUTTONDOWN, bar.GetTrackLeft() + 150, y);
  EXPECT_EQ(bar.GetPos(), 4);
  EXPECT_FALSE(bar.IsDragging());
  host.sent.clear();
  Mouse(bar, WM_LBUTTONUP, bar.GetTrackLeft() + 150, y);
  EXPECT_EQ(host.sent, (std::vector<std::pair<UINT, WPARAM>>{{WM_TRACKBAR_VALUE, 4}}));
  Mouse(bar, WM_LBUTTONDOWN, bar.GetTrackLeft() + 2, y);
  EXPECT_EQ(bar.GetPos(), 3);
  // Too far below the track: nothing.
  Mouse(bar, WM_LBUTTONDOWN, bar.GetTrackLeft() + 150, bar.GetThumbTop() + 29);
  EXPECT_EQ(bar.GetPos(), 3);
  // Without notification the release says nothing.
  BarHost quiet(101);
  CTrackbar detail;
  ASSERT_TRUE(detail.Create(kBar, &quiet, 0, 4, 1, 1, FALSE));
  Mouse(detail, WM_LBUTTONDOWN, detail.GetTrackLeft() + 150, y);
  Mouse(detail, WM_LBUTTONUP, detail.GetTrackLeft() + 150, y);
  EXPECT_EQ(detail.GetPos(), 2);
  for (const auto& [msg, value] : quiet.sent) EXPECT_NE(msg, WM_TRACKBAR_VALUE);
}

TEST_F(TrackbarTest, KeysMoveTheValueOrTellTheParent) {
  BarHost host(101);
  CTrackbar bar;
  ASSERT_TRUE(bar.Create(kBar, &host, 0, 7, 6, 1, TRUE));
  host.GetDlgItem(kButton)->SetFocus();  // the dialog gave the bar the focus first
  host.sent.clear();
  bar.SetFocus();
  EXPECT_EQ(host.sent, (std::vector<std::pair<UINT, WPARAM>>{{WM_TRACKBAR_FOCUS, 0}}));
  host.sent.clear();
  bar.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(bar.GetPos(), 7);
  bar.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);  // at the maximum: nothing, and nothing sent
  bar.SendMessage(WM_KEYDOWN, VK_UP, 0);
  bar.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  bar.SendMessage(WM_KEYDOWN, VK_HOME, 0);
  bar.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(bar.GetPos(), 6);
  EXPECT_EQ(host.sent, (std::vector<std::pair<UINT, WPARAM>>{
                           {WM_TRACKBAR_VALUE, 7}, {WM_TRACKBAR_UPDOWN, 0}, {WM_TRACKBAR_UPDOWN, 0}, {WM_TRACKBAR_VALUE, 6}}));
  EXPECT_EQ(bar.SendMessage(WM_GETDLGCODE), LRESULT(DLGC_WANTARROWS));
}

TEST_F(TrackbarTest, ItDrawsTheGrooveTheTicksAndTheThumbOfItsState) {
  BarHost host(101);
  CTrackbar bar;
  ASSERT_TRUE(bar.Create(kBar, &host, 0, 7, 2, 1, TRUE));
  host.GetDlgItem(kButton)->SetFocus();
  bar.Invalidate(FALSE);
  const int x0 = bar.GetTrackLeft(), y0 = bar.GetThumbTop(), step = bar.GetPixelsPerStep();
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                 black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  EXPECT_EQ(PixelOf(bar, 0, 0), shadow);  // the outline
  EXPECT_EQ(PixelOf(bar, x0 + 4, y0 + 5), black);  // the groove's dark edge
  EXPECT_EQ(PixelOf(bar, x0 + 7 * step + 4, y0 + 10), shadow);  // its light side's corner
  for (int n = 0; n <= 7; ++n) {
    if (n == 2) continue;  // under the thumb
    EXPECT_EQ(PixelOf(bar, x0 + n * step + 4, y0 + 18), black) << n;
    EXPECT_EQ(PixelOf(bar, x0 + n * step + 5, y0 + 18), shadow) << n;
  }
  const int tx = x0 + 2 * step;
  // The thumb: its light top edge, its dark right edge, and the strip's background in the
  // face colour around its point.
  EXPECT_EQ(PixelOf(bar, tx + 2, y0), white);
  EXPECT_EQ(PixelOf(bar, tx + 8, y0 + 5), black);
  EXPECT_EQ(PixelOf(bar, tx, y0 + 15), face);
  EXPECT_EQ(PixelOf(bar, tx + 8, y0 + 14), face);
  const COLORREF normalMiddle = PixelOf(bar, tx + 3, y0 + 5);
  EXPECT_EQ(normalMiddle, face);
  bar.SetFocus();  // the focused image has a mark in the middle
  const COLORREF focusedMiddle = PixelOf(bar, tx + 3, y0 + 5);
  EXPECT_NE(focusedMiddle, face);
  host.GetDlgItem(kButton)->SetFocus();
  EXPECT_EQ(PixelOf(bar, tx + 3, y0 + 5), face);
  // Disabled: the groove in the shadow colour.
  bar.EnableWindow(FALSE);
  bar.Invalidate(FALSE);
  EXPECT_EQ(PixelOf(bar, x0 + 4, y0 + 5), shadow);
}

}  // namespace
