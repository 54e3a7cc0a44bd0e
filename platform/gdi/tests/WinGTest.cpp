/*
 * Checks that WinG bitmaps keep their raw palette indices on the way to the screen and that the
 * entry points can be found by name. The first test fills a small 8-bit bitmap through its bits
 * pointer, then copies and stretches it while the screen palette is black. The second looks up
 * names and calls one result through a cast pointer.
 */
#include "platform/gdi/WinG.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/FakeDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

class WinGTest : public ::testing::Test, public fake::ScreenFixtureBase {};

TEST_F(WinGTest, BitmapsAreTopDownDibSectionsBlittedAsTheyAre) {
  BITMAPINFO256 info{};
  ASSERT_TRUE(WinGRecommendDIBFormat(reinterpret_cast<BITMAPINFO*>(&info)));
  EXPECT_EQ(info.bmiHeader.biBitCount, 8);
  EXPECT_LT(info.bmiHeader.biHeight, 0);
  info.bmiHeader.biWidth = 8;
  info.bmiHeader.biHeight = -4;
  for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};

  // An identity palette of the same colours, then faded to black as a screen change does.
  std::vector<PALETTEENTRY> e(256);
  // Static entries keep the screen's own colours; the others become greys marked reserved, so that
  // the fade below may change them.
  for (int i = 0; i < 256; ++i)
    e[static_cast<std::size_t>(i)] = Screen::IsStatic(i) ? TheScreen().Entry(i)
                                                         : PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), PC_RESERVED};
  HPALETTE pal = CreatePalette(e.data(), 256);
  HDC screen = CreateScreenDC();
  SelectPalette(screen, pal, FALSE);
  RealizePalette(screen);
  std::vector<PALETTEENTRY> black(256, PALETTEENTRY{0, 0, 0, PC_RESERVED});
  // Covers entries 10 to 245. A blit that matched colours instead of copying indices would find
  // only black there.
  AnimatePalette(pal, 10, 236, black.data());

  HDC wdc = WinGCreateDC();
  void* bits = nullptr;
  HBITMAP bmp = WinGCreateBitmap(wdc, reinterpret_cast<BITMAPINFO*>(&info), &bits);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(WinGGetDIBPointer(bmp, nullptr), bits);
  auto* px = static_cast<BYTE*>(bits);
  // A row of 8 bytes is already a multiple of 4, so rows have no padding and the 32 pixels can be
  // filled as one run.
  for (int i = 0; i < 32; ++i) px[i] = static_cast<BYTE>(100 + i);  // row 0 first: top-down
  HBITMAP old = SelectObject(wdc, bmp);
  // While the screen is black the picture still lands with its own indices.
  ASSERT_TRUE(WinGBitBlt(screen, 10, 20, 8, 4, wdc, 0, 0));
  EXPECT_EQ(TheScreen().Pixels().Get(10, 20), 100);
  // Screen pixel (17, 23) is bitmap pixel (7, 3), byte 3 * 8 + 7 = 31, which holds 131.
  EXPECT_EQ(TheScreen().Pixels().Get(17, 23), 131);
  ASSERT_TRUE(WinGStretchBlt(screen, 0, 0, 16, 8, wdc, 0, 0, 8, 4));
  // At double size, (15, 7) comes from the same last source pixel, (7, 3).
  EXPECT_EQ(TheScreen().Pixels().Get(15, 7), 131);
  RGBQUAD q;
  EXPECT_EQ(WinGGetDIBColorTable(wdc, 200, 1, &q), 1u);
  EXPECT_EQ(q.rgbRed, 200);
  SelectObject(wdc, old);
  DeleteDC(wdc);
  DeleteObject(bmp);
  SelectPalette(screen, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteDC(screen);
  DeleteObject(pal);
}

TEST_F(WinGTest, AllTenEntryPointsAreThere) {
  for (const char* name : {"WinGCreateDC", "WinGCreateBitmap", "WinGGetDIBPointer",
                           "WinGRecommendDIBFormat", "WinGGetDIBColorTable", "WinGSetDIBColorTable",
                           "WinGBitBlt", "WinGStretchBlt", "WinGCreateHalftoneBrush",
                           "WinGCreateHalftonePalette"})
    EXPECT_NE(WinGEntryPoint(name), nullptr) << name;
  EXPECT_EQ(WinGEntryPoint("WinGSomethingElse"), nullptr);
  // Calling through the looked-up pointer shows that it leads to a working function, not merely to
  // something non-null.
  auto create = reinterpret_cast<HDC (*)()>(WinGEntryPoint("WinGCreateDC"));
  HDC dc = create();
  EXPECT_NE(dc, nullptr);
  DeleteDC(dc);
  HPALETTE half = WinGCreateHalftonePalette();
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->Size(), 256);
  DeleteObject(half);
}

}  // namespace
