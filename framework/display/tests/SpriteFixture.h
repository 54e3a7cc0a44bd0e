// Pictures held in memory for the tests of sprites and animations: each test registers its
// own fetcher and pixel-map palette and leaves the sprite map as it found it.
#pragma once
#include "framework/core/XPurgeable.h"
#include "framework/display/XSprite.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XPcxFormat.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"

#include <gtest/gtest.h>

#include <vector>

class SpriteFixture : public ::testing::Test {
 protected:
  SpriteFixture() : alert_([](const XString&) {}) {
    std::vector<BYTE> rgb(768);
    for (int i = 0; i < 256; ++i) {
      rgb[std::size_t(3 * i)] = BYTE(i);
      rgb[std::size_t(3 * i + 1)] = BYTE(255 - i);
      rgb[std::size_t(3 * i + 2)] = BYTE(i / 2);
    }
    palette_.CreateFromRGB(rgb.data());
    SetPixelMapPalette(&palette_);
    RegisterStandardImageTypes();
    SetImageColorRemap(false);
    fetcher = new MemoryFetcher;
    RegisterFetcher(fetcher);
  }
  ~SpriteFixture() override {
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

  MemoryFetcher* fetcher;

 private:
  XScopedResourceAlert alert_;
  CPalId palette_;
};
