/*
 * Fades the colours of a 256-colour screen and checks what the screen shows, how long it takes and
 * when no fade happens. The fixture realises a bright palette and records the screen's entries,
 * which later serve as the expected colours or as the colours to fade back to. CPalAnim runs one
 * fade per Animate call; CPalFader and XScreenFade fade out when built and back when destroyed, so
 * the inner blocks in the tests mark the dark period. Time comes from a replaceable platform
 * clock, so durations are measured with timeGetTime on both sides of a fade.
 */
#include "framework/services/tests/ShellDouble.h"
#include "framework/graphics/CPalAnim.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/tests/ScreenScope.h"
#include "platform/base/Clock.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace {

// Compares the colour alone and ignores peFlags, because expected values are written with flags 0
// while palette entries may carry PC_RESERVED.
bool Same(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// A realised identity palette of bright colours on a fresh palette screen, under a virtual clock.
class PaletteFadeTest : public ::testing::Test {
 protected:
  // The three channels stay within 100 to 185, 73 to 200 and 50 to 177, so no byte wraps and no
  // entry is black: a fade to black has to change each entry it reaches.
  PaletteFadeTest() {
    std::vector<BYTE> rgb(768);
    for (int i = 0; i < 256; ++i) {
      rgb[std::size_t(3 * i)] = BYTE(100 + i / 3);
      rgb[std::size_t(3 * i + 1)] = BYTE(200 - i / 2);
      rgb[std::size_t(3 * i + 2)] = BYTE(50 + i / 2);
    }
    palette.CreateFromRGB(rgb.data());
    dc = CreateScreenDC();
    SelectPalette(dc, palette.GetSafeHandle(), FALSE);
    RealizePalette(dc);
    // Read after RealizePalette, since only then does the screen hold this palette's colours.
    for (int i = 0; i < 256; ++i) before[std::size_t(i)] = platform::TheScreen().Entry(i);
  }
  ~PaletteFadeTest() override { DeleteDC(dc); }

public:
  // Samples both edges and the inside of the two static ranges, 0 to 9 and 246 to 255. It is
  // public because CountingAnim, which does not derive from the fixture, calls it during a fade.
  bool StaticsUnchanged() const {
    for (int i : {0, 5, 9, 246, 250, 255})
      if (!Same(platform::TheScreen().Entry(i), before[std::size_t(i)])) return false;
    return true;
  }

 protected:
  // Declared first, so the screen is reset before the palette is built and reset again only after
  // the palette is gone.
  ScreenScope screen_{true};
  platform::ScopedVirtualClock clock_;
  CPalId palette;
  HDC dc = nullptr;
  std::array<PALETTEENTRY, 256> before{};
};

// Counts the steps and checks the static colours on the screen at each of them.
class CountingAnim : public CPalAnim {
 public:
  CountingAnim(HPALETTE p, int d, const PaletteFadeTest& t) : CPalAnim(p, d, 0), test_(t) {}
  // The check runs before the base class computes new colours, so it sees the screen as the
  // previous step left it. The result of the last step is therefore checked by the test itself
  // after Animate returns.
  void Interpolate(int percent, int first, int count, const PALETTEENTRY* from, const PALETTEENTRY* to,
                   PALETTEENTRY* out) override {
    ++steps;
    staticsKept = staticsKept && Check();
    CPalAnim::Interpolate(percent, first, count, from, to, out);
  }
  bool Check() const;
  int steps = 0;
  bool staticsKept = true;

 private:
  // Held by reference: the fixture must outlive the animation.
  const PaletteFadeTest& test_;
};

TEST_F(PaletteFadeTest, AFadeTakesItsDurationOnTheVirtualClockAndEndsBlack) {
  // This is the host's real clock, whereas timeGetTime follows the clock installed by the fixture.
  const auto realStart = std::chrono::steady_clock::now();
  const DWORD t0 = timeGetTime();
  {
    CPalFader fader(dc, palette.GetSafeHandle(), 500, 0, nullptr, 0, 256);
    EXPECT_TRUE(fader.HasRun());
    const DWORD took = timeGetTime() - t0;
    EXPECT_GE(took, 490u);
    EXPECT_LE(took, 520u);
    for (int i = 10; i < 246; ++i) {
      EXPECT_TRUE(Same(platform::TheScreen().Entry(i), PALETTEENTRY{0, 0, 0, 0})) << i;
    }
    EXPECT_TRUE(StaticsUnchanged());
    // The colours to come back to are replaced while the screen is black.
    std::array<RGBQUAD, 256> next{};
    // RGBQUAD lists blue first, so entry i becomes blue i, green 255 - i and red 7, which the loop
    // after the block expects once the fader's destructor has faded to these colours.
    for (int i = 0; i < 256; ++i) next[std::size_t(i)] = RGBQUAD{BYTE(i), BYTE(255 - i), 7, 0};
    fader.SetTargetColors(next.data(), 256);
  }
  for (int i = 10; i < 246; ++i) {
    const PALETTEENTRY& e = platform::TheScreen().Entry(i);
    EXPECT_EQ(e.peBlue, i);
    EXPECT_EQ(e.peGreen, 255 - i);
    EXPECT_EQ(e.peRed, 7);
  }
  EXPECT_TRUE(StaticsUnchanged());
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(2));
}

