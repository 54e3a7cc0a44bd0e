/*
 * Tests the headless backend through its own interface: the virtual clock, the attachment of the
 * screen, the kept frame and its screenshots, the timeline and the audio pull. Each test acts on
 * the backend directly, by presenting frames, adding timeline entries or waiting, and then reads
 * back the state. The expected numbers rest on the fixture's start state, a clock at 1000 ms and a
 * screen 640 pixels wide.
 */
#include "platform/base/Exceptions.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/windows/WindowDC.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using platform::BackendEvent;
using platform::testing::HeadlessTest;

// Adds a folder to the headless fixture, named after the running test so that tests don't share
// files. It is removed before the base fixture is torn down.
class HeadlessBackendTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dir = platform::testing::MakeTestFolder(std::string("nebrix-headless-") +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    HeadlessTest::TearDown();
  }
  std::filesystem::path dir;
};

TEST_F(HeadlessBackendTest, TheBackendInForceDrivesTheClock) {
  EXPECT_STREQ(platform::CurrentBackend().Name(), "headless");
  EXPECT_TRUE(platform::CurrentClock().IsVirtual());
  EXPECT_EQ(timeGetTime(), 1000u);
  // The sleep moves the virtual clock by exactly 133 ms, which is why the next check can ask for
  // equality.
  Sleep(133);
  EXPECT_EQ(timeGetTime(), 1133u);
}

TEST_F(HeadlessBackendTest, TheScreenLetsGoOfABackendThatIsReplaced) {
  platform::EnsureDisplay("first");
  EXPECT_EQ(platform::TheScreen().AttachedDisplay(), &backend().GetDisplay());
  auto next = std::make_unique<platform::HeadlessBackend>(5000);
  // SetBackend takes over the ownership, so a plain pointer is kept to reach the new backend
  // afterwards.
  platform::HeadlessBackend* second = next.get();
  platform::SetBackend(std::move(next));
  EXPECT_EQ(platform::TheScreen().AttachedDisplay(), nullptr) << "no frame goes to a backend that is gone";
  // Replacing the backend attaches nothing by itself; the new display is opened by this call.
  platform::EnsureDisplay("second");
  EXPECT_EQ(platform::TheScreen().AttachedDisplay(), &second->GetDisplay());
  EXPECT_TRUE(second->DisplayOpen());
  EXPECT_EQ(second->Title(), "second");
}

