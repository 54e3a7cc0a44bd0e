// Print jobs: the printers of WIN.INI, the page a test printer gives, the PDF file of each
// document read back with poppler's pdftoppm, the page pictures of a headless run, the spooler
// run with an argument vector, and the results of calls out of order.
#include "platform/print/DevMode.h"
#include "platform/print/Printers.h"
#include "platform/print/PrintJob.h"

#include "platform/base/Trace.h"
#include "platform/machine/Profile.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace platform;
using namespace platform::testing;

namespace {

Rgb Pixel(const RgbImage& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return Rgb{p[0], p[1], p[2]};
}

// A colour read back from a rendered PDF, within the renderer's rounding.
::testing::AssertionResult Near(Rgb got, Rgb want) {
  auto close = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
  if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b);
}

class PrintJobTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    machine_ = std::make_unique<ScopedTestMachine>();
    // The test printer: 2500 by 3300 pixels at 300 dots an inch with margins of 50, so that
    // its printable area is 2400 by 3200.
    WriteProfileString("Devices", "Test Printer", "NEBRIX,LPT1:");
    WriteProfileString("Devices", "Plotter; rm -rf", "NEBRIX,LPT2:");
    WriteProfileString("PrinterPages", "Test Printer", "2500,3300,300,50,50");
    WriteProfileString("windows", "device", "Test Printer,NEBRIX,LPT1:");
    EnsurePrinting();
    Trace::StartCapture();
  }
  void TearDown() override {
    Trace::StopCapture();
    unsetenv("NEBRIX_SPOOLER");
    machine_.reset();
    HeadlessTest::TearDown();
  }
  std::unique_ptr<ScopedTestMachine> machine_;
};

TEST_F(PrintJobTest, ThePrintersComeFromWinIniWithTheirPages) {
  const auto all = InstalledPrinters();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "Test Printer");
  EXPECT_EQ(all[0].driver, "NEBRIX");
  EXPECT_EQ(all[0].port, "LPT1:");
  ASSERT_TRUE(DefaultPrinter());
  EXPECT_EQ(DefaultPrinter()->name, "Test Printer");
  HDC dc = CreateDC(nullptr, "test printer", nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH) - 2 * GetDeviceCaps(dc, PHYSICALOFFSETX), 2400);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT) - 2 * GetDeviceCaps(dc, PHYSICALOFFSETY), 3200);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  DeleteDC(dc);
  // Landscape turns the page; an unknown printer has no context; the other one the default page.
  HGLOBAL mode = MakeDevMode("Test Printer", DMORIENT_LANDSCAPE);
  const DEVMODE dm = *ReadDevMode(mode);
  dc = CreateDC(nullptr, "Test Printer", nullptr, &dm);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3300);
  DeleteDC(dc);
  GlobalFree(mode);
  EXPECT_EQ(CreateDC(nullptr, "Nowhere", nullptr, nullptr), nullptr);
  dc = CreateDC(nullptr, "Plotter; rm -rf", nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2550);
  DeleteDC(dc);
}

TEST_F(PrintJobTest, EachDocumentIsAPdfFileOfItsPagesAndAPictureOfEachPage) {
  HDC dc = CreateDC(nullptr, "Test Printer", nullptr, nullptr);
  DOCINFO info;
  info.lpszDocName = "Report: 1/2";
  ASSERT_GT(StartDoc(dc, &info), 0);
  const auto file = JobFile(dc);
  EXPECT_EQ(file.filename(), "Report_ 1_2.pdf");
  EXPECT_EQ(file.parent_path(), PrintedFolder());
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    HBRUSH red = CreateSolidBrush(page == 0 ? RGB(255, 0, 0) : RGB(0, 0, 255));
    const RECT r{0, 0, 1200, 1600};  // the printable area's top-left quarter
    FillRect(dc, &r, red);
    DeleteObject(red);
    ASSERT_GT(EndPage(dc), 0);
  }
  ASSERT_GT(EndDoc(dc), 0);
  ASSERT_TRUE(std::filesystem::exists(file));
  // Read back at 30 dots an inch: the page is 250 by 330; the quarter starts at (5, 5).
  const std::string out = (file.parent_path() / "back").string();
  const std::string cmd = "pdftoppm -r 30 -png \"" + file.string() + "\" \"" + out + "\"";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const RgbImage first = ReadPng(out + "-1.png");
  ASSERT_EQ(first.width, 250);
  ASSERT_EQ(first.height, 330);
  EXPECT_TRUE(Near(Pixel(first, 60, 80), (Rgb{255, 0, 0})));
  EXPECT_TRUE(Near(Pixel(first, 200, 300), (Rgb{255, 255, 255})));
  EXPECT_TRUE(Near(Pixel(first, 2, 2), (Rgb{255, 255, 255}))) << "the margin";
  EXPECT_TRUE(Near(Pixel(ReadPng(out + "-2.png"), 60, 80), (Rgb{0, 0, 255})));
  // The headless run's page pictures, and one trace line a document and a page.
  const RgbImage picture = ReadPng((file.parent_path() / "Report_ 1_2-page1.png").string());
  EXPECT_EQ(picture.width, 2500);
  EXPECT_EQ(Pixel(picture, 50, 50), (Rgb{255, 0, 0}));
  int pages = 0, jobs = 0;
  for (const std::string& l : Trace::Captured()) {
    pages += l.rfind("printpage ", 0) == 0;
    jobs += l.rfind("printjob ", 0) == 0;
  }
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(jobs, 2);
  // A second document of the same name gets a file of its own.
  ASSERT_GT(StartDoc(dc, &info), 0);
  EXPECT_EQ(JobFile(dc).filename(), "Report_ 1_2 (2).pdf");
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(std::filesystem::exists(PrintedFolder() / "Report_ 1_2 (2).pdf")) << "an aborted job leaves no file";
  DeleteDC(dc);
}