bool CountingAnim::Check() const { return test_.StaticsUnchanged(); }

TEST_F(PaletteFadeTest, EveryOneOfTheHundredAndOneStepsIsShownAndStaticsNeverMove) {
  CountingAnim anim(palette.GetSafeHandle(), 500, *this);
  std::array<PALETTEENTRY, 256> black{};
  // The last two arguments are the first and last percent. Both ends are shown, so 0 to 100 gives
  // 101 calls of Interpolate, not 100.
  EXPECT_TRUE(anim.Animate(dc, black.data(), 0, 256, 0, 100));
  EXPECT_EQ(anim.steps, 101);
  EXPECT_TRUE(anim.staticsKept);
  EXPECT_TRUE(StaticsUnchanged());
  EXPECT_TRUE(Same(platform::TheScreen().Entry(100), PALETTEENTRY{0, 0, 0, 0}));
}

TEST_F(PaletteFadeTest, AFadeToTheColoursAlreadyShownTakesNoTimeAndStillCountsAsRun) {
  std::array<PALETTEENTRY, 256> black{};
  CPalAnim anim(palette.GetSafeHandle(), 500, 0);
  // Blackens the screen before the time is taken, so the fader below finds nothing left to fade
  // out.
  ASSERT_TRUE(anim.Animate(dc, black.data(), 0, 256, 0, 100));
  const DWORD t0 = timeGetTime();
  {
    // The screen is black already: the fade to black returns at once, the fade back takes
    // its whole duration.
    CPalFader fader(dc, palette.GetSafeHandle(), 500, 0, before.data(), 0, 256);
    EXPECT_TRUE(fader.HasRun());
    EXPECT_LE(timeGetTime() - t0, 5u);
    EXPECT_TRUE(Same(platform::TheScreen().Entry(100), PALETTEENTRY{0, 0, 0, 0}));
  }
  // Measured after the destructor: the fade out accounted for at most 5 ms, so the rest of the 490
  // belongs to the fade back.
  EXPECT_GE(timeGetTime() - t0, 490u);
  EXPECT_TRUE(Same(platform::TheScreen().Entry(100), before[100]));
  EXPECT_TRUE(StaticsUnchanged());
}

TEST_F(PaletteFadeTest, NothingBetweenTheStaticColoursOrNoPaletteDisplayMeansNoFade) {
  std::array<PALETTEENTRY, 256> black{};
  CPalAnim anim(palette.GetSafeHandle(), 500, 0);
  // Entries 250 to 255 lie wholly in the upper static range, which begins at 246, so no entry is
  // left to animate. The next two calls are refused for a null context and a null palette.
  EXPECT_FALSE(anim.Animate(dc, black.data(), 250, 6, 0, 100));
  EXPECT_FALSE(anim.Animate(nullptr, black.data(), 0, 256, 0, 100));
  CPalAnim none(nullptr, 500, 0);
  EXPECT_FALSE(none.Animate(dc, black.data(), 0, 256, 0, 100));
  EXPECT_TRUE(Same(platform::TheScreen().Entry(100), before[100]));

  platform::TheScreen().SetPaletteDevice(false);
  {
    CPalFader fader(dc, palette.GetSafeHandle(), 500, 0, nullptr, 0, 256);
    EXPECT_FALSE(fader.HasRun());
  }
  EXPECT_TRUE(Same(platform::TheScreen().Entry(100), before[100]));
}

