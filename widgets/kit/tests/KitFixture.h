// The kit's tests: a headless backend with a real view and framework window, resources held in
// memory (with the distinct test palette as the pixel-map palette), a shell and a sound service
// that record what the module bases save, restore and flush, and the glyph sheet of a font so
// that text modules can make their environment.
#pragma once
#include "framework/display/tests/FrameFixture.h"
#include "framework/display/tests/SpriteFixture.h"
#include "framework/formats/XGlyphSheetFormat.h"
#include "framework/formats/XOverlayFormat.h"
#include "framework/services/XSoundServices.h"
#include "framework/services/tests/ShellDouble.h"
#include "widgets/kit/SOverlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kittest {

// What reached a pane or a target, in order.
using Log = std::vector<std::string>;

// Four-character codes as text ("OPEN"), other ids as numbers.
inline std::string CommandText(LONG id) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((DWORD(id) >> shift) & 0xFF);
    if (c < ' ' || c > '~') return std::to_string(id);
    text += c;
  }
  return text;
}

class RecordingShell : public ShellDouble {
 public:
  void FlushInputAndEndDrag() override { ++flushes; }
  bool GetInputFilter(InputFilter which) override { return filters[which]; }
  void SetInputFilter(InputFilter which, bool on) override { filters[which] = on; }
  int flushes = 0;
  bool filters[3] = {false, false, false};
};

// A program with sound that keeps only the half-speed looping switch.
class SwitchSound : public XSoundServices {
 public:
  void SetSoundChannelCount(int) override {}
  int SetSoundPoolSize(int n) override { return n; }
  void FreeSoundPool() override {}
  void FreeUnusedSoundRefs() override {}
  bool GetHalfSpeedLoops() override { return halfSpeed; }
  void SetHalfSpeedLoops(bool on) override { halfSpeed = on; }
  bool HasSoundRef(LONG) override { return false; }
  bool IsSoundResourceType(DWORD) override { return false; }
  void PlayPooledSound(LONG) override {}
  void PreloadSound(LONG) override {}
  int PlayPooled(XPooledChannel&, LONG, int) override { return 0; }
  void StopPooled(XPooledChannel&) override {}
  bool IsPooledPlaying(XPooledChannel&) override { return false; }
  void SetPooledVolume(XPooledChannel&) override {}
  std::unique_ptr<XSoundRefUse> UseSoundRef(LONG) override { throw CResourceException(); }
  bool halfSpeed = false;
};

// A one-glyph font sheet and its character list.
inline void AddTinyFont(MemoryFetcher& fetcher, LONG id) {
  XGlyphBitmap g;
  g.character = 'a';
  g.width = 2;
  g.rows.assign(6, 1);
  const XGlyphSheet sheet = BuildGlyphSheet({g}, 1, 1, 40, 200, 16);
  fetcher.Add('PCX ', id,
              EncodePcx(sheet.pixels.data(), sheet.width, sheet.width, sheet.height, 0, 0, std::vector<XPcxRgb>(256)));
  fetcher.Add('TEXT', id, std::vector<BYTE>(sheet.characters.begin(), sheet.characters.end()));
}

class KitTest : public FrameTest, public SpritePictures {
 protected:
  KitTest() : alerts_([this](const XString& text) { alerts.push_back(text); }) {}
  void SetUp() override {
    FrameTest::SetUp();
    SetShellServices(&shell);
    SetSoundServices(&sound);
  }
  void TearDown() override {
    SetSoundServices(nullptr);
    SetShellServices(nullptr);
    FrameTest::TearDown();
  }

  // An overlay of width by height from a picture function, key colour 0 left out.
  template <typename F>
  void AddOverlay(LONG id, LONG width, LONG height, F pixel, bool bigEndian = false) {
    std::vector<BYTE> pixels(std::size_t(width * height));
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) pixels[std::size_t(y * width + x)] = pixel(x, y);
    fetcher->Add(kOverlayType, id, EncodeOverlay(pixels.data(), width, width, height, 0, bigEndian));
  }

  RecordingShell shell;
  SwitchSound sound;
  std::vector<std::string> alerts;

 private:
  XScopedResourceAlert alerts_;
};

}  // namespace kittest
