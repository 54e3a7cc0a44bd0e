/*
 * Tests the master volume in per cent against the wave-out volume word, which holds one 16-bit
 * level for each side, and checks the program-wide sound switches.
 */
#include "sound/tests/SoundFixture.h"

namespace soundtest {
namespace {

class SettingsTest : public SoundTest {};

TEST_F(SettingsTest, MasterVolumeFiftyWritesHalfOnBothSidesAndReadsBackFifty) {
  ASSERT_EQ(sound::SetMasterVolume(50), MMSYSERR_NOERROR);
  DWORD v = 0;
  waveOutGetVolume(WaveOutDeviceHandle(0), &v);
  // Half of 65535 is 32767.5, which rounds to 0x8000 on each side.
  EXPECT_EQ(v, 0x80008000u);
  EXPECT_EQ(sound::GetMasterVolume(), 50);
  struct Case {
    LONG percent;
    DWORD volume;
    LONG back;
  };
  // One per cent is 655.35, rounded to 655 or 0x028F, and reads back as 1. Values outside 0 to 100
  // are held to the nearer end, so 150 acts as 100 and -5 as 0.
  for (const Case& c : {Case{0, 0, 0}, Case{100, 0xFFFFFFFF, 100}, Case{1, 0x028F028F, 1}, Case{150, 0xFFFFFFFF, 100},
                        Case{-5, 0, 0}}) {
    sound::SetMasterVolume(c.percent);
    waveOutGetVolume(WaveOutDeviceHandle(0), &v);
    EXPECT_EQ(v, c.volume) << c.percent;
    EXPECT_EQ(sound::GetMasterVolume(), c.back) << c.percent;
  }
  // The mean of the two sides, each rounded to per cent first, the mean then cut toward zero.
  struct Raw {
    DWORD volume;
    LONG percent;
  };
  // 0xFFFF028F has sides of 100 and 1 per cent, whose mean of 50.5 is cut to 50. In the same way
  // 0x028F0000 has 1 and 0, and 0.5 becomes 0.
  for (const Raw& r : {Raw{0xFFFF0000, 50}, Raw{0x0000FFFF, 50}, Raw{0xFFFF028F, 50}, Raw{0x028F0000, 0},
                       Raw{0x80000000, 25}, Raw{0x028F028F, 1}}) {
    waveOutSetVolume(WaveOutDeviceHandle(0), r.volume);
    EXPECT_EQ(sound::GetMasterVolume(), r.percent) << std::hex << r.volume;
  }
}

TEST_F(SettingsTest, WithoutWaveOutTheVolumeCannotBeSetOrRead) {
  EXPECT_TRUE(sound::CanSetWaveVolume());
  platform::SetWaveOutDeviceCount(0);
  EXPECT_FALSE(sound::CanSetWaveVolume());
  EXPECT_NE(sound::SetMasterVolume(50), MMSYSERR_NOERROR);
  // With no device to ask, the volume reads as 0 and not as an error code.
  EXPECT_EQ(sound::GetMasterVolume(), 0);
}

TEST_F(SettingsTest, TheSwitchesAreProgramWide) {
  EXPECT_FALSE(sound::GetReverseStereo());
  EXPECT_FALSE(sound::GetHalfSpeedLoops());
  sound::SetHalfSpeedLoops(true);
  EXPECT_TRUE(sound::GetHalfSpeedLoops());
}

}  // namespace
}  // namespace soundtest
