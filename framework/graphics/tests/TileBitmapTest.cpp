/*
 * Tiles a rectangle with a bitmap resource and compares the resulting pixels with a formula. The
 * fixture supplies one 32 x 32 resource, number 7000, and a memory bitmap with the same colour
 * table, so colour indices arrive unchanged and can be compared directly. Tile pixels lie between
 * 1 and 250, so the background value 255 shows where nothing was drawn.
 */
#include "framework/graphics/CBitmapExt.h"
#include "framework/graphics/CDibG.h"
#include "framework/graphics/TileBitmap.h"
#include "framework/graphics/tests/ScreenScope.h"

#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Colour entry i: blue i, green 255 - i, red i / 2 (all different).
RGBQUAD TableColour(int i) { return RGBQUAD{BYTE(i), BYTE(255 - i), BYTE(i / 2), 0}; }

// Tile pixel (x, y) of the test bitmap.
BYTE TilePixel(LONG x, LONG y) { return BYTE(1 + (x * 7 + y * 31) % 250); }

// A bitmap resource of w x h pixels, bottom-up.
std::vector<BYTE> TileBytes(LONG w, LONG h) {
  // Lays the resource out as a 40-byte info header, 256 colours and the pixels, without the file
  // header a BMP file has. put32 writes the low byte first.
  std::vector<BYTE> b(40, 0);
  auto put32 = [&](std::size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = BYTE(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, DWORD(w));
  put32(8, DWORD(h));
  b[12] = 1;
  b[14] = 8;
  for (int i = 0; i < 256; ++i) {
    RGBQUAD q = TableColour(i);
    b.insert(b.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
  }
  const LONG stride = CDibG::StrideFor(w);
  // Memory row m holds picture row h - 1 - m, because a positive height means that the bottom row
  // comes first. Bytes from w up to the stride are padding.
  for (LONG m = 0; m < h; ++m)
    for (LONG x = 0; x < stride; ++x) b.push_back(x < w ? TilePixel(x, h - 1 - m) : 0);
  return b;
}

// A memory context on a top-down 8-bit DIB section of 120 x 60 with the same colours, filled
// with index 255.
class TileTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBitmapResourceSource([](const XString& name, std::vector<BYTE>& bytes) {
      // Other names are refused, which is how the test for number 7001 gets a missing bitmap.
      if (name != "#7000") return false;
      bytes = TileBytes(32, 32);
      return true;
    });
    BITMAPINFO256 info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = 120;
    // The negative height puts the top row first, and 120 is a multiple of 4, so rows have no
    // padding and At can index with y * 120 + x.
    info.bmiHeader.biHeight = -60;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    for (int i = 0; i < 256; ++i) info.bmiColors[i] = TableColour(i);
    void* bits = nullptr;
    bmp_ = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bmp_, nullptr);
    bits_ = static_cast<BYTE*>(bits);
    std::fill(bits_, bits_ + 120 * 60, BYTE(255));
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bmp_);
  }
  void TearDown() override {
    // The old bitmap is selected back first, since a bitmap cannot be deleted properly while a
    // context holds it. bits_ is invalid once bmp_ is deleted.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bmp_);
    SetBitmapResourceSource(nullptr);
  }
  BYTE At(LONG x, LONG y) const { return bits_[y * 120 + x]; }

  ScreenScope screen_{false};
  HBITMAP bmp_ = nullptr;
  HBITMAP old_ = nullptr;
  HDC dc_ = nullptr;
  BYTE* bits_ = nullptr;
};

}  // namespace

TEST_F(TileTarget, TilesStartBeforeTheRectangleByTheOrigin) {
  ASSERT_TRUE(TileBitmap(dc_, RECT{0, 0, 100, 50}, 7000, POINT{10, 5}));
  // The tiles start at (-10, -5): pixel (0, 0) shows tile pixel (10, 5).
  for (LONG y = 0; y < 60; ++y)
    for (LONG x = 0; x < 120; ++x) {
      // The right and bottom edges are exclusive. Pixel (22, 0) shows tile pixel (0, 5), the start
      // of the next tile.
      BYTE want = (x < 100 && y < 50) ? TilePixel((x + 10) % 32, (y + 5) % 32) : 255;
      ASSERT_EQ(At(x, y), want) << x << "," << y;
    }
}

TEST_F(TileTarget, ANegativeOriginLeavesNoGap) {
  ASSERT_TRUE(TileBitmap(dc_, RECT{4, 2, 60, 40}, 7000, POINT{-3, -40}));
  for (LONG y = 2; y < 40; ++y)
    for (LONG x = 4; x < 60; ++x)
      ASSERT_EQ(At(x, y), TilePixel((x - 4 + 29) % 32, (y - 2 + 24) % 32)) << x << "," << y;
  EXPECT_EQ(At(3, 2), 255);
  EXPECT_EQ(At(4, 1), 255);
}

TEST_F(TileTarget, AMissingBitmapDrawsNothing) {
  EXPECT_FALSE(TileBitmap(dc_, RECT{0, 0, 100, 50}, 7001, POINT{0, 0}));
  for (LONG i = 0; i < 120 * 60; ++i) ASSERT_EQ(bits_[i], 255);
  CBitmapExt b;
  EXPECT_FALSE(b.LoadBitmap(7001));
  EXPECT_EQ(b.GetSafeHandle(), nullptr);
  // The same object can load a valid bitmap after a failed attempt.
  ASSERT_TRUE(b.LoadBitmap(7000));
  BITMAP info{};
  ASSERT_TRUE(b.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 32);
}
