// What the screen hands its backend: the rectangle drawing changed, palette changes, and
// frames paced to a display's refresh (a frame that comes too soon waits for its slot and is
// never lost).
#include "platform/gdi/DeviceContext.h"
#include "platform/backend/FramePacer.h"
#include "platform/windows/MessageQueue.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/FakeDisplay.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

// A refused Ready records that a frame is waiting, and Shown both clears that and starts the next
// interval. With a frame shown at 1000 and an interval of 16, the slot is 1016, so the wait asked
// for at 1005 is 11.
TEST(FramePacer, ShowsAtMostOneFramePerIntervalAndHoldsTheRestForTheNextSlot) {
  FramePacer pacer(16);
  EXPECT_EQ(pacer.TimeToSlot(0), INFINITE_WAIT) << "nothing pending";
  ASSERT_TRUE(pacer.Ready(1000)) << "the first frame goes at once";
  pacer.Shown(1000);
  EXPECT_FALSE(pacer.Ready(1005));
  EXPECT_TRUE(pacer.Pending());
  EXPECT_EQ(pacer.TimeToSlot(1005), 11u);
  EXPECT_FALSE(pacer.Ready(1015)) << "a second early frame joins the one waiting";
  EXPECT_EQ(pacer.TimeToSlot(1015), 1u);
  EXPECT_EQ(pacer.TimeToSlot(1016), 0u);
  ASSERT_TRUE(pacer.Ready(1016));
  pacer.Shown(1016);
  EXPECT_FALSE(pacer.Pending());
  // The slot at 1032 is still 12 away, but with nothing pending there is nothing to wake for, so
  // the wait is infinite.
  EXPECT_EQ(pacer.TimeToSlot(1020), INFINITE_WAIT);
  // After a quiet spell a frame goes at once; the slots count from the last frame shown.
  ASSERT_TRUE(pacer.Ready(5000));
  pacer.Shown(5000);
  EXPECT_FALSE(pacer.Ready(5015));
  // A clock that starts again (a new clock installed) does not hold frames back for long.
  EXPECT_TRUE(pacer.Ready(10));
}

TEST(FramePacer, WithoutAnIntervalOrAfterAResetEveryFrameGoesAtOnce) {
  FramePacer unpaced;
  // The repeated times matter: without an interval, even two frames at the same instant both go.
  for (std::uint64_t t : {0, 0, 1, 1, 2}) {
    ASSERT_TRUE(unpaced.Ready(t));
    unpaced.Shown(t);
  }
  FramePacer pacer(16);
  pacer.Shown(100);
  EXPECT_FALSE(pacer.Ready(101));
  // Reset forgets the frame shown at 100 as well as the one waiting, so the time 101, refused just
  // before, is now accepted.
  pacer.Reset();
  EXPECT_FALSE(pacer.Pending());
  EXPECT_TRUE(pacer.Ready(101));
}

class ScreenPresentTest : public ::testing::Test, public fake::ScreenFixtureBase {
 protected:
  ScreenPresentTest() { dc = CreateScreenDC(); }
  // The destructor body runs before the base classes are destroyed, so the context is deleted
  // while the fixture's display still exists.
  ~ScreenPresentTest() override { DeleteDC(dc); }
  // Sets the interval before the display is attached. Tests that don't call this run unpaced, with
  // a frame for every flush of a change.
  void Paced(DWORD interval) {
    display.interval = interval;
    TheScreen().AttachDisplay(&display);
  }
  HDC dc;
};

