// Printing a pane: a 640 by 480 picture on a 2400 by 3200 printable area is enlarged three
// times and centred, in the PDF and in the page picture; bands carry every row; a picture
// larger than the area is scaled down; the banding setting is written on the first print.
#include "FrameFixture.h"
#include "LayerDoubles.h"

#include "framework/display/XScreenPrinter.h"
#include "framework/graphics/XDibShared.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "framework/settings/XPrefs.h"
#include "platform/base/Trace.h"
#include "platform/machine/Profile.h"
#include "platform/print/PrintJob.h"
#include "platform/print/Printers.h"
#include "platform/testing/PngRead.h"
#include "platform/testing/TestMachine.h"

#include <cstdlib>

namespace {

using platform::testing::ReadPng;
using platform::testing::RgbImage;

class ScreenPrinterTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    machine_ = std::make_unique<platform::ScopedTestMachine>();
    // The test printer: 2500 by 3300 at 300 dots an inch, margins 50: a 2400 by 3200 area.
    WriteProfileString("Devices", "Test Printer", "NEBRIX,LPT1:");
    WriteProfileString("PrinterPages", "Test Printer", "2500,3300,300,50,50");
    WriteProfileString("windows", "device", "Test Printer,NEBRIX,LPT1:");
    platform::EnsurePrinting();
    // The pictures' colours are those of the pixel maps' palette, as the application's would
    // be: entry i is red i, green 255 - i, blue i / 2.
    MakeDistinctPalette(palette_);
    SetPixelMapPalette(&palette_);
    UpdateSharedColorTables(&palette_);
    MakeTop();
    pane = new XLayerPane(top.get(), XRect(0, 0, 640, 480));
    boxes = new BoxLayer(*pane, false, new XBackgroundLayer(nullptr, nullptr), nullptr);
    pane->SetLayers(boxes);
    // A picture of entry 100 (100, 155, 50) with a block of entry 200 (200, 55, 100) at its
    // top-left corner.
    boxes->boxes.push_back({XRect(0, 0, 640, 480), 100});
    boxes->boxes.push_back({XRect(0, 0, 64, 48), 200});
    platform::Trace::StartCapture();
  }
  void TearDown() override {
    platform::Trace::StopCapture();
    platform::PrinterSelection& app = platform::AppPrinterSelection();
    GlobalFree(app.devMode);
    GlobalFree(app.devNames);
    app = {};
    machine_.reset();
    FrameTest::TearDown();
    SetPixelMapPalette(nullptr);
  }
  std::unique_ptr<platform::ScopedTestMachine> machine_;
  CPalId palette_;
  XLayerPane* pane = nullptr;
  BoxLayer* boxes = nullptr;
};

