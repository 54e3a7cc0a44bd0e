/*
 * Opens the credits dialog by itself on the headless backend and checks its picture, its version
 * text and the events that close it. Input and checks are put on the virtual clock before DoModal
 * is called, since that call returns only when the dialog closes. The tests also check that the
 * mouse capture, held while the credits are up, is released afterwards.
 */
#include "platform/backend/Events.h"
#include "platform/windows/VirtualKeys.h"
#include "platform/windows/Window.h"
#include "shell/adultdialog/CreditsDialog.h"
#include "shell/adultdialog/tests/AdultDialogFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::BackendEvent;
using shell_tests::AdultDialogFixture;

class CreditsDialogTest : public AdultDialogFixture {
 protected:
  std::uint64_t Now() { return Backend().Virtual().NowMs(); }
  // Presses the key at the given time and releases it 10 ms later, so a press at 50 ends at 60.
  void InjectKey(std::uint64_t at, int vk) {
    BackendEvent down;
    down.type = BackendEvent::Type::KeyDown;
    down.vk = vk;
    Backend().InjectAt(at, down);
    BackendEvent up = down;
    up.type = BackendEvent::Type::KeyUp;
    Backend().InjectAt(at + 10, up);
  }
  // The same event is sent twice with only its type changed, so press and release share one point.
  void InjectClick(std::uint64_t at, int x, int y) {
    BackendEvent e;
    e.type = BackendEvent::Type::MouseDown;
    e.button = 1;
    e.x = x;
    e.y = y;
    Backend().InjectAt(at, e);
    e.type = BackendEvent::Type::MouseUp;
    Backend().InjectAt(at + 10, e);
  }
};

TEST_F(CreditsDialogTest, ThePictureFillsTheScreenWithTheVersionWrittenOnIt) {
  CreditsDialog credits(nullptr);
  ASSERT_TRUE(credits.HasPicture());
  EXPECT_EQ(credits.VersionText(), "Version 1.02");
  RECT window{};
  // The left and top start just past the 640 by 480 screen, so the first matching pixel replaces
  // both.
  int versionPixels = 0, versionLeft = 640, versionTop = 480;
  bool captured = false;
  Backend().ScheduleAt(Now() + 50, [&] {
    credits.GetWindowRect(&window);
    captured = CWnd::GetCapture() == &credits;
    credits.UpdateWindow();
    HDC dc = credits.GetDC();
    // The scanned area begins left of and above the expected text, so text drawn too early would
    // be found and would fail the lower bounds below.
    for (int y = 130; y < 160; ++y) {
      for (int x = 440; x < 600; ++x) {
        if (GetPixel(dc, x, y) != RGB(108, 64, 179)) continue;
        ++versionPixels;
        versionLeft = std::min(versionLeft, x);
        versionTop = std::min(versionTop, y);
      }
    }
    credits.ReleaseDC(dc);
  });
  // The key comes 50 ms after the look at the screen, so the dialog is still open when its pixels
  // are read.
  InjectKey(Now() + 100, 'A');
  EXPECT_EQ(credits.DoModal(), IDOK);
  EXPECT_EQ(window.left, 0);
  EXPECT_EQ(window.top, 0);
  EXPECT_EQ(window.right, 640);
  EXPECT_EQ(window.bottom, 480);
  EXPECT_TRUE(captured);
  EXPECT_GT(versionPixels, 40);
  // The text's first ink a pixel or two right of and below (452, 138): the "V" of the font.
  EXPECT_GE(versionLeft, 452);
  EXPECT_LE(versionLeft, 454);
  EXPECT_GE(versionTop, 138);
  EXPECT_LE(versionTop, 142);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(CreditsDialogTest, AnyKeyAClickOrAnotherProgramClosesThemWithOk) {
  const struct {
    const char* what;
    int key;
    bool click, deactivate;
  } cases[] = {
      {"a letter", 'A', false, false}, {"Escape", VK_ESCAPE, false, false}, {"Enter", VK_RETURN, false, false},
      {"Tab", VK_TAB, false, false},   {"a click", 0, true, false},         {"another program", 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CreditsDialog credits(nullptr);
    // A key of 0 marks a case without a key.
    if (c.key) InjectKey(Now() + 50, c.key);
    if (c.click) InjectClick(Now() + 50, 600, 20);
    if (c.deactivate) {
      BackendEvent lost;
      lost.type = BackendEvent::Type::FocusLost;
      Backend().InjectAt(Now() + 50, lost);
      BackendEvent back;
      back.type = BackendEvent::Type::FocusGained;
      // Focus returns only at 200 ms, past the 150 ms limit checked below, so it must be the loss
      // at 50 ms that closes the dialog.
      Backend().InjectAt(Now() + 200, back);
    }
    const std::uint64_t start = Now();
    EXPECT_EQ(credits.DoModal(), IDOK);
    EXPECT_LT(Now() - start, 150u);  // closed by the event, not by the end of the script
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    if (c.deactivate) {
      // The user comes back to the program before the next case.
      while (!platform::WindowSystem::IsAppActive() && Now() < start + 1000) {
        // Virtual time moves on in waits of up to 50 ms until the return of focus has been
        // handled; the limit of 1000 ms keeps a failure from looping forever.
        Backend().WaitEvent(50);
        DispatchReady();
      }
      EXPECT_TRUE(platform::WindowSystem::IsAppActive());
    }
  }
  // Six cases with two dialog lines each.
  EXPECT_EQ(Lines("dialog").size(), 12u);
  EXPECT_TRUE(HasLine("dialog", {{"event", "end"}, {"template", "123"}, {"caption", ""}, {"result", "1"}}));
}

}  // namespace
