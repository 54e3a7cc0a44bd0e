/*
 * Tests the framework's global sound functions once InstallSoundServices has joined them to the
 * sound library. Calls with a leading :: go through the installed services, and the recording
 * device and namespace sound show what arrived. The services are installed after the base SetUp
 * and removed before the base TearDown.
 */
#include "sound/CSoundServices.h"
#include "sound/tests/SoundFixture.h"

#include "platform/base/Exceptions.h"

namespace soundtest {
namespace {

class ServicesTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    InstallSoundServices(true);
  }
  void TearDown() override {
    InstallSoundServices(false);
    SoundTest::TearDown();
  }
};

TEST_F(ServicesTest, TheFrameworksCallsReachTheChannelsThePoolAndTheRefs) {
  // Built by hand, as UseRecordingDevice would set the channel count itself and bypass the call
  // under test.
  device_ = std::make_unique<RecordingDevice>();
  SetCurrentSoundDevice(device_.get());
  auto& d = static_cast<RecordingDevice&>(*device_);
  ::SetSoundChannelCount(8);
  EXPECT_EQ(::SetSoundPoolSize(4), 4);
  EXPECT_EQ(d.acceptedCount, 8);
  AddSound(kWaveResType, 20, WaveImage({1, 2, 3}));
  EXPECT_TRUE(::IsSoundResourceType('WAVE'));
  EXPECT_FALSE(::HasSoundRef(20));
  ::PreloadSound(20);
  EXPECT_TRUE(::HasSoundRef(20));
  ::PlayPooledSound(20);
  ASSERT_EQ(d.plays.size(), 1u);
  XPooledChannel handle;
  EXPECT_EQ(handle.Play(20, 0), 1);
  EXPECT_TRUE(handle.IsPlaying());
  handle.Stop();
  EXPECT_FALSE(handle.IsPlaying());
  {
    XSoundRefLock lock(20);
    lock.Touch();
    // The sound from PlayPooledSound is still held by the device; the handle's own play was
    // stopped and counts no more.
    EXPECT_EQ(sound::LockedSoundRef(lock)->GetUses(), 2) << "the pooled sound and this lock";
  }
  // No sound 21 was added, so making the lock fails to load it.
  EXPECT_THROW(XSoundRefLock(21), CResourceException);
  ::SetHalfSpeedLoops(true);
  EXPECT_TRUE(sound::GetHalfSpeedLoops());
  ::FreeSoundPool();
  EXPECT_EQ(sound::GetSoundPoolSize(), 0);
}

TEST_F(ServicesTest, WithoutADeviceTheChannelCountIsRefused) {
  EXPECT_THROW(::SetSoundChannelCount(8), CUserException);
}

}  // namespace
}  // namespace soundtest
