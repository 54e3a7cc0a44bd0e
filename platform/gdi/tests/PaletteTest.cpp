/*
 * Follows palette entries from a logical palette to the device table and on to the frames the fake
 * display records. A palette is built, selected into a screen context and realised; only then do
 * ToDevice and the realised counts mean anything. The tests compare them with the frames' palettes
 * and count frames to see when a change is shown. Each test selects the default palette again
 * before deleting its own.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/FakeDisplay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class PaletteTest : public ::testing::Test, public fake::ScreenFixtureBase {
 protected:
  // A 256-entry palette built the way an identity palette is: the static colours at both
  // ends, the picture's colours in between flagged PC_RESERVED.
  static std::vector<PALETTEENTRY> IdentityEntries(BYTE base) {
    std::vector<PALETTEENTRY> e(256);
    PALETTEENTRY sys[256];
    // The static colours are read from the device, so those entries match it exactly.
    GetSystemPaletteEntries(nullptr, 0, 256, sys);
    // With base 0 entry 100 becomes (100, 100, 155). The red value wraps when base + i passes 255.
    for (int i = 0; i < 256; ++i) {
      if (Screen::IsStatic(i)) e[static_cast<std::size_t>(i)] = sys[i];
      else e[static_cast<std::size_t>(i)] = PALETTEENTRY{BYTE(base + i), BYTE(i), BYTE(255 - i), PC_RESERVED};
    }
    return e;
  }
};

TEST_F(PaletteTest, StaticColoursAtBothEnds) {
  PALETTEENTRY sys[256];
  ASSERT_EQ(GetSystemPaletteEntries(nullptr, 0, 256, sys), 256u);
  EXPECT_EQ(sys[0], (PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_EQ(sys[255], (PALETTEENTRY{255, 255, 255, 0}));
  EXPECT_EQ(sys[7], (PALETTEENTRY{192, 192, 192, 0}));
  EXPECT_EQ(sys[249], (PALETTEENTRY{255, 0, 0, 0}));
  HDC dc = CreateScreenDC();
  EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
  // The reserved entries are the static colours, ten at each end, which leaves 236 for palettes.
  EXPECT_EQ(GetDeviceCaps(dc, NUMRESERVED), 20);
  DeleteDC(dc);
}

TEST_F(PaletteTest, IdentityPaletteRealisesOneToOneAndReachesTheFrame) {
  auto entries = IdentityEntries(0);
  HPALETTE pal = CreatePalette(entries.data(), 256);
  HDC dc = CreateScreenDC();
  SelectPalette(dc, pal, FALSE);
  const std::size_t before = display.frames.size();
  // The result counts entries that changed: 256 less the 20 static ones, which already hold their
  // colours.
  EXPECT_EQ(RealizePalette(dc), 236u);
  ASSERT_EQ(display.frames.size(), before + 1);  // shown at once
  for (int i = 0; i < 256; ++i) EXPECT_EQ(pal->ToDevice(i), i) << i;
  const auto& frame = display.frames.back();
  EXPECT_EQ(frame.palette[100], (Rgb{100, 100, 155}));
  EXPECT_EQ(frame.palette[0], (Rgb{0, 0, 0}));
  // Realising the same colours again changes nothing and shows nothing.
  EXPECT_EQ(RealizePalette(dc), 0u);
  EXPECT_EQ(display.frames.size(), before + 1);
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteDC(dc);
  DeleteObject(pal);
}

TEST_F(PaletteTest, AnimationChangesOnlyReservedEntriesAndShowsEachStep) {
  auto entries = IdentityEntries(0);
  // Entry 50 keeps its colour but loses PC_RESERVED, so the animation has to pass over it.
  entries[50].peFlags = 0;  // not animatable
  HPALETTE pal = CreatePalette(entries.data(), 256);
  HDC dc = CreateScreenDC();
  SelectPalette(dc, pal, FALSE);
  RealizePalette(dc);
  // Paint a pixel with entry 40 so that the frame shows it.
  TheScreen().Pixels().Set(3, 4, static_cast<BYTE>(pal->ToDevice(40)));
  const std::size_t before = display.frames.size();
  // Step 0 sends the unchanged colours and still has to produce a frame, hence before + 1 + step.
  for (int step = 0; step <= 4; ++step) {
    std::vector<PALETTEENTRY> fade(256);
    for (int i = 0; i < 256; ++i) {
      // Each step scales the original colours, not those of the last step, so rounding does not
      // build up. Red of entry 40 goes 40, 30, 20, 10, 0.
      const auto& e = entries[static_cast<std::size_t>(i)];
      fade[static_cast<std::size_t>(i)] = PALETTEENTRY{BYTE(e.peRed * (4 - step) / 4),
                                                       BYTE(e.peGreen * (4 - step) / 4),
                                                       BYTE(e.peBlue * (4 - step) / 4), 0};
    }
    ASSERT_TRUE(AnimatePalette(pal, 0, 256, fade.data()));
    ASSERT_EQ(display.frames.size(), before + 1 + step);
    const auto& f = display.frames.back();
    EXPECT_EQ(f.At(3, 4).r, 40 * (4 - step) / 4);
  }
  const auto& last = display.frames.back();
  EXPECT_EQ(last.palette[40], (Rgb{0, 0, 0}));
  EXPECT_EQ(last.palette[50], (Rgb{50, 50, 205}));   // not reserved: unchanged
  EXPECT_EQ(last.palette[255], (Rgb{255, 255, 255}));  // static: unchanged
  PALETTEENTRY e40;
  GetPaletteEntries(pal, 40, 1, &e40);
  // The fade entries carry flag 0, yet the entry keeps PC_RESERVED: animation replaces the colour
  // and not the flag.
  EXPECT_EQ(e40, (PALETTEENTRY{0, 0, 0, PC_RESERVED}));  // the logical entry follows
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteDC(dc);
  DeleteObject(pal);
}

TEST_F(PaletteTest, BackgroundPaletteTakesOnlyFreeEntriesAndMatchesTheRest) {
  std::vector<PALETTEENTRY> fg(200);
  // PC_NOCOLLAPSE gives each colour an entry of its own. The 200 colours fill device entries 10 to
  // 209 and leave 210 to 245 free.
  for (int i = 0; i < 200; ++i) fg[static_cast<std::size_t>(i)] = PALETTEENTRY{BYTE(i), 1, 2, PC_NOCOLLAPSE};
  HPALETTE a = CreatePalette(fg.data(), 200);
  std::vector<PALETTEENTRY> bg = {
      {255, 0, 0, 0},   // a static colour: shared
      {5, 1, 2, 0},     // the foreground's colour, but PC_NOCOLLAPSE there: not shared
      {9, 9, 9, 0},     // new: takes a free entry
  };
  HPALETTE b = CreatePalette(bg.data(), 3);
  HDC dc1 = CreateScreenDC();
  HDC dc2 = CreateScreenDC();
  SelectPalette(dc1, a, FALSE);
  RealizePalette(dc1);
  EXPECT_EQ(a->ToDevice(0), 10);
  EXPECT_EQ(a->ToDevice(199), 209);
  // TRUE makes b a background palette, which may use free or matching entries but not push out
  // those of a.
  SelectPalette(dc2, b, TRUE);
  // Only the two colours without a match to share take new entries, 210 and 211; red is found
  // among the static colours at 249.
  EXPECT_EQ(RealizePalette(dc2), 2u);
  EXPECT_EQ(b->ToDevice(0), 249);
  EXPECT_EQ(b->ToDevice(1), 210);
  EXPECT_EQ(b->ToDevice(2), 211);
  EXPECT_EQ(a->ToDevice(5), 15);  // the foreground keeps its entries
  SelectPalette(dc1, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  SelectPalette(dc2, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteDC(dc1);
  DeleteDC(dc2);
  DeleteObject(a);
  DeleteObject(b);
}

}  // namespace
