// The renderer's shared tables: the ordered dither over colour ramps, the nearest palette index
// and the render hook.
#include "engine3d/models/RRendererTables.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The 32 patterns as the dither is defined (one byte a row, bit 0x80 >> column).
constexpr BYTE kPatterns[32][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x80, 0x00},
    {0x00, 0x00, 0x88, 0x00, 0x00, 0x00, 0x88, 0x00}, {0x20, 0x00, 0x88, 0x00, 0x02, 0x00, 0x88, 0x00},
    {0x22, 0x00, 0xA8, 0x00, 0x22, 0x00, 0x8A, 0x00}, {0x22, 0x00, 0xAA, 0x00, 0x22, 0x00, 0xAA, 0x00},
    {0x2A, 0x00, 0xAA, 0x00, 0xA2, 0x00, 0xAA, 0x00}, {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00},
    {0xAA, 0x10, 0xAA, 0x00, 0xAA, 0x01, 0xAA, 0x00}, {0xAA, 0x11, 0xAA, 0x00, 0xAA, 0x11, 0xAA, 0x00},
    {0xAA, 0x11, 0xAA, 0x04, 0xAA, 0x11, 0xAA, 0x40}, {0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44},
    {0xAA, 0x51, 0xAA, 0x44, 0xAA, 0x15, 0xAA, 0x44}, {0xAA, 0x55, 0xAA, 0x44, 0xAA, 0x55, 0xAA, 0x44},
    {0xAA, 0x55, 0xAA, 0x45, 0xAA, 0x55, 0xAA, 0x54}, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},
    {0xAA, 0x55, 0xBA, 0x55, 0xAA, 0x55, 0xAB, 0x55}, {0xAA, 0x55, 0xBB, 0x55, 0xAA, 0x55, 0xBB, 0x55},
    {0xEA, 0x55, 0xBB, 0x55, 0xAE, 0x55, 0xBB, 0x55}, {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55},
    {0xEE, 0x55, 0xFB, 0x55, 0xEE, 0x55, 0xBF, 0x55}, {0xEE, 0x55, 0xFF, 0x55, 0xEE, 0x55, 0xFF, 0x55},
    {0xFE, 0x55, 0xFF, 0x55, 0xEF, 0x55, 0xFF, 0x55}, {0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0xFF, 0x55},
    {0xFF, 0x5D, 0xFF, 0x55, 0xFF, 0xD5, 0xFF, 0x55}, {0xFF, 0xDD, 0xFF, 0x55, 0xFF, 0xDD, 0xFF, 0x55},
    {0xFF, 0xDD, 0xFF, 0x57, 0xFF, 0xDD, 0xFF, 0x75}, {0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77},
    {0xFF, 0xFD, 0xFF, 0x77, 0xFF, 0xDF, 0xFF, 0x77}, {0xFF, 0xFF, 0xFF, 0x77, 0xFF, 0xFF, 0xFF, 0x77},
    {0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
};

// Walking index through shade, row, column and intensity in that nesting also pins the flat
// layout: DitherEntry(s, r, c, m) must be table[((s * 8 + r) * 8 + c) * 64 + m], which code that
// indexes the raw table relies on.
TEST(DitherTable, EveryEntryIsTheRampShareSpreadOverTheCell) {
  InitDitherTables(nullptr, 0, 255);
  const BYTE* table = GetDitherTable();
  int index = 0;
  for (int s = 0; s < 8; ++s)
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c)
        for (int m = 0; m < 64; ++m, ++index) {
          // A shade count with six fraction bits: the whole part is v >> 6, and the fraction picks
          // one of 32 patterns. For s = 5 and m = 20, v is 105: whole shade 1, fraction 41,
          // pattern 20. Its row 0 is 0xEE, so column 0 gives 2 and column 3 gives 1.
          const int v = s * (m + 1);
          const int expected = (v >> 6) + ((kPatterns[(v & 63) >> 1][r] & (0x80 >> c)) != 0 ? 1 : 0);
          // An assertion that stops at the first mismatch, since a wrong table could otherwise
          // report up to 32,768 entries.
          ASSERT_EQ(table[index], expected) << "s " << s << " row " << r << " column " << c << " intensity " << m;
          ASSERT_EQ(DitherEntry(s, r, c, m), expected);
        }
}

TEST(DitherTable, NoShadesGiveTheBaseAndFullIntensityTheTopShade) {
  InitDitherTables(nullptr, 0, 255);
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      for (int m = 0; m < 64; ++m) EXPECT_EQ(DitherEntry(0, r, c, m), 0);
      // At m = 63, v is 64 * s, so the fraction is zero and pattern 0 adds nothing: the result is
      // exactly s at every position.
      for (int s = 0; s < 8; ++s) EXPECT_EQ(DitherEntry(s, r, c, 63), s);
    }
}