TEST_F(PaletteFadeTest, InterpolationClampsThePercentAndKeepsFlags) {
  // A null palette and a duration of 0 are enough here, since Interpolate is called directly and
  // works on the arrays passed to it.
  CPalAnim anim(nullptr, 0, 0);
  PALETTEENTRY from[1] = {{200, 100, 0, 0}}, to[1] = {{0, 200, 100, 0}}, out[1] = {{1, 1, 1, PC_RESERVED}};
  // Halfway, 200 to 0 gives 100, 100 to 200 gives 150 and 0 to 100 gives 50. Only the colours of
  // out are written; its flags stay as they were. Percents of 150 and -5 act as 100 and 0.
  anim.Interpolate(50, 0, 1, from, to, out);
  EXPECT_TRUE(Same(out[0], PALETTEENTRY{100, 150, 50, 0}));
  EXPECT_EQ(out[0].peFlags, PC_RESERVED);
  anim.Interpolate(150, 0, 1, from, to, out);
  EXPECT_TRUE(Same(out[0], to[0]));
  anim.Interpolate(-5, 0, 1, from, to, out);
  EXPECT_TRUE(Same(out[0], from[0]));
}

TEST_F(PaletteFadeTest, InterpolationRoundsHalfStepsAwayFromTheStartColour) {
  CPalAnim anim(nullptr, 0, 0);
  PALETTEENTRY from[2] = {{0, 255, 1, 0}, {10, 20, 30, 0}}, to[2] = {{255, 0, 0, 0}, {13, 17, 33, 0}};
  PALETTEENTRY out[2] = {};
  // It is the size of the change that is rounded, with halves going up. From 10 to 13 the change
  // is 1.5, taken as 2, giving 12; from 20 to 17 it is also 2, giving 18.
  anim.Interpolate(50, 0, 2, from, to, out);
  // 127.5 up and down, -0.5 down; 1.5 and -1.5 away from the start colour.
  EXPECT_TRUE(Same(out[0], PALETTEENTRY{128, 127, 0, 0}));
  EXPECT_TRUE(Same(out[1], PALETTEENTRY{12, 18, 32, 0}));
  // In the third channel the change from 1 to 0 is 0.33, which rounds to 0, so the value stays 1.
  anim.Interpolate(33, 0, 1, from, to, out);
  EXPECT_TRUE(Same(out[0], PALETTEENTRY{84, 171, 1, 0}));  // 84.15 and 255 - 84.15
}

TEST_F(PaletteFadeTest, AFaderThatDidNotRunSetsTheColoursItWasGivenAtOnce) {
  platform::TheScreen().SetPaletteDevice(false);
  std::array<PALETTEENTRY, 256> given{};
  for (int i = 0; i < 256; ++i) given[std::size_t(i)] = PALETTEENTRY{BYTE(i), 9, BYTE(255 - i), PC_RESERVED};
  {
    // The colour pointer belongs to the first entry of the range, not to entry 0: given.data() +
    // 10 goes with entry 10, and 236 entries end at 245, just before the upper static colours.
    CPalFader fader(dc, palette.GetSafeHandle(), 500, 0, given.data() + 10, 10, 236);
    EXPECT_FALSE(fader.HasRun());
  }
  std::array<PALETTEENTRY, 256> now{};
  // Reads the logical palette rather than the screen, which is no palette device in this test.
  ASSERT_EQ(GetPaletteEntries(palette.GetSafeHandle(), 0, 256, now.data()), 256u);
  for (int i = 10; i < 246; ++i) EXPECT_TRUE(Same(now[std::size_t(i)], given[std::size_t(i)])) << i;
}

// A clock on which every wait ends `late` milliseconds after the moment asked for, as on a
// busy machine.
class LateClock : public platform::Clock {
 public:
  explicit LateClock(DWORD late) : late_(late) {}
  std::uint64_t NowMs() const override { return now_; }
  // Time moves only here, and by at least 1 ms even for a wait of 0, so code that waits for a
  // moment to come cannot stall.
  void Wait(DWORD ms) override { now_ += std::max<DWORD>(ms, 1) + late_; }

