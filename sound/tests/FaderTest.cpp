/*
 * Checks the levels a fader sets, when it sets them, and what happens when a fade is replaced,
 * repeated or finished early. A recording subclass logs each level with its time, and the fixture
 * moves the virtual clock and ticks the timers that drive the steps. In the constructor and
 * StartFullFade, 0 fades in and 1 fades out.
 */
#include "sound/SSoundFader.h"
#include "sound/tests/SoundFixture.h"

#include "framework/display/XTimerMgr.h"

namespace soundtest {
namespace {

class RecordingFader : public SSoundFader {
 public:
  using SSoundFader::SSoundFader;
  void SetVolume(LONG level) override {
    levels.push_back(level);
    times.push_back(timeGetTime());
  }
  void OnFadedOut() override { ++fadedOut; }
  void OnFadeEnd() override {
    ++ends;
    // The base handler still runs, so the fader ends its fade as it would without the recording.
    SSoundFader::OnFadeEnd();
  }
  std::vector<LONG> levels;
  std::vector<DWORD> times;
  int fadedOut = 0;
  int ends = 0;
};

class FaderTest : public SoundTest {
 protected:
  // Ticks the timers every millisecond for `ms` of virtual time.
  void Run(int ms) {
    // Ticking at every millisecond lets each step fall exactly on its 50 ms mark; coarser ticks
    // would blur the times recorded.
    for (int i = 0; i < ms; ++i) {
      clock().Advance(1);
      TickAllTimers();
    }
  }
};

// Entry i is 100 x ln(i + 1) / ln 21, cut to a whole number: i = 1 gives 22.8, so 22, and i = 20
// gives 100.
const std::vector<LONG> kFadeIn = {0, 22, 36, 45, 52, 58, 63, 68, 72, 75, 78, 81, 84, 86, 88, 91, 93, 94, 96, 98, 100};

TEST_F(FaderTest, AFadeInSetsTheTwentyOneLevelsFiftyMillisecondsApart) {
  RecordingFader f(0);
  // The steps run from 1050 to 2050, so 1200 ms covers all of them with time to spare.
  Run(1200);
  EXPECT_EQ(f.levels, kFadeIn);
  ASSERT_EQ(f.times.size(), 21u);
  for (std::size_t i = 1; i < f.times.size(); ++i) EXPECT_EQ(f.times[i] - f.times[i - 1], 50u) << i;
  EXPECT_EQ(f.times[0], 1050u);
  EXPECT_EQ(f.ends, 1);
  EXPECT_TRUE(f.IsRunning()) << "the running flag stays after the last step";
}

TEST_F(FaderTest, AFadeOutSetsTheLevelsInReverse) {
  RecordingFader f(1);
  Run(1200);
  EXPECT_EQ(f.levels, std::vector<LONG>(kFadeIn.rbegin(), kFadeIn.rend()));
}

TEST_F(FaderTest, ReversingAFadeOutEndsItAtZeroFirst) {
  RecordingFader f(1);
  Run(120);
  // Steps at 50 and 100 ms; the third would come at 150.
  ASSERT_EQ(f.levels.size(), 2u);
  f.StartFullFade(0, 0);
  // StartFullFade sets this level itself, before another tick.
  EXPECT_EQ(f.levels.back(), 0);
  EXPECT_EQ(f.fadedOut, 1);
  Run(60);
  EXPECT_EQ(f.levels.back(), 0) << "the fade-in starts from 0";
}

TEST_F(FaderTest, ReplacingAFadeInEndsItAtItsHighLevelFirst) {
  RecordingFader f(0, 80, 0);
  Run(120);
  ASSERT_EQ(f.levels.size(), 2u);
  ASSERT_LT(f.levels.back(), 80);
  f.StartFullFade(1, 0);
  ASSERT_EQ(f.levels.size(), 3u);
  EXPECT_EQ(f.levels.back(), 80) << "the replaced fade-in's own high level";
  EXPECT_EQ(f.fadedOut, 0) << "a fade-in never fades out";
  Run(60);
  EXPECT_EQ(f.levels.back(), 100) << "the fade-out starts from its own high level";
}

TEST_F(FaderTest, EqualLevelsRunNoStepAndARepeatedFadeChangesNothing) {
  // With high and low both 50 there is nothing to step through, so the fader suspends itself
  // without setting a level.
  RecordingFader flat(1, 50, 50);
  Run(200);
  EXPECT_TRUE(flat.levels.empty());
  EXPECT_TRUE(flat.IsSuspended());
  RecordingFader f(1);
  Run(1200);
  const std::size_t n = f.levels.size();
  f.StartFullFade(1, 0);
  Run(200);
  EXPECT_EQ(f.levels.size(), n) << "the same fade without force does nothing";
  f.StartFullFade(1, 1);
  Run(200);
  // 200 ms has room for four steps, so more than one new level shows that the forced fade really
  // runs again.
  EXPECT_GT(f.levels.size(), n + 1);
}

TEST_F(FaderTest, FinishFadeSetsTheEndLevelAtOnce) {
  RecordingFader in(0);
  in.FinishFade();
  // No tick has run, so the one level recorded comes from FinishFade alone, with the steps between
  // skipped.
  EXPECT_EQ(in.levels, (std::vector<LONG>{100}));
  RecordingFader out(1);
  out.FinishFade();
  EXPECT_EQ(out.levels, (std::vector<LONG>{0}));
  EXPECT_EQ(out.fadedOut, 1);
}

}  // namespace
}  // namespace soundtest