bool Near(const RgbImage& img, int x, int y, int r, int g, int b) {
  const auto* p = img.At(x, y);
  // Within the printer's nearest ink (levels 51 apart) and the renderer's rounding.
  auto close = [](int a, int c) { return a - c <= 8 && c - a <= 8; };
  return close(p[0], r) && close(p[1], g) && close(p[2], b);
}
bool Red(const RgbImage& img, int x, int y) { return Near(img, x, y, 200, 55, 100); }
bool Green(const RgbImage& img, int x, int y) { return Near(img, x, y, 100, 155, 50); }
bool White(const RgbImage& img, int x, int y) {
  const auto* p = img.At(x, y);
  return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

TEST_F(ScreenPrinterTest, AScreenIsEnlargedThreeTimesAndCentredOnThePage) {
  XScreenPrinter printer(pane);
  ASSERT_TRUE(printer.IsReady());
  backend->PushCommand(platform::ScriptCommand{"press", {"OK"}, 1});
  ASSERT_TRUE(printer.SetUp());
  EXPECT_EQ(printer.GetPrintableRect(), XRect(0, 0, 2400, 3200));
  EXPECT_EQ(printer.GetPlacement(), XRect(240, 880, 2160, 2320));
  ASSERT_TRUE(printer.Print());
  LONG bands = 0;
  EXPECT_TRUE(GetMachinePrefs().ReadInt(XString("Special"), XString("XScreenPrinter Banding Steps"), bands));
  EXPECT_EQ(bands, 4) << "the key holds its default after the first print";

  const auto pdf = platform::PrintedFolder() / "Document.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // The page picture: the red block (64 by 48 enlarged to 192 by 144) at (240, 880) of the
  // printable area, that is (290, 930) of the page.
  const RgbImage page = ReadPng((platform::PrintedFolder() / "Document-page1.png").string());
  ASSERT_EQ(page.width, 2500);
  EXPECT_TRUE(Red(page, 290, 930));
  EXPECT_TRUE(Red(page, 290 + 191, 930 + 143));
  EXPECT_TRUE(Green(page, 290 + 192, 930 + 144));
  EXPECT_TRUE(White(page, 289, 929)) << "outside the picture";
  EXPECT_TRUE(Green(page, 290 + 1919, 930 + 1439)) << "the picture's last pixel";
  EXPECT_TRUE(White(page, 290 + 1920, 930 + 1440));
  // The PDF read back at 30 dots an inch (a tenth): the block from (29, 93) to (48, 107).
  const std::string back = (platform::PrintedFolder() / "back").string();
  ASSERT_EQ(std::system(("pdftoppm -r 30 -png \"" + pdf.string() + "\" \"" + back + "\"").c_str()), 0);
  const RgbImage small = ReadPng(back + "-1.png");
  ASSERT_EQ(small.width, 250);
  EXPECT_TRUE(Red(small, 35, 100));
  EXPECT_TRUE(White(small, 25, 90));
  EXPECT_TRUE(Green(small, 60, 120));
  EXPECT_TRUE(White(small, 230, 250));
}

// Counts the bands that reach the printer and the rows they carry.
class BandCountingPrinter : public XPrinter {
 public:
  explicit BandCountingPrinter(XPixelMap* map) : map_(map) {}
  bool DrawPage(XDrawer& drawer, int) override {
    drawer.DrawPixelMap(*map_, XRect(0, 0, 64, 7), XRect(0, 0, 640, 70), nullptr, 0);
    return false;
  }
  XPixelMap* map_;
};

TEST_F(ScreenPrinterTest, TheLastBandCarriesTheRowsLeftOverAndAPictureTooLargeIsScaledDown) {
  GetMachinePrefs().WriteInt(XString("Special"), XString("XScreenPrinter Banding Steps"), 3);
  pane->TickLayers();
  BandCountingPrinter printer(pane->GetPixelMap());
  printer.SetPrinterDC(CreateDC(nullptr, "Test Printer", nullptr, nullptr));
  ASSERT_TRUE(printer.Print());
  // Seven rows in three bands: 2, 2 and 3; seventy destination rows: 23, 23 and 24. Row 69 of
  // the destination is printed (it was dropped before).
  const RgbImage page = ReadPng((platform::PrintedFolder() / "Document-page1.png").string());
  EXPECT_TRUE(Red(page, 50 + 10, 50 + 69));
  EXPECT_TRUE(White(page, 50 + 10, 50 + 70));
  EXPECT_TRUE(White(page, 50 + 640, 50 + 10));

  const XRect big(0, 0, 4800, 6400);
  XScreenPrinter large(pane, &big);
  large.SetPrinterDC(CreateDC(nullptr, "Test Printer", nullptr, nullptr));
  EXPECT_EQ(large.GetPlacement(), XRect(0, 0, 2400, 3200)) << "half size, not a blank page";
}

TEST_F(ScreenPrinterTest, AJobThePrinterRefusesIsReportedAndSetUpKeepsOneSelection) {
  XScreenPrinter printer(pane);
  // No printer chosen: the user is told.
  EXPECT_FALSE(printer.Print());
  std::vector<std::string> boxesShown;
  for (const std::string& l : platform::Trace::Captured()) {
    if (l.rfind("messagebox ", 0) == 0) boxesShown.push_back(l);
  }
  ASSERT_EQ(boxesShown.size(), 1u);
  EXPECT_NE(boxesShown[0].find("The page could not be printed"), std::string::npos);
  // Two set-ups, the second cancelled: the selection is the dialog's each time, nothing leaks.
  const std::size_t before = platform::LiveGlobalBlocks();
  backend->PushCommand(platform::ScriptCommand{"press", {"OK"}, 1});
  ASSERT_TRUE(printer.SetUp());
  backend->PushCommand(platform::ScriptCommand{"press", {"Cancel"}, 1});
  EXPECT_FALSE(printer.SetUp());
  EXPECT_EQ(platform::LiveGlobalBlocks(), before + 2) << "one device mode and one device names";
}

}  // namespace
