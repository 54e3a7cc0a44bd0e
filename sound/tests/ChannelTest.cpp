/*
 * Checks how channels claim and free their indexes, pass plays and volumes to the current device,
 * and give back their use of a sound. A recording device stands in for real output: it logs plays,
 * volumes and pans, and its Stop sends the events that reach the channels. It has to be installed
 * with a channel count before a channel is constructed, since the constructor takes its index from
 * that device's table.
 */
#include "sound/XSoundChannel.h"
#include "sound/tests/SoundFixture.h"

#include "platform/base/Exceptions.h"

namespace soundtest {
namespace {

class ChannelTest : public SoundTest {};

TEST_F(ChannelTest, ChannelsTakeTheHighestFreeIndexAndTheNinthIsRefused) {
  RecordingDevice& d = UseRecordingDevice(8);
  EXPECT_EQ(d.acceptedCount, 8);
  for (int i = 0; i < 8; ++i) channels_.push_back(std::make_unique<XSoundChannel>());
  EXPECT_EQ(channels_[0]->GetIndex(), 7);
  EXPECT_EQ(channels_[1]->GetIndex(), 6);
  EXPECT_EQ(channels_[7]->GetIndex(), 0);
  EXPECT_THROW(XSoundChannel(), CUserException);
  // Destroying a channel frees its index: 6 is now the only free one, so the next channel must get
  // it.
  channels_[1].reset();
  XSoundChannel again;
  EXPECT_EQ(again.GetIndex(), 6);
}

TEST_F(ChannelTest, NoDeviceOrNoTableRefusesChannelsAndCounts) {
  EXPECT_THROW(XSoundChannel(), CUserException);
  EXPECT_THROW(SetSoundChannelCountOnDevice(8), CUserException);
  // A device with a count of 0 still has no table, so construction fails just as it does with no
  // device.
  RecordingDevice& d = UseRecordingDevice(0);
  EXPECT_THROW(XSoundChannel(), CUserException);
  EXPECT_THROW(SetSoundChannelCountOnDevice(-1), CUserException);
  d.maxChannels = 4;
  SetSoundChannelCountOnDevice(8);
  EXPECT_EQ(d.acceptedCount, 4) << "a device with fewer channels takes its maximum";
  EXPECT_EQ(d.GetChannelCount(), 8) << "and the numbers beyond it wrap";
  d.SetWrap(false);
  // The same request that was accepted with wrapping on is refused now, because 8 exceeds the
  // device's 4.
  EXPECT_THROW(SetSoundChannelCountOnDevice(8), CUserException);
}

TEST_F(ChannelTest, EventsReachTheChannelOfTheirIndexAndEvent2ReleasesTheSound) {
  RecordingDevice& d = UseRecordingDevice(8);
  AddSound(kWaveResType, 7, WaveImage({1, 2, 3}));
  XSoundChannel a, b;
  ASSERT_TRUE(b.Play(7, FALSE));
  ASSERT_EQ(d.plays.size(), 1u);
  // The first channel, a, took 7, so b has 6.
  EXPECT_EQ(d.plays[0].channel, 6);
  EXPECT_EQ(d.plays[0].flags, kPlayQueued) << "every play of a channel is queued";
  // The lock made in this expression is itself a use, so 2 means that lock plus the play's, and 1
  // further down means the play's is gone.
  EXPECT_EQ(sound::LockedSoundRef(*sound::MakeSoundLock(7))->GetUses(), 2);
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_FALSE(a.IsPlaying());
  d.Stop(6);
  EXPECT_EQ(sound::LockedSoundRef(*sound::MakeSoundLock(7))->GetUses(), 1) << "event 2 let the play's use go";
  ASSERT_TRUE(a.Play(7, TRUE));
  EXPECT_EQ(d.plays.back().flags, kPlayQueued | kPlayLooped);
  d.Stop(kAllChannels);
  EXPECT_EQ(sound::LockedSoundRef(*sound::MakeSoundLock(7))->GetUses(), 1);
}

TEST_F(ChannelTest, VolumesGoToTheDeviceAsTheLargerSideAndAPan) {
  RecordingDevice& d = UseRecordingDevice(8);
  XSoundChannel c;
  c.SetVolume(30, 80);
  EXPECT_EQ(d.volumes.back(), (std::pair<int, LONG>{7, 80}));
  // The pan is (right - left) x 100: (80 - 30) x 100 = 5000, while the volume is the larger side,
  // 80.
  EXPECT_EQ(d.pans.back(), (std::pair<int, LONG>{7, 5000}));
  sound::SetReverseStereo(true);
  c.SetVolume(100, 0);
  EXPECT_EQ(c.GetLeftVolume(), 0);
  EXPECT_EQ(c.GetRightVolume(), 100);
  EXPECT_EQ(d.pans.back(), (std::pair<int, LONG>{7, 10000}));
}

TEST_F(ChannelTest, APlayOfAMissingOrRefusedSoundIsFalseAndReleasesItsUseOnce) {
  RecordingDevice& d = UseRecordingDevice(8);
  XSoundChannel c;
  EXPECT_FALSE(c.Play(999, FALSE));
  AddSound(kWaveResType, 5, WaveImage({9}));
  d.refuse = MMSYSERR_NOMEM;
  EXPECT_FALSE(c.Play(5, FALSE));
  // This lock is the one use counted; a use left behind by the refused play would make it 2.
  EXPECT_EQ(sound::LockedSoundRef(*sound::MakeSoundLock(5))->GetUses(), 1);
}

TEST_F(ChannelTest, EachPlayIsATraceLine) {
  UseRecordingDevice(8);
  AddSound(kWaveResType, 11, WaveImage({1}));
  platform::Trace::StartCapture();
  XSoundChannel c;
  c.Play(11, FALSE);
  c.Play(12, TRUE);
  const std::vector<std::string> lines = platform::Trace::Captured();
  platform::Trace::StopCapture();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "sound id=11 channel=7 loop=0 device=RecordingDevice result=0 time=1000");
  // Sound 12 was never added, yet its failed play is traced too, with result=1.
  EXPECT_EQ(lines[1], "sound id=12 channel=7 loop=1 device=RecordingDevice result=1 time=1000");
}

}  // namespace
}  // namespace soundtest