TEST_F(HeadlessBackendTest, AScreenshotShowsTheLastFrameThroughItsPalette) {
  // A 4 x 2 frame in a wider buffer: the pitch must be honoured.
  const int pitch = 8;
  // The filler 0xEE marks the four unused bytes of each row. Code that took the width for the
  // pitch would read them as the second row.
  std::vector<BYTE> pixels(pitch * 2, 0xEE);
  const BYTE rows[2][4] = {{0, 1, 2, 255}, {255, 2, 1, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) pixels[y * pitch + x] = rows[y][x];
  // Entries not set below stay black, index 0 among them.
  platform::Palette256 pal{};
  pal[1] = {200, 10, 20};
  pal[2] = {5, 250, 6};
  pal[255] = {255, 255, 255};
  backend().Present(platform::FrameView{pixels.data(), pitch, 4, 2, pal},
                    platform::FrameChange{RECT{0, 0, 4, 2}, true});
  pal[1] = {1, 1, 1};  // the backend keeps its own copy
  EXPECT_EQ(backend().PresentCount(), 1);
  EXPECT_EQ(backend().PixelRgb(1, 0), (platform::Rgb{200, 10, 20}));

  const std::string file = (dir / "shot.png").string();
  backend().SaveScreenshot(file);
  auto img = platform::testing::ReadPng(file);
  ASSERT_TRUE(img.ok);
  ASSERT_EQ(img.width, 4);
  ASSERT_EQ(img.height, 2);
  EXPECT_EQ(img.At(1, 0)[0], 200);
  EXPECT_EQ(img.At(1, 0)[2], 20);
  // Pixel (2, 1) has index 1, whose colour is {200, 10, 20}, so its green is 10.
  EXPECT_EQ(img.At(2, 1)[1], 10) << "index 1 on the second row";
  EXPECT_EQ(img.At(1, 1)[1], 250);
  EXPECT_EQ(img.At(0, 1)[0], 255);
  EXPECT_EQ(img.At(3, 1)[0], 0);
}

// After the first frame only what the screen reports as changed is taken: pixels outside the
// change (which a correct screen never has) keep the last frame's, those inside are new; a
// frame of another size is taken whole.
TEST_F(HeadlessBackendTest, APresentTakesOnlyTheChangedRectangleAfterTheFirstFrame) {
  std::vector<BYTE> pixels(6 * 4, 1);
  const platform::Palette256 pal{};
  backend().Present(platform::FrameView{pixels.data(), 6, 6, 4, pal}, platform::FrameChange{RECT{0, 0, 6, 4}, false});
  std::fill(pixels.begin(), pixels.end(), 2);
  // Right and bottom are exclusive: only the four pixels with x and y of 1 or 2 are taken.
  backend().Present(platform::FrameView{pixels.data(), 6, 6, 4, pal}, platform::FrameChange{RECT{1, 1, 3, 3}, false});
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool changed = x >= 1 && x < 3 && y >= 1 && y < 3;
      EXPECT_EQ(backend().PixelIndex(x, y), changed ? 2 : 1) << x << "," << y;
    }
  // No change reported: nothing taken. A change reaching past the frame is cut to it.
  std::fill(pixels.begin(), pixels.end(), 3);
  backend().Present(platform::FrameView{pixels.data(), 6, 6, 4, pal}, platform::FrameChange{RECT{}, false});
  EXPECT_EQ(backend().PixelIndex(1, 1), 2);
  // Cut to the frame, this leaves x 4 to 5 and y 0 to 1, so (5, 0) is new while (5, 2) still has
  // the 1 of the first frame.
  backend().Present(platform::FrameView{pixels.data(), 6, 6, 4, pal}, platform::FrameChange{RECT{4, -5, 99, 2}, false});
  EXPECT_EQ(backend().PixelIndex(5, 0), 3);
  EXPECT_EQ(backend().PixelIndex(5, 2), 1);
  std::vector<BYTE> other(3 * 2, 7);
  // The change is empty, yet the new size makes the backend take the frame whole.
  backend().Present(platform::FrameView{other.data(), 3, 3, 2, pal}, platform::FrameChange{RECT{}, false});
  EXPECT_EQ(backend().PixelIndex(2, 1), 7);
}

TEST_F(HeadlessBackendTest, AScreenshotIntoAMissingFolderFails) {
  EXPECT_THROW(backend().SaveScreenshot((dir / "no" / "such" / "x.png").string()), CFileException);
}

TEST_F(HeadlessBackendTest, TimelineEventsComeWhenTheClockReachesThem) {
  BackendEvent e;
  e.type = BackendEvent::Type::MouseMove;
  e.x = 5000;  // beyond the screen: pinned to its edge
  e.y = 7;
  backend().InjectAt(1200, e);
  int ran = 0;
  // Due at the same time as the event but added later, so it comes after it.
  backend().ScheduleAt(1200, [&] { ++ran; });
  BackendEvent got;
  EXPECT_FALSE(backend().PollEvent(got));
  // The timeout alone would reach 2000; the entry at 1200 comes first.
  backend().WaitEvent(1000);
  EXPECT_EQ(timeGetTime(), 1200u) << "the wait ends at the next entry";
  EXPECT_EQ(ran, 0) << "an action waits for the events before it to be taken";
  ASSERT_TRUE(backend().PollEvent(got));
  EXPECT_EQ(got.x, 639);
  EXPECT_EQ(got.time, 1200u);
  // The event has been taken by now, so this wait can run the action.
  backend().WaitEvent(10);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(backend().MousePosition(), (POINT{639, 7}));
}

TEST_F(HeadlessBackendTest, AudioIsPulledThroughTheFillCallback) {
  EXPECT_TRUE(backend().PullAudio(4).empty());
  // The callback writes 1, 2, 3 and so on, which shows that the pulled bytes are its own.
  ASSERT_TRUE(backend().OpenAudio(22050, 2, [](BYTE* out, int n) {
    for (int i = 0; i < n; ++i) out[i] = static_cast<BYTE>(i + 1);
  }));
  // Three bytes are less than one frame of 2 channels with 2 bytes each; a pull by hand need not
  // be a whole number of frames.
  EXPECT_EQ(backend().PullAudio(3), (std::vector<BYTE>{1, 2, 3}));
  backend().CloseAudio();
  EXPECT_TRUE(backend().PullAudio(3).empty());
}

}  // namespace
