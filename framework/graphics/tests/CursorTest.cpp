/*
 * Checks how cursor numbers turn into the cursor on show, how nested savers put cursors back, and
 * how the show count is forced. The fixture registers two program cursors and resets the default,
 * the current cursor and the count, because the tests share that state. Tests compare the
 * backend's name for the cursor, never its pixels.
 */
#include "framework/graphics/XCursorSaver.h"

#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

platform::CursorImage Image() {
  platform::CursorImage img;
  img.andMask.assign(128, 0xFF);
  img.xorMask.assign(128, 0x00);
  return img;
}

// A headless backend, program cursors 5000 and 5003, the arrow as default, a show count of 0.
class Cursors : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    platform::RegisterProgramCursor(5000, Image());
    platform::RegisterProgramCursor(5003, Image());
    SetDefaultCursorId(kArrowCursorId);
    SetCursorById(kArrowCursorId);
    // ShowCursor answers with the count after its change, so this gives the count as it was. The
    // next call undoes the step, and the loops then walk to 0 from either side.
    int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    while (count > 0) count = ShowCursor(FALSE);
    while (count < 0) count = ShowCursor(TRUE);
  }
  // The default goes back first, since the arrow's number is resolved through it.
  void TearDown() override {
    SetDefaultCursorId(kArrowCursorId);
    SetCursorById(kArrowCursorId);
    platform::ForgetProgramCursors();
    HeadlessTest::TearDown();
  }
  static std::string Shown() { return platform::CursorName(GetCursor()); }
};

}  // namespace

TEST_F(Cursors, ArrowStandsForTheDefaultCursor) {
  SetCursorById(kArrowCursorId);
  EXPECT_EQ(Shown(), "arrow");
  EXPECT_EQ(GetCurrentCursorId(), kArrowCursorId);
  SetDefaultCursorId(5000);  // as the shell does at start-up
  // The previous cursor is still the arrow: changing the default alone shows nothing new until the
  // arrow is asked for again.
  HCURSOR previous = SetCursorById(kArrowCursorId);
  EXPECT_EQ(platform::CursorName(previous), "arrow");
  EXPECT_EQ(Shown(), "program:5000");
  EXPECT_EQ(GetCurrentCursorId(), 5000);
}

TEST_F(Cursors, ProgramAndSystemCursorsByNumber) {
  SetCursorById(32514);
  EXPECT_EQ(Shown(), "wait");
  SetCursorById(5003);
  EXPECT_EQ(Shown(), "program:5003");
  EXPECT_EQ(GetCurrentCursorId(), 5003);
  SetCursorById(4999);  // no such cursor: none is shown
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(GetCurrentCursorId(), 4999);
  SetCursorById(32001);  // above 32000: a system id, and there is none of that number
  EXPECT_EQ(GetCursor(), nullptr);
}

TEST_F(Cursors, NestedSaversRestoreInReverseOrder) {
  SetCursorById(5003);
  {
    XCursorSaver wait(32514);
    EXPECT_EQ(Shown(), "wait");
    {
      XCursorSaver own(5000);
      EXPECT_EQ(Shown(), "program:5000");
    }
    EXPECT_EQ(Shown(), "wait");
    EXPECT_EQ(GetCurrentCursorId(), 32514);
  }
  EXPECT_EQ(Shown(), "program:5003");
  EXPECT_EQ(GetCurrentCursorId(), 5003);
}

TEST_F(Cursors, ForcingTheShowCount) {
  ShowCursor(TRUE);
  ShowCursor(TRUE);
  ShowCursor(TRUE);
  ForceHideCursor();  // 2, 1, 0, -1: four steps
  EXPECT_EQ(ShowCursor(TRUE), 0) << "the count stopped at -1";
  ShowCursor(FALSE);
  ShowCursor(FALSE);
  ShowCursor(FALSE);  // -3
  EXPECT_EQ(ForceShowCursor(), 0);
  EXPECT_EQ(ForceShowCursor(), 1) << "always at least one call";
  // Takes the count from 1 back to 0.
  ShowCursor(FALSE);
}
