// A window draws through a logical palette, the palette is animated, and the screenshots show
// each step: the whole path from window to PNG.
#include "platform/demokit/PaletteDemoWindow.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using platform::demo::PaletteDemoWindow;
using platform::testing::HeadlessTest;

class EndToEndTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    dir = platform::testing::MakeTestFolder("nebrix-end-to-end");
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    HeadlessTest::TearDown();
  }
  platform::testing::RgbImage Shot(const char* name) {
    const std::string file = (dir / name).string();
    backend().SaveScreenshot(file);
    return platform::testing::ReadPng(file);
  }
  static void ExpectColour(const platform::testing::RgbImage& img, int x, int y, const PALETTEENTRY& e) {
    const auto* p = img.At(x, y);
    EXPECT_EQ(p[0], e.peRed) << "at " << x << "," << y;
    EXPECT_EQ(p[1], e.peGreen) << "at " << x << "," << y;
    EXPECT_EQ(p[2], e.peBlue) << "at " << x << "," << y;
  }
  std::filesystem::path dir;
};

TEST_F(EndToEndTest, PaletteDrawingAndAnimationReachTheScreenshot) {
  PaletteDemoWindow win;
  ASSERT_TRUE(win.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE));
  DispatchReady();
  auto first = Shot("first.png");
  ASSERT_TRUE(first.ok);
  ASSERT_EQ(first.width, 640);
  for (int x : {5, 105, 325, 635}) ExpectColour(first, x, 100, PaletteDemoWindow::Wheel(PaletteDemoWindow::BandAt(x)));
  // The label is in the static white, outside the animated entries.
  ExpectColour(first, 210, 215, PALETTEENTRY{255, 255, 255, 0});
  const BYTE indexBefore = backend().PixelIndex(5, 100);
  EXPECT_GE(indexBefore, 10);
  EXPECT_LT(indexBefore, 246) << "a reserved entry lies between the static ones";

  // Three timer ticks turn the wheel three steps; each is shown at once, without a repaint.
  const int presents = backend().PresentCount();
  MSG m;
  while (win.Turns() < 3 && GetMessage(&m, nullptr, 0, 0)) {
    EXPECT_NE(m.message, static_cast<UINT>(WM_PAINT));
    DispatchMessage(&m);
  }
  EXPECT_EQ(backend().PresentCount(), presents + 3);
  EXPECT_EQ(backend().PixelIndex(5, 100), indexBefore) << "the pixels stay, their colours move";
  auto later = Shot("later.png");
  ASSERT_TRUE(later.ok);
  for (int x : {5, 105, 325, 635}) ExpectColour(later, x, 100, PaletteDemoWindow::Wheel(PaletteDemoWindow::BandAt(x) + 3));
  ExpectColour(later, 210, 215, PALETTEENTRY{255, 255, 255, 0});
}

}  // namespace