TEST_F(PrintJobTest, CallsOutOfOrderFailAndOnlyPrintersPrint) {
  HDC dc = CreateDC(nullptr, "Test Printer", nullptr, nullptr);
  DOCINFO info;
  info.lpszDocName = "x";
  EXPECT_EQ(StartPage(dc), SP_ERROR);
  EXPECT_EQ(EndPage(dc), SP_ERROR);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  ASSERT_GT(StartDoc(dc, &info), 0);
  EXPECT_EQ(StartDoc(dc, &info), SP_ERROR) << "one job at a time";
  EXPECT_EQ(EndPage(dc), SP_ERROR) << "no page was started";
  DeleteDC(dc);  // the open job is abandoned with its context
  EXPECT_FALSE(std::filesystem::exists(PrintedFolder() / "x.pdf"));
  HDC screen = CreateScreenDC();
  EXPECT_EQ(StartDoc(screen, &info), SP_ERROR);
  DeleteDC(screen);
  EXPECT_EQ(SafeDocumentName(""), "Document");
  EXPECT_EQ(SafeDocumentName("../../etc/passwd"), "_.._etc_passwd");
  EXPECT_EQ(SafeDocumentName("  Online Registration "), "Online Registration");
}

TEST_F(PrintJobTest, TheSpoolerGetsThePrinterNameAsOneArgumentWithoutAShell) {
  const auto folder = machine_->Root() / "spool";
  std::filesystem::create_directories(folder);
  const auto script = folder / "fake-lp";
  {
    std::ofstream s(script);
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << (folder / "args").string() << "\"\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  setenv("NEBRIX_SPOOLER", script.c_str(), 1);
  HDC dc = CreateDC(nullptr, "Plotter; rm -rf", nullptr, nullptr);
  DOCINFO info;
  info.lpszDocName = "Form";
  ASSERT_GT(StartDoc(dc, &info), 0);
  const auto file = JobFile(dc);
  StartPage(dc);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  std::ifstream in(folder / "args");
  std::stringstream args;
  args << in.rdbuf();
  EXPECT_EQ(args.str(), "-d\nPlotter; rm -rf\n--\n" + file.string() + "\n");
  EXPECT_EQ(Trace::Captured().back(), "printjob event=end document=Form pages=1 spooled=yes");
}

TEST_F(PrintJobTest, DeviceModesAndNamesHoldWhatTheSetupNeeds) {
  const std::size_t before = LiveGlobalBlocks();
  HGLOBAL mode = MakeDevMode("A printer whose name is longer than thirty-one characters");
  HGLOBAL names = MakeDevNames(DeviceNames{"NEBRIX", "Test Printer", "LPT1:", false}, 108);
  EXPECT_EQ(GlobalSize(mode), 148u);
  EXPECT_EQ(std::string(ReadDevMode(mode)->dmDeviceName), "A printer whose name is longer ");
  const auto dn = ReadDevNames(names);
  ASSERT_TRUE(dn);
  EXPECT_EQ(dn->device, "Test Printer");
  EXPECT_EQ(dn->port, "LPT1:");
  const auto* header = static_cast<const DEVNAMES*>(GlobalLock(names));
  EXPECT_EQ(header->wDriverOffset, 9) << "one zero byte between the header and the driver";
  GlobalUnlock(names);
  // A damaged block is refused.
  auto* bytes = static_cast<char*>(GlobalLock(names));
  bytes[0] = static_cast<char>(0xFF);
  bytes[1] = static_cast<char>(0x7F);
  GlobalUnlock(names);
  EXPECT_FALSE(ReadDevNames(names));
  EXPECT_EQ(GlobalFree(mode), nullptr);
  EXPECT_EQ(GlobalFree(names), nullptr);
  EXPECT_EQ(GlobalFree(names), names) << "a freed handle is not live";
  EXPECT_EQ(LiveGlobalBlocks(), before);
}

}  // namespace
