// The bits per pixel the display reports can be a machine state of a test: the contexts on the
// display say it, printers keep their own.
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>

namespace {

class DisplayBits : public platform::testing::HeadlessTest {
 protected:
  void TearDown() override {
    platform::SetReportedDisplayBits(0);
    HeadlessTest::TearDown();
  }
  static int DisplayIcBits() {
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    const int bits = GetDeviceCaps(ic, BITSPIXEL);
    DeleteDC(ic);
    return bits;
  }
};

TEST_F(DisplayBits, AreThePaletteDisplaysUnlessTheMachineSaysOthers) {
  platform::SetReportedDisplayBits(0);
  platform::TheScreen().SetPaletteDevice(true);
  EXPECT_EQ(DisplayIcBits(), 8);
  platform::SetReportedDisplayBits(4);
  EXPECT_EQ(DisplayIcBits(), 4);
  EXPECT_EQ(platform::ReportedDisplayBits(), 4);
  HDC screen = CreateScreenDC();
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 4);
  DeleteDC(screen);
  platform::SetReportedDisplayBits(33);  // out of range: the display's own
  EXPECT_EQ(DisplayIcBits(), 8);
  platform::TheScreen().SetPaletteDevice(false);
  EXPECT_EQ(DisplayIcBits(), 24);
  platform::TheScreen().SetPaletteDevice(true);
}

}  // namespace
