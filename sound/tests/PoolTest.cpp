/*
 * Checks how sound handles share a small pool of channels on a recording device. A handle gets a
 * slot when it plays and queues further sounds there. It loses the slot when it is stopped, when
 * another handle needs a busy slot, or when its sound has ended and another handle plays. The
 * choice among busy slots rests on time stamps, so the tests advance the clock between plays.
 */
#include "sound/XSoundChannel.h"
#include "sound/tests/SoundFixture.h"

namespace soundtest {
namespace {

class PoolTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    // The device has 8 channels and the pool takes 4 of them from the top down, so its slots are
    // 7, 6, 5 and 4.
    device = &UseRecordingDevice(8);
    ASSERT_EQ(sound::SetSoundPoolSize(4), 4);
    AddSound(kWaveResType, 1, WaveImage({1, 2}));
  }
  RecordingDevice* device = nullptr;
};

TEST_F(PoolTest, AFifthSoundTakesTheSlotUsedLongestAgo) {
  XPooledChannel handles[4];
  for (int i = 0; i < 4; ++i) {
    // Without these steps the four stamps would be equal and no slot would be the oldest.
    clock().Advance(10);
    ASSERT_TRUE(sound::PooledPlay(handles[i], 1, FALSE));
  }
  std::vector<int> used;
  for (auto& h : handles) used.push_back(sound::PooledChannelOf(h)->GetIndex());
  EXPECT_EQ(used, (std::vector<int>{7, 6, 5, 4}));
  clock().Advance(10);
  sound::PooledIsPlaying(handles[0]);  // a look stamps the first slot
  XPooledChannel fifth;
  ASSERT_TRUE(sound::PooledPlay(fifth, 1, FALSE));
  // Slots 7, 6, 5 and 4 were stamped at 10, 20, 30 and 40, and the look moved slot 7 to 50. That
  // leaves slot 6, at 20, as the oldest.
  EXPECT_EQ(sound::PooledChannelOf(fifth)->GetIndex(), 6) << "the slot used longest ago, stopped for it";
  EXPECT_EQ(sound::PooledChannelOf(handles[1]), nullptr) << "its old handle owns it no more";
  EXPECT_FALSE(sound::PooledIsPlaying(handles[1]));
}

TEST_F(PoolTest, AnIdleSlotIsTakenBeforeABusyOne) {
  XPooledChannel handles[4];
  for (auto& h : handles) {
    clock().Advance(10);
    ASSERT_TRUE(sound::PooledPlay(h, 1, FALSE));
  }
  // By age alone slot 7 would be taken, so getting slot 4 shows that idleness counts before age.
  device->Stop(4);  // the newest slot's sound ends
  XPooledChannel next;
  ASSERT_TRUE(sound::PooledPlay(next, 1, FALSE));
  EXPECT_EQ(sound::PooledChannelOf(next)->GetIndex(), 4);
}

TEST_F(PoolTest, AFinishedHandleLosesItsSlotWhenAnotherHandleTakesOne) {
  XPooledChannel a, b;
  ASSERT_TRUE(sound::PooledPlay(a, 1, FALSE));
  device->Stop(kAllChannels);
  // The end of a sound does not free the slot by itself; the handle keeps it until b plays.
  EXPECT_NE(sound::PooledChannelOf(a), nullptr);
  ASSERT_TRUE(sound::PooledPlay(b, 1, FALSE));
  EXPECT_EQ(sound::PooledChannelOf(a), nullptr);
  ASSERT_TRUE(sound::PooledPlay(a, 1, FALSE)) << "it takes a slot like a new handle";
  EXPECT_NE(sound::PooledChannelOf(a), nullptr);
}

TEST_F(PoolTest, AHandleQueuesOnItsOwnSlotAndStopsOnlyWhatItOwns) {
  XPooledChannel a, none;
  ASSERT_TRUE(sound::PooledPlay(a, 1, FALSE));
  const int slot = sound::PooledChannelOf(a)->GetIndex();
  ASSERT_TRUE(sound::PooledPlay(a, 1, FALSE));
  EXPECT_EQ(device->held[slot].size(), 2u) << "a second play queues behind the first";
  sound::PooledStop(none);
  EXPECT_EQ(device->held[slot].size(), 2u);
  sound::PooledStop(a);
  EXPECT_TRUE(device->held[slot].empty());
  EXPECT_EQ(sound::PooledChannelOf(a), nullptr);
}

TEST_F(PoolTest, VolumesOfAHandleReachItsSlot) {
  XPooledChannel a;
  a.SetVolume(20, 60);
  EXPECT_TRUE(device->volumes.empty()) << "a handle without a slot only keeps them";
  ASSERT_TRUE(sound::PooledPlay(a, 1, FALSE));
  // The expected pans are the second volume minus the first, times 100: 60 - 20 gives 4000, and 10
  // - 70 gives -6000.
  EXPECT_EQ(device->pans.back().second, 4000);
  a.SetVolume(70, 10);  // through the services, which this test has not installed
  // Passes the handle's new volumes to its slot directly, in place of the services.
  sound::PooledSetVolume(a);
  EXPECT_EQ(device->pans.back().second, -6000);
  sound::PlayPooledSound(1);
  EXPECT_EQ(device->pans.back().second, 0) << "a pooled sound plays at full volume";
}

TEST_F(PoolTest, ThePoolShrinksFromTheEndAndStopsAtAChannelItCannotMake) {
  EXPECT_EQ(sound::SetSoundPoolSize(2), 2);
  EXPECT_EQ(sound::GetSoundPoolSize(), 2);
  EXPECT_EQ(sound::SetSoundPoolSize(20), 8) << "the table has 8 channels";
  sound::FreeSoundPool();
  EXPECT_EQ(sound::GetSoundPoolSize(), 0);
}

}  // namespace
}  // namespace soundtest