// With one shade the table shows the engine's own patterns: intensity m lights the pixels of
// pattern (m + 1) / 2. A brighter intensity keeps every pixel a dimmer one lit.
TEST(DitherTable, ABrighterIntensityKeepsEveryPixelADimmerOneLit) {
  InitDitherTables(nullptr, 0, 255);
  int litBefore = 0;
  // Stops at 62, where v = 63 selects the full pattern 31. At 63 the whole shade takes over and
  // the pattern starts again at 0.
  for (int m = 0; m < 63; ++m) {
    int lit = 0;
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        // With shade 1 an entry here is 0 or 1, so the sum counts lit pixels.
        lit += DitherEntry(1, r, c, m);
        if (m > 0) {
          // Compared pixel by pixel, because the total alone would miss one pixel going dark while
          // another lights up.
          EXPECT_GE(DitherEntry(1, r, c, m), DitherEntry(1, r, c, m - 1))
              << "row " << r << " column " << c << " intensity " << m;
        }
      }
    if (m == 0) {
      // Intensity 0 gives v = 1, and 1 >> 1 is still the blank pattern 0.
      EXPECT_EQ(lit, 0) << "the dimmest intensity lights nothing";
    }
    EXPECT_GE(lit, litBefore) << m;
    litBefore = lit;
  }
  EXPECT_EQ(litBefore, 64) << "the brightest intensity below the top shade lights every pixel";
}

// Builds a 256-colour palette of three bytes each from its leading colours. The list must not
// exceed 256 colours, as nothing checks the bound.
std::array<BYTE, 768> Palette(std::initializer_list<std::array<BYTE, 3>> first) {
  std::array<BYTE, 768> p{};
  p.fill(200);
  int i = 0;
  for (const auto& c : first) {
    p[std::size_t(i) * 3] = c[0], p[std::size_t(i) * 3 + 1] = c[1], p[std::size_t(i) * 3 + 2] = c[2];
    ++i;
  }
  return p;
}

TEST(NearestPaletteIndex, TakesTheLeastSquaredDistanceAndTheLowestIndexOnTies) {
  // 0 black, 1 and 2 the same grey, 3 a red, 4 the red exactly, 5 a green; the rest 200 grey.
  const auto p = Palette({{0, 0, 0}, {100, 100, 100}, {100, 100, 100}, {250, 10, 10}, {255, 0, 0}, {0, 255, 0}});
  // The whole palette is usable here. For {240, 20, 20} the squared distance to index 3 is 300 and
  // to index 4 is 1025, so 3 wins.
  InitDitherTables(p.data(), 0, 255);
  struct Case {
    BYTE c0, c1, c2;
    int expected;
  } cases[] = {
      {255, 0, 0, 4},      // exact
      {240, 20, 20, 3},    // nearer 3 than 4 by squares
      {100, 100, 101, 1},  // a tie of 1 and 2: the lower
      {10, 10, 10, 0},
      {199, 201, 200, 6},  // the first of the 200 greys
      {0, 250, 5, 5},
  };
  // The cast makes the message show a number; a BYTE would be streamed as a character.
  for (const Case& c : cases) EXPECT_EQ(NearestPaletteIndex(c.c0, c.c1, c.c2), c.expected) << int(c.c0);
}

TEST(NearestPaletteIndex, KeepsToTheUsableRange) {
  const auto p = Palette({{0, 0, 0}, {100, 100, 100}, {100, 100, 100}, {250, 10, 10}, {255, 0, 0}, {0, 255, 0}});
  // Both ends of the range are inclusive. Exact matches exist at 4 for the red and 0 for the
  // black, but lie outside it, so the nearest of 2 and 3 must win.
  InitDitherTables(p.data(), 2, 3);
  EXPECT_EQ(NearestPaletteIndex(255, 0, 0), 3);
  EXPECT_EQ(NearestPaletteIndex(0, 0, 0), 2);
  EXPECT_EQ(GetFirstUsableIndex(), 2);
  EXPECT_EQ(GetLastUsableIndex(), 3);
}

TEST(NearestPaletteIndex, ANullPaletteMapsEveryColourToZero) {
  // The range 40 to 50 must be ignored: a null palette resets it to 0 to 255 and zeroes the
  // colours, so all entries tie and the lowest index, 0, is the answer.
  InitDitherTables(nullptr, 40, 50);
  EXPECT_EQ(GetFirstUsableIndex(), 0);
  EXPECT_EQ(GetLastUsableIndex(), 255);
  for (int c : {0, 1, 77, 128, 255}) EXPECT_EQ(NearestPaletteIndex(BYTE(c), BYTE(255 - c), BYTE(c / 2)), 0);
  const BYTE* palette = GetRendererPalette();
  for (int i = 0; i < 768; ++i) ASSERT_EQ(palette[i], 0);
}

// Globals because the hook is a plain function with no state of its own; the test resets the count
// before using it.
int g_hookCalls = 0;
LONG g_hookArgument = 0;
void CountingHook(LONG argument) {
  ++g_hookCalls;
  g_hookArgument = argument;
}

TEST(RenderHook, IsCalledWithItsArgumentUntilSwitchedOff) {
  g_hookCalls = 0;
  SetRenderCallback(CountingHook, 42);
  CallRenderCallback();
  CallRenderCallback();
  EXPECT_EQ(g_hookCalls, 2);
  EXPECT_EQ(g_hookArgument, 42);
  // A null hook switches calling off, whatever the argument: the next call must leave the count at
  // 2.
  SetRenderCallback(nullptr, 7);
  CallRenderCallback();
  EXPECT_EQ(g_hookCalls, 2);
  // Nothing to assert for the no-op hook beyond the call returning.
  SetRenderCallback(RendererHookNoOp, 0);
  CallRenderCallback();
  // The installed hook outlives the test, so it is cleared for whatever runs next.
  SetRenderCallback(nullptr, 0);
}

}  // namespace