 private:
  std::uint64_t now_ = 1000;
  DWORD late_;
};

TEST_F(PaletteFadeTest, LateWaitsAreTakenOffTheNextOnesSoTheFadeKeepsItsDuration) {
  // 500 ms over 100 steps: 5 ms a step. Every wait overshoots by `late`; the overshoot is
  // owed to the following waits (a debt of a whole step or more skips that step's wait), so
  // the fade still ends about 500 ms after it began, not 100 overshoots later.
  for (DWORD late : {1u, 3u, 12u, 40u}) {
    SCOPED_TRACE(late);
    LateClock clock(late);
    platform::SetClock(&clock);
    std::array<PALETTEENTRY, 256> black{};
    CPalAnim anim(palette.GetSafeHandle(), 500, 0);
    const DWORD t0 = timeGetTime();
    const bool ran = anim.Animate(dc, black.data(), 0, 256, 0, 100);
    const DWORD took = timeGetTime() - t0;
    // The fixture's clock goes back before the assertion, because a failed ASSERT leaves the
    // function and would otherwise keep a pointer to the destroyed local clock.
    platform::SetClock(&clock_.clock());
    ASSERT_TRUE(ran);
    EXPECT_GE(took, 500u);
    // One step and one overshoot are allowed on top of the duration. With 40 ms of lateness the
    // limit is 545 ms, while a hundred uncorrected overshoots would add 4000.
    EXPECT_LE(took, 500u + 5u + late);
    // Back to the colours it came from, for the next round.
    anim.Animate(dc, before.data(), 0, 256, 100, 100);
  }
}

TEST_F(PaletteFadeTest, AScreenFadeBlanksWhatItFadesForAsLongAsItLives) {
  ShellDouble shell;
  // The fade takes its palette from the shell. Handing it the fixture's realised palette makes the
  // effect visible on the test screen.
  shell.appPalette = &palette;
  SetShellServices(&shell);
  platform::Surface& pixels = platform::TheScreen().Pixels();
  const BYTE picture = 77;
  pixels.Fill(picture);
  {
    XScreenFade fade(nullptr, 500);
    ASSERT_NE(fade.GetFader(), nullptr);
    // Both corners and the centre are sampled, to show that the whole surface was set to index 0
    // and not just a part.
    EXPECT_EQ(pixels.Get(0, 0), 0);
    EXPECT_EQ(pixels.Get(pixels.Width() / 2, pixels.Height() / 2), 0);
    EXPECT_EQ(pixels.Get(pixels.Width() - 1, pixels.Height() - 1), 0);
    pixels.Fill(picture);  // the new screen, drawn while the palette is black
  }
  EXPECT_EQ(pixels.Get(pixels.Width() / 2, pixels.Height() / 2), picture) << "the fade back paints nothing";

  platform::TheScreen().SetPaletteDevice(false);
  {
    XScreenFade fade(nullptr, 500);
    EXPECT_EQ(fade.GetFader(), nullptr);
    EXPECT_EQ(pixels.Get(pixels.Width() / 2, pixels.Height() / 2), picture)
        << "a true-colour display is neither faded nor blanked";
  }
  // The shell is a local object, so the services pointer is cleared before it goes out of scope.
  SetShellServices(nullptr);
}

// This follows the colours, where the test above follows the pixels: entry 100 is black while the
// fade lives and has its recorded colour once the fade is destroyed.
TEST_F(PaletteFadeTest, AScreenFadeFadesTheApplicationPaletteOnlyOnAPaletteDisplay) {
  ShellDouble shell;
  shell.appPalette = &palette;
  SetShellServices(&shell);
  {
    XScreenFade fade(nullptr, 500);
    ASSERT_NE(fade.GetFader(), nullptr);
    EXPECT_TRUE(Same(platform::TheScreen().Entry(100), PALETTEENTRY{0, 0, 0, 0}));
  }
  EXPECT_TRUE(Same(platform::TheScreen().Entry(100), before[100]));
  platform::TheScreen().SetPaletteDevice(false);
  {
    XScreenFade fade(nullptr, 500);
    EXPECT_EQ(fade.GetFader(), nullptr);
  }
  SetShellServices(nullptr);
}

}  // namespace
