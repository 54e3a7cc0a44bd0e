// The in-memory printer page: a raster printer's answers and a page that shows what was drawn.
#include "platform/gdi/PrinterDC.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr RGBQUAD kWhite{255, 255, 255, 0};

TEST(PrinterDCTest, AnswersAsARasterPrinterWithoutAPalette) {
  // The margins of 50 and 60 count on both sides: 2550 - 100 = 2450 across and 3300 - 120 = 3180
  // down. The width in millimetres is 2450 / 300 * 25.4 = 207.4, given as 207.
  PrinterDC printer(PrinterPageSpec{2550, 3300, 300, 50, 60});
  const struct {
    int index;
    int value;
  } caps[] = {
      {TECHNOLOGY, DT_RASPRINTER}, {HORZRES, 2450}, {VERTRES, 3180}, {LOGPIXELSX, 300}, {LOGPIXELSY, 300},
      {PHYSICALWIDTH, 2550}, {PHYSICALHEIGHT, 3300}, {PHYSICALOFFSETX, 50}, {PHYSICALOFFSETY, 60},
      {HORZSIZE, 207}, {SIZEPALETTE, 0},
  };
  for (const auto& c : caps) EXPECT_EQ(GetDeviceCaps(&printer, c.index), c.value) << "index " << c.index;
  const int raster = GetDeviceCaps(&printer, RASTERCAPS);
  EXPECT_EQ(raster & RC_PALETTE, 0);
  EXPECT_NE(raster & RC_STRETCHDIB, 0);
  EXPECT_FALSE(printer.IsPrinting()) << "a print job marks it";
  HDC screen = CreateScreenDC();
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  DeleteDC(screen);
}

TEST(PrinterDCTest, DrawingLandsOnThePrintableAreaInTheNearestInk) {
  // Created with new because DeleteDC at the end takes the context over; the printer reference
  // must not be used after that.
  HDC dc = new PrinterDC(PrinterPageSpec{60, 40, 100, 5, 4});
  auto& printer = *static_cast<PrinterDC*>(dc);
  EXPECT_EQ(printer.ColorAt(0, 0), kWhite);
  HBRUSH brush = CreateSolidBrush(RGB(250, 5, 0));
  const RECT r{0, 0, 10, 3};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  // RGBQUAD lists blue first, so this is pure red, the ink nearest to (250, 5, 0).
  EXPECT_EQ(printer.ColorAt(0, 0), (RGBQUAD{0, 0, 255, 0}));
  EXPECT_EQ(printer.ColorAt(9, 2), (RGBQUAD{0, 0, 255, 0}));
  EXPECT_EQ(printer.ColorAt(10, 2), kWhite);
  // Page() is addressed from the corner of the paper, so device (0, 0) is page pixel (5, 4) and
  // its left neighbour is still blank.
  EXPECT_NE(printer.Page().Get(5, 4), printer.Page().Get(4, 4)) << "device (0, 0) is the printable corner";
  // Drawing is cut to the page, not to the printable area.
  SetPixel(dc, -5, -4, RGB(0, 0, 0));
  // Column 60 plus the margin of 5 is 65, past the 60-pixel page, so nothing may be written.
  SetPixel(dc, 60, 0, RGB(0, 0, 0));
  EXPECT_EQ(printer.ColorAt(-5, -4), (RGBQUAD{0, 0, 0, 0}));
  printer.ClearPage();
  EXPECT_EQ(printer.ColorAt(-5, -4), kWhite);
  DeleteDC(dc);
}

}  // namespace
