#include "sound/tests/SoundFixture.h"

namespace soundtest {
namespace {

class SettingsTest : public SoundTest {};

TEST_F(SettingsTest, MasterVolumeFiftyWritesHalfOnBothSidesAndReadsBackFifty) {
  ASSERT_EQ(sound::SetMasterVolume(50), MMSYSERR_NOERROR);
  DWORD v = 0;
  waveOutGetVolume(WaveOutDeviceHandle(0), &v);
  EXPECT_EQ(v, 0x80008000u);
  EXPECT_EQ(sound::GetMasterVolume(), 50);
  struct Case {
    LONG percent;
    DWORD volume;
    LONG back;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{100, 0xFFFFFFFF, 100}, Case{1, 0x028F028F, 1}, Case{150, 0xFFFFFFFF, 100},
                        Case{-5, 0, 0}}) {
    sound::SetMasterVolume(c.percent);
    waveOutGetVolume(WaveOutDeviceHandle(0), &v);
    EXPECT_EQ(v, c.volume) << c.percent;
    EXPECT_EQ(sound::GetMasterVolume(), c.back) << c.percent;
  }
  waveOutSetVolume(WaveOutDeviceHandle(0), 0xFFFF0000);
  EXPECT_EQ(sound::GetMasterVolume(), 50) << "the mean of the two sides";
}

TEST_F(SettingsTest, WithoutWaveOutTheVolumeCannotBeSetOrRead) {
  EXPECT_TRUE(sound::CanSetWaveVolume());
  platform::SetWaveOutDeviceCount(0);
  EXPECT_FALSE(sound::CanSetWaveVolume());
  EXPECT_NE(sound::SetMasterVolume(50), MMSYSERR_NOERROR);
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
