// Test palettes whose 256 entries all differ, so that every index can be told apart on
// screen: entry i is red i, green 255 - i, blue i / 2. PaletteScreenTest realises one on a
// fresh palette screen as the pixel-map palette and puts everything back afterwards.
#pragma once
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XWinG.h"
#include "framework/graphics/tests/ScreenScope.h"
#include "platform/gdi/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

// The colours as the palette's RGB loader takes them (three bytes an entry).
inline std::vector<BYTE> DistinctPaletteRGB() {
  std::vector<BYTE> rgb(768);
  for (int i = 0; i < 256; ++i) {
    rgb[std::size_t(3 * i)] = BYTE(i);
    rgb[std::size_t(3 * i + 1)] = BYTE(255 - i);
    rgb[std::size_t(3 * i + 2)] = BYTE(i / 2);
  }
  return rgb;
}

inline void MakeDistinctPalette(CPalId& palette) {
  const std::vector<BYTE> rgb = DistinctPaletteRGB();
  palette.CreateFromRGB(rgb.data());
}

// A fresh palette screen with the distinct palette as the pixel-map palette for the test's
// length.
class DistinctPaletteTest : public ::testing::Test {
 protected:
  DistinctPaletteTest() {
    MakeDistinctPalette(palette);
    SetPixelMapPalette(&palette);
  }
  ~DistinctPaletteTest() override { SetPixelMapPalette(nullptr); }

 private:
  ScreenScope screen_{true};  // made first, so the palette is made on the fresh screen

 protected:
  CPalId palette;
};

// The same, realised through a screen DC; the fast-DIB state is reset afterwards.
class PaletteScreenTest : public DistinctPaletteTest {
 protected:
  PaletteScreenTest() {
    screenDC = CreateScreenDC();
    SelectPalette(screenDC, palette.GetSafeHandle(), FALSE);
    RealizePalette(screenDC);
  }
  ~PaletteScreenTest() override {
    DeleteDC(screenDC);
    ResetWinGForTests();
  }

  HDC screenDC = nullptr;
};
