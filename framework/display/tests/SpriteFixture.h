// Pictures held in memory for the tests of sprites and animations: each test registers its
// own fetcher and pixel-map palette and leaves the sprite map as it found it.
#pragma once
#include "framework/core/XPurgeable.h"
#include "framework/display/XSprite.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "framework/resources/XImageResource.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"

#include <gtest/gtest.h>

#include <vector>

// The pictures and palette on their own, for fixtures that need another test base.
class SpritePictures {
 public:
  SpritePictures() : alert_([](const XString&) {}) {
    rgb_ = DistinctPaletteRGB();
    palette_.CreateFromRGB(rgb_.data());
    SetPixelMapPalette(&palette_);
    RegisterStandardImageTypes();
    SetImageColorRemap(false);
    fetcher = new MemoryFetcher;
    RegisterFetcher(fetcher);
  }
  ~SpritePictures() {
    DropIdleSprites();
    EXPECT_EQ(GetSpriteCount(), 0) << "a test left a sprite handle behind";
    UnregisterAllFetchers();
    SetImageColorRemap(true);
    SetPixelMapPalette(nullptr);
  }

  // A w x h picture whose pixels are given by `value`(x, y), with its hot spot.
  template <typename F>
  void AddPicture(LONG id, LONG w, LONG h, F value, LONG hx = 0, LONG hy = 0) {
    std::vector<BYTE> px(std::size_t(w * h));
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) px[std::size_t(y * w + x)] = value(x, y);
    std::vector<XPcxRgb> pal(256);
    for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 2)};
    fetcher->Add('PCX ', id, EncodePcx(px.data(), w, w, h, hx, hy, pal));
  }
  // A solid picture of one colour index.
  void AddSolid(LONG id, LONG w, LONG h, BYTE v, LONG hx = 0, LONG hy = 0) {
    AddPicture(id, w, h, [v](LONG, LONG) { return v; }, hx, hy);
  }

  // The pixel-map palette gives index i the colour (r, g, b) from now on (the entries
  // 10-245; the others are the display's). Pictures keep their indices: only maps made later
  // show the new colour.
  void SetColour(BYTE i, BYTE r, BYTE g, BYTE b) {
    rgb_[std::size_t(3 * i)] = r;
    rgb_[std::size_t(3 * i + 1)] = g;
    rgb_[std::size_t(3 * i + 2)] = b;
    palette_.DeleteObject();
    palette_.CreateFromRGB(rgb_.data());
    SetPixelMapPalette(&palette_);
  }

  MemoryFetcher* fetcher;

 private:
  XScopedResourceAlert alert_;
  std::vector<BYTE> rgb_;
  CPalId palette_;
};

class SpriteFixture : public ::testing::Test, public SpritePictures {};