TEST_F(ScreenPresentTest, TheDirtyRectangleBoundsWhatDrawingChanged) {
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(3));
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = CreateCompatibleBitmap(dc, 16, 8);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  // Origin and clip are both in screen coordinates. A fill from 0 to 100 across starts at 300 and
  // would reach 400, but the clip cuts it at 350.
  DeviceContext window(TheScreen().Pixels(), POINT{300, 200}, RECT{300, 200, 350, 240});
  struct Case {
    const char* what;
    std::function<void()> draw;
    RECT expected;  // empty: nothing to show
  };
  const std::vector<Case> cases = {
      {"a filled rectangle", [&] { RECT r{10, 20, 30, 40}; FillRect(dc, &r, brush); },
       RECT{10, 20, 30, 40}},
      {"cut to the screen", [&] { RECT r{-5, 470, 10, 500}; FillRect(dc, &r, brush); },
       RECT{0, 470, 10, 480}},
      {"two pieces make their bounding box",
       [&] {
         // Right and bottom edges are exclusive, so the pixel at (600, 100) stretches the box to
         // 601 and 101.
         SetPixel(dc, 5, 6, PALETTEINDEX(4));
         SetPixel(dc, 600, 100, PALETTEINDEX(4));
       },
       RECT{5, 6, 601, 101}},
      {"a blit from a memory context", [&] { BitBlt(dc, 100, 100, 16, 8, mem, 0, 0, SRCCOPY); },
       RECT{100, 100, 116, 108}},
      {"a line", [&] { MoveToEx(dc, 50, 60, nullptr); LineTo(dc, 70, 60); },
       RECT{50, 60, 70, 61}},
      {"a window's context at its origin, inside its clip",
       [&] { RECT r{0, 0, 100, 10}; FillRect(&window, &r, brush); }, RECT{300, 200, 350, 210}},
      {"drawing outside the screen changes nothing",
       [&] { RECT r{700, 10, 720, 30}; FillRect(dc, &r, brush); }, RECT{}},
      {"drawing into a memory bitmap changes nothing",
       [&] { RECT r{0, 0, 8, 8}; FillRect(mem, &r, brush); }, RECT{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Frames pile up over the whole table, so each case counts from where the one before it ended.
    const std::size_t before = display.frames.size();
    c.draw();
    // The empty rectangle has equal left and right edges, which marks the cases that must leave
    // the screen clean and produce no frame.
    const bool any = c.expected.right > c.expected.left;
    EXPECT_EQ(TheScreen().IsDirty(), any);
    if (any) {
      EXPECT_EQ(TheScreen().DirtyRect(), c.expected);
    }
    // The flush hands over the dirty rectangle and clears it, so the rectangle has to be checked
    // before this call. It also gives the next case a clean start.
    GdiFlush();
    EXPECT_FALSE(TheScreen().IsDirty());
    ASSERT_EQ(display.frames.size(), before + (any ? 1 : 0)) << "one frame per flush of a change";
    if (any) {
      EXPECT_EQ(display.changes.back().pixels, c.expected);
      EXPECT_FALSE(display.changes.back().palette);
    }
  }
  // GDI does not delete a bitmap that is still selected into a context, so the old one goes back
  // first.
  SelectObject(mem, oldBmp);
  DeleteObject(bmp);
  DeleteDC(mem);
  DeleteObject(brush);
}

TEST_F(ScreenPresentTest, PaletteChangesAndWholeScreenPresentsAreSaidSo) {
  // PC_RESERVED marks entries that AnimatePalette may change; it leaves others alone.
  std::vector<PALETTEENTRY> e(256, PALETTEENTRY{10, 20, 30, PC_RESERVED});
  HPALETTE pal = CreatePalette(e.data(), 256);
  SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  // No GdiFlush comes before this check: realising the palette has to produce the frame by itself.
  ASSERT_FALSE(display.changes.empty());
  EXPECT_TRUE(display.changes.back().palette) << "a realisation that changed entries shows at once";
  e[20] = PALETTEENTRY{200, 0, 0, PC_RESERVED};
  const std::size_t before = display.frames.size();
  AnimatePalette(pal, 20, 1, &e[20]);
  ASSERT_EQ(display.frames.size(), before + 1) << "unpaced, every animation step is a frame";
  EXPECT_TRUE(display.changes.back().palette);
  // The frame holds device colours, so logical entry 20 is looked up through the palette's own
  // mapping rather than at index 20.
  EXPECT_EQ(display.frames.back().palette[pal->ToDevice(20)], (Rgb{200, 0, 0}));

  // Nothing was drawn since the last frame, yet Present covers the whole screen. The palette flag
  // is false because the animation step was already shown.
  TheScreen().Present();
  EXPECT_EQ(display.changes.back().pixels, (RECT{0, 0, kScreenWidth, kScreenHeight}));
  EXPECT_FALSE(display.changes.back().palette);
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(pal);
}

// The drawing part runs on this timeline: a frame at 1000, changes held at 1005 and 1009, and one
// frame with both at 1016.
TEST_F(ScreenPresentTest, APacedDisplayHoldsEarlyFramesBackAndShowsTheirSumAtTheSlot) {
  ScopedVirtualClock time(1000);
  Paced(16);
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(5));
  RECT a{10, 10, 20, 20}, b{100, 50, 110, 60};
  FillRect(dc, &a, brush);
  GdiFlush();
  ASSERT_EQ(display.frames.size(), 1u) << "the first frame goes at once";
  time.clock().Advance(5);
  FillRect(dc, &b, brush);
  GdiFlush();
  EXPECT_EQ(display.frames.size(), 1u) << "held back for the next refresh";
  EXPECT_TRUE(TheScreen().IsDirty());
  EXPECT_EQ(TheScreen().TimeToPendingFrame(), 11u);
  // At 1009 a second early flush must neither show a frame nor push the slot further away.
  time.clock().Advance(4);
  FillRect(dc, &a, brush);
  GdiFlush();
  EXPECT_EQ(display.frames.size(), 1u);
  // 1000 + 5 + 4 + 7 gives 1016, exactly one interval after the first frame.
  time.clock().Advance(7);
  EXPECT_EQ(TheScreen().TimeToPendingFrame(), 0u);
  GdiFlush();
  ASSERT_EQ(display.frames.size(), 2u);
  EXPECT_EQ(display.times.back(), 1016u);
  EXPECT_EQ(display.changes.back().pixels, (RECT{10, 10, 110, 60})) << "both changes, in one frame";
  // Column 105, row 55 lies inside the second rectangle, and 5 is the brush's palette index. This
  // proves that the held pixels arrived, not just their bounds.
  EXPECT_EQ(display.frames.back().pixels[55 * 640 + 105], 5);
  EXPECT_EQ(TheScreen().TimeToPendingFrame(), INFINITE_WAIT);

  // Palette steps that come faster than the display collapse into the latest one.
  std::vector<PALETTEENTRY> e(256, PALETTEENTRY{1, 2, 3, PC_RESERVED});
  HPALETTE pal = CreatePalette(e.data(), 256);
  SelectPalette(dc, pal, FALSE);
  // Moves from 1016 to 1032, so the slot is open again and the realisation is not held back.
  time.clock().Advance(16);
  ASSERT_GT(RealizePalette(dc), 0u);
  const std::size_t shown = display.frames.size();
  ASSERT_EQ(shown, 3u) << "the realisation was shown at once";
  for (int step = 1; step <= 10; ++step) {
    // The ten steps run from 1033 to 1042, all before the slot at 1048, so none of them adds a
    // frame.
    time.clock().Advance(1);
    e[40] = PALETTEENTRY{BYTE(step * 20), 0, 0, PC_RESERVED};
    AnimatePalette(pal, 40, 1, &e[40]);
  }
  EXPECT_EQ(display.frames.size(), shown);
  // Reaches 1048. The flush then shows the colour of step 10, a red of 10 * 20 = 200.
  time.clock().Advance(6);
  GdiFlush();
  ASSERT_EQ(display.frames.size(), shown + 1);
  EXPECT_TRUE(display.changes.back().palette);
  EXPECT_EQ(display.frames.back().palette[pal->ToDevice(40)], (Rgb{200, 0, 0})) << "the last step";
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(pal);
  DeleteObject(brush);
}

