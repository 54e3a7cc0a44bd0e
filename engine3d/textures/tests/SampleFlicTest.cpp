// The sample archive's FLIC animations, as flictool made them at build time, played by the
// engine: the textures loop through their ring frames, the dialog flic plays its two parts.
#include "engine3d/textures/RFlcTexture.h"
#include "engine3d/textures/RFlicAnimation.h"
#include "engine3d/textures/RTextureFactory.h"

#include "framework/display/XAnimationHost.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "framework/resources/XElfFetcher.h"
#include "framework/resources/XResourceManager.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr LONG kWheel = 999130, kRipple = 999131, kDoor = 999132;

class NoLayer : public XAnimationHost {
 public:
  void Add(XAnimation*) override {}
  void Remove(XAnimation*) override {}
  void Resort(XAnimation*) override {}
  void AddDamage(const XRect&) override {}
  void AddOwnDamage(const XRect&) override {}
};

// The machine is the first member, so it is set up before the constructor body registers the
// archive and is taken down after the fetchers are gone.
class SampleFlicTest : public ::testing::Test {
 protected:
  SampleFlicTest() : machine_(NEBRIX_BINARY_DIR "/cd"), alert_(XResourceAlert()) {
    MakeDistinctPalette(palette_);
    SetPixelMapPalette(&palette_);
    RegisterFetcher(NewElfFetcher("D:\\DATA\\Sample.elf"));
  }
  ~SampleFlicTest() override {
    UnregisterAllFetchers();
    // The palette is a member of this fixture, so the global pointer to it must be cleared before
    // it is destroyed.
    SetPixelMapPalette(nullptr);
  }

  static std::vector<BYTE> Picture(RTexture& t) {
    XLocker lock(t);
    std::vector<BYTE> px;
    for (LONG y = 0; y < t.GetHeight(); ++y) {
      // Each row is found through the row table and copied for the width alone, so the result has
      // no padding and two pictures compare pixel by pixel.
      const BYTE* row = t.GetPixels() + t.GetRowTable()[std::size_t(y)];
      px.insert(px.end(), row, row + t.GetWidth());
    }
    return px;
  }

 private:
  platform::ScopedTestMachine machine_;
  XScopedResourceAlert alert_;
  CPalId palette_;
};

TEST_F(SampleFlicTest, TheTexturesLoopThroughTheirRingFrames) {
  struct Case {
    LONG id;
    int frames;  // the pictures and the ring
    LONG width, height;
  };
  for (const Case& c : {Case{kWheel, 9, 15, 15}, Case{kRipple, 7, 32, 16}}) {
    std::unique_ptr<RFlcTexture> t = LoadFlcTexture(c.id, "sample");
    ASSERT_NE(t, nullptr) << c.id;
    EXPECT_EQ(t->GetFrameCount(), c.frames);
    EXPECT_EQ(t->GetWidth(), c.width);
    EXPECT_EQ(t->GetHeight(), c.height);
    const std::vector<BYTE> first = Picture(*t);
    EXPECT_NE(first[0], 0) << "an opaque texture";
    std::vector<std::vector<BYTE>> shown;
    // Loading has already decoded frame 1, so the wheel's 9 frames take 8 calls, and only the one
    // that decodes frame 9 answers true. That ring frame shows frame 1's picture again, which is
    // why the next call can go straight to frame 2.
    for (int k = 2; k <= c.frames; ++k) {
      EXPECT_EQ(t->NextFrame(), k == c.frames) << c.id << " frame " << k;
      shown.push_back(Picture(*t));
    }
    EXPECT_EQ(shown.back(), first) << "the ring frame brings frame 1 back";
    EXPECT_NE(shown.front(), first);
    EXPECT_EQ(t->GetFrame(), 2) << "and stepping goes on with frame 2";
    t->NextFrame();
    EXPECT_EQ(Picture(*t), shown.front());
    EXPECT_EQ(t->GetBadFrameCount(), 0);
  }
}

TEST_F(SampleFlicTest, TheDialogFlicPlaysItsOpeningAndClosingToTheirEnds) {
  // Declared before the animation so that it outlives it: the animation's destructor still calls
  // its host.
  NoLayer layer;
  RFlicAnimation door(&layer, XPoint(100, 80), kDoor, false);
  door.SetOwned(0);
  EXPECT_EQ(door.GetFrameCount(), 12);
  EXPECT_TRUE(door.IsTransparent()) << "its first pixel is index 0";
  EXPECT_EQ(door.GetBounds(), XRect(100, 80, 164, 128));
  EXPECT_EQ(door.GetFrameDelay(), 50);
  door.Play(-1, 6);
  // The limit of 20 ends the loop even if the end flag never comes; the count of 6 then fails
  // instead of the test hanging.
  int steps = 0;
  while (!door.IsAtEnd() && steps < 20) door.Step(), ++steps;
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(door.GetTexture().GetDecodedFrame(), 6);
  EXPECT_EQ(door.GetDueTime(), XAnimation::kStopped);
  const std::vector<BYTE> open = Picture(door.GetTexture());
  EXPECT_NE(open[0], 0) << "frame 6 fills the whole picture";
  // Frame 6 is the one decoded last, so the second part goes on from it without a rewind; frames 7
  // to 12 take 6 steps.
  door.Play(7, -1);
  steps = 0;
  while (!door.IsAtEnd() && steps < 20) door.Step(), ++steps;
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(door.GetTexture().GetDecodedFrame(), 12);
  EXPECT_EQ(Picture(door.GetTexture())[0], 0) << "closed again: transparent round the panel";
}

}  // namespace
