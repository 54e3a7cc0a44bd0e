/*
 * Compares a DIB drawn through the fast-DIB library with one drawn by StretchDIBits, by reading
 * pixels back from the in-memory screen. It also covers the library name lookup, the late creation
 * of a DIB's header and the printing of a band. Whether InitWinG has run when a DIB is created
 * decides its path, so the order of those two calls matters in each test.
 */
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XDibShared.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XWinG.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The distinct palette realised on a fresh palette screen.
class DibDrawTest : public PaletteScreenTest {
 protected:
  // A DIB whose pixel (x, y) is 10 + (x + 7 * y) % 236.
  std::unique_ptr<CDibG> Pattern(LONG w, LONG h) {
    auto dib = std::make_unique<CDibG>();
    dib->Create(w, h, &palette);
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) dib->SetPixelXY(x, y, BYTE(10 + (x + 7 * y) % 236));
    return dib;
  }
  static std::vector<BYTE> ScreenRect(LONG l, LONG t, LONG w, LONG h) {
    std::vector<BYTE> out;
    const platform::Surface& s = platform::TheScreen().Pixels();
    for (LONG y = t; y < t + h; ++y)
      for (LONG x = l; x < l + w; ++x) out.push_back(s.Row(y)[x]);
    return out;
  }

};

TEST_F(DibDrawTest, OnlyTheInProcessTableAnswersLibraryNames) {
  EXPECT_NE(LoadLibraryA("WING32.DLL"), nullptr);
  EXPECT_NE(LoadLibraryA("wing32.dll"), nullptr);
  EXPECT_NE(LoadLibraryA("WING.DLL"), nullptr);
  // Letter case does not matter, but a name with a path in front is refused, even when it ends in
  // a known library.
  EXPECT_EQ(LoadLibraryA("C:\\WINDOWS\\SYSTEM\\WING32.DLL"), nullptr);
  EXPECT_EQ(LoadLibraryA("./WING32.DLL"), nullptr);
  EXPECT_EQ(LoadLibraryA("PLINE32.DLL"), nullptr);
  EXPECT_EQ(GetProcAddress(LoadLibraryA("WING32.DLL"), "WinGNothing"), nullptr);
  EXPECT_TRUE(LoadWinG(nullptr));
  EXPECT_NE(WinGEntries().StretchBlt, nullptr);
  EXPECT_NE(WinGEntries().CreateHalftonePalette, nullptr);
}

TEST_F(DibDrawTest, TheFastDibPathAndTheFallbackDrawTheSamePicture) {
  // Without the library: StretchDIBits with palette indices.
  DibShared().colorUsage = kDibPalColors;
  // Made before InitWinG, so this DIB takes the StretchDIBits path; the one made after it takes
  // the library's.
  auto plain = Pattern(40, 30);
  plain->DrawRect(screenDC, XRect(0, 0, 40, 30), XRect(0, 0, 40, 30), nullptr);
  const XRect half(210, 6, 230, 20);
  plain->DrawRect(screenDC, XRect(100, 0, 180, 60), XRect(0, 0, 40, 30), nullptr);  // enlarged
  plain->DrawRect(screenDC, XRect(200, 0, 280, 60), XRect(0, 0, 40, 30), &half);     // the clip is the destination's

  InitWinG("Orvane is optimizing your display");
  ASSERT_TRUE(DibShared().wingInUse);
  EXPECT_EQ(DibShared().orientation, kTopDown);
  EXPECT_EQ(DibShared().colorUsage, kDibPalColors);
  auto fast = Pattern(40, 30);
  fast->DrawRect(screenDC, XRect(0, 100, 40, 130), XRect(0, 0, 40, 30), nullptr);
  fast->DrawRect(screenDC, XRect(100, 100, 180, 160), XRect(0, 0, 40, 30), nullptr);
  const XRect halfBelow(210, 106, 230, 120);
  fast->DrawRect(screenDC, XRect(200, 100, 280, 160), XRect(0, 0, 40, 30), &halfBelow);

  const auto picture = ScreenRect(0, 0, 40, 30);
  EXPECT_EQ(picture[0], 10);
  // Index 40 * 2 + 3 is the pixel (3, 2), value 27. Upside down, row 27 would be there and give 10
  // + 3 + 189 = 202.
  EXPECT_EQ(picture[std::size_t(40 * 2 + 3)], 10 + 3 + 14);  // the right way up
  EXPECT_EQ(ScreenRect(0, 100, 40, 30), picture);
  EXPECT_EQ(ScreenRect(100, 100, 80, 60), ScreenRect(100, 0, 80, 60));
  // A clipped enlarging draw shows the part of the enlarged picture inside the clip.
  EXPECT_EQ(ScreenRect(210, 106, 20, 14), ScreenRect(110, 6, 20, 14));
  EXPECT_EQ(ScreenRect(210, 6, 20, 14), ScreenRect(110, 6, 20, 14));
  // The strip left of the clip must be one single value, as the untouched screen is; the pattern
  // would vary.
  EXPECT_EQ(ScreenRect(200, 0, 10, 60), std::vector<BYTE>(600, ScreenRect(200, 0, 1, 1)[0]));
}

TEST_F(DibDrawTest, ADibDrawnTheFirstTimeGetsItsHeaderAndKeepsItsPixels) {
  InitWinG("");
  auto dib = Pattern(16, 8);
  EXPECT_FALSE(dib->HasHeader());
  // The pixels written so far have to be carried over into the new fast-DIB bitmap, which the read
  // of (3, 2) below checks.
  dib->EnsureHeader();
  EXPECT_TRUE(dib->HasHeader());
  EXPECT_NE(dib->GetWinGBitmap(), nullptr);
  EXPECT_EQ(dib->GetPixelXY(3, 2), 10 + 3 + 14);
  EXPECT_EQ(dib->DrawCore(nullptr, 0, 0, 16, 8, 0, 0, 16, 8, nullptr), 0);
}

TEST_F(DibDrawTest, APrintedBandShowsTheSamePixelsAsADraw) {
  DibShared().colorUsage = kDibPalColors;
  auto dib = Pattern(40, 30);
  dib->DrawRect(screenDC, XRect(0, 0, 20, 10), XRect(5, 7, 25, 17), nullptr);
  dib->PrintBand(screenDC, 0, 50, 20, 10, 5, 7, 20, 10);
  EXPECT_EQ(ScreenRect(0, 50, 20, 10), ScreenRect(0, 0, 20, 10));
  // The band starts at source pixel (5, 7), so its first pixel is 64.
  EXPECT_EQ(ScreenRect(0, 50, 1, 1)[0], 10 + 5 + 49);
  // Ten columns and five rows of this source lie inside the 40 by 30 DIB, yet the band is dropped
  // whole, not cut to fit.
  dib->PrintBand(screenDC, 0, 100, 20, 10, 30, 25, 20, 10);  // past the DIB: nothing
  dib->PrintBand(nullptr, 0, 100, 20, 10, 0, 0, 20, 10);
  EXPECT_EQ(ScreenRect(0, 100, 20, 10), std::vector<BYTE>(200, 0));
}

}  // namespace