// The message queue's wait ends when a held-back frame is due, so the last frame drawn before
// the program goes quiet is shown on time, not at the next input or timer.
class PacedWaitTest : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    paced.interval = 16;
    TheScreen().AttachDisplay(&paced);
  }
  // The screen was given the address of a member of this fixture, so it is detached before that
  // member is destroyed. The base fixture is taken down last, mirroring the set-up.
  void TearDown() override {
    TheScreen().AttachDisplay(nullptr);
    TheScreen().Reset();
    HeadlessTest::TearDown();
  }
  fake::FakeDisplay paced;
};

TEST_F(PacedWaitTest, TheWaitWakesForAHeldBackFrame) {
  HDC dc = CreateScreenDC();
  HBRUSH brush = CreateSolidBrush(PALETTEINDEX(6));
  RECT r{0, 0, 10, 10};
  FillRect(dc, &r, brush);
  GdiFlush();
  ASSERT_EQ(paced.frames.size(), 1u);
  // The start time belongs to the base fixture's clock, so the expected slot is worked out from
  // the recorded frame time.
  const std::uint64_t first = paced.times.back();
  clock().Advance(2);
  // No GdiFlush follows this fill, so it is up to the wait inside GetMessage to show the frame.
  FillRect(dc, &r, brush);
  // The timer gives GetMessage something to return with. At 500 it is due long after the slot,
  // which is only 14 away, so the frame has to appear during the wait.
  ASSERT_NE(SetTimer(nullptr, 0, 500, nullptr), 0u);
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  ASSERT_EQ(paced.frames.size(), 2u) << "the held-back frame was shown while the queue waited";
  EXPECT_EQ(paced.times.back(), first + 16) << "at its slot";
  // For a null window SetTimer picks its own id, and WM_TIMER carries that id in wParam.
  KillTimer(nullptr, m.wParam);
  DeleteObject(brush);
  DeleteDC(dc);
}

}  // namespace
