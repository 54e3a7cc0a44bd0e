/*
 * Copies the raw bytes out of each named colour to pin the blue, green, red memory order, then
 * checks that FromRGB takes red first while the plain constructor takes blue first.
 */
#include "framework/graphics/XRGB.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ColourConstants, BytesAreStoredBlueGreenRed) {
  struct Case {
    XRGB c;
    BYTE b, g, r;
  } cases[] = {
      {XRGB::Black, 0, 0, 0},         {XRGB::White, 255, 255, 255}, {XRGB::Red, 0, 0, 255},
      {XRGB::Yellow, 0, 255, 255},    {XRGB::Blue, 255, 0, 0},      {XRGB::Green, 0, 255, 0},
      {XRGB::LightGrey, 197, 197, 197}, {XRGB::Grey, 128, 128, 128},
  };
  for (const Case& k : cases) {
    BYTE raw[3];
    std::memcpy(raw, &k.c, 3);
    EXPECT_EQ(raw[0], k.b);
    EXPECT_EQ(raw[1], k.g);
    EXPECT_EQ(raw[2], k.r);
  }
  EXPECT_EQ(XRGB::FromRGB(1, 2, 3), XRGB(3, 2, 1));
}
