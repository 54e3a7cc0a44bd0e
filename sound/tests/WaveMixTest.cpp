// The WaveMix device over the platform's stand-in: every accepted sound is over for the
// channels at once while WaveMix plays its own copy; loops until a flush; decoded IMA sounds;
// activation retried; one device at a time.
#include "platform/audio/WaveMix.h"
#include "sound/CWaveMixSound.h"
#include "sound/XSoundChannel.h"
#include "sound/tests/DeviceFixture.h"

namespace soundtest {
namespace {

class WaveMixTest : public DeviceTest {
 protected:
  void TearDown() override {
    // The refusal count belongs to the platform, so what a test leaves over would reach the next
    // one.
    platform::FailWaveMixActivations(0);
    DeviceTest::TearDown();
    EXPECT_EQ(platform::LiveWaveMixWaves(), 0) << "the session's waves go with it";
  }
  // Valid only after OpenDevice has been given the WaveMix class, as the cast is not checked.
  CWaveMixSound& WM() { return static_cast<CWaveMixSound&>(*device_); }
};

TEST_F(WaveMixTest, AnAcceptedSoundIsOverForTheChannelsAtOnceWhileItSounds) {
  OpenDevice(WaveMixSoundClass());
  ASSERT_NE(device_, nullptr);
  EXPECT_EQ(device_->GetCaps(), 0x121Fu | kCapsWaveVolume);
  EXPECT_EQ(platform::LibraryLoadCount("WavMix32"), 1);
  RecordEvents();
  RunTo(1200);
  // 4410 samples at 22050 Hz last 200 ms: started at 1200, the sound is over by 1400, before the
  // clock reaches 1500.
  const std::vector<BYTE> sound = Ramp(4410);
  SoundReaderPtr reader = Reader(WaveImage(sound));
  const CSoundReader* r = reader.get();
  ASSERT_EQ(device_->Play(std::move(reader), 3, 0), MMSYSERR_NOERROR);
  // All three notices come before Play returns, so the channel layer is finished with the reader
  // while the sound is still to be heard.
  EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  EXPECT_FALSE(device_->IsPlaying(3));
  EXPECT_EQ(platform::LiveWaveMixWaves(), 1) << "WaveMix plays its own copy";
  RunTo(1500);
  EXPECT_EQ(platform::LiveWaveMixWaves(), 0) << "the wave goes when it has played";

  const std::vector<BYTE> mix = MixCapture();
  const std::size_t at = FrameAt(1200);
  for (std::size_t i = 0; i < sound.size(); i += 89) {
    // An 8-bit sample is unsigned around 128 and becomes a signed 16-bit one: 0x90 gives 16 * 256
    // = 4096. A mono sound reaches both sides alike.
    const int v = (int(sound[i]) - 128) * 256;
    ASSERT_EQ(MixFrame(mix, at + i), std::make_pair(v, v)) << "frame " << i;
  }
  EXPECT_EQ(MixFrame(mix, at + sound.size() + 5), std::make_pair(0, 0));
  CloseDevice();
  EXPECT_EQ(platform::LibraryLoadCount("WavMix32"), 0);
}

TEST_F(WaveMixTest, ALoopingSoundPlaysUntilStopFlushesItsChannel) {
  OpenDevice(WaveMixSoundClass());
  RunTo(1200);
  ASSERT_EQ(device_->Play(Reader(WaveImage(Ramp(300))), 0, kPlayLooped), MMSYSERR_NOERROR);
  RunTo(3200);
  ASSERT_EQ(device_->Stop(0), MMSYSERR_NOERROR);
  // Read before the clock moves on, so the flush itself frees the wave and not a later service.
  EXPECT_EQ(platform::LiveWaveMixWaves(), 0) << "flushed, the wave goes";
  RunTo(3400);
  const std::vector<BYTE> mix = MixCapture();
  const std::size_t at = FrameAt(1200);
  const std::vector<BYTE> pass = Ramp(300);
  // From 1200 to 3200 are 2000 ms or 44100 frames, and the last 300 are left out as a margin
  // before the stop. The step of 31 shares no factor with 300, so the check meets every position
  // of the loop over its many passes.
  for (std::size_t i = 0; i < 2000 * 22050 / 1000 - 300; i += 31) {
    const int v = (int(pass[i % 300]) - 128) * 256;
    ASSERT_EQ(MixFrame(mix, at + i).first, v) << "frame " << i;
  }
  EXPECT_EQ(MixFrame(mix, FrameAt(3300)), std::make_pair(0, 0));
}

TEST_F(WaveMixTest, ADecodedImaSoundIsPlayedFromItsImage) {
  SampleArchive samples;
  OpenDevice(WaveMixSoundClass());
  RunTo(1200);
  XSoundChannel chime;
  ASSERT_TRUE(chime.Play(999203, FALSE));
  // The reader went during Play and gave its use back, although the sound is yet to be heard from
  // WaveMix's copy.
  EXPECT_EQ(sound::FindOrCreateSoundRef(999203)->GetUses(), 0) << "its memory is free at once";
  RunTo(3000);
  const std::vector<BYTE> decoded = samples.Decoded(999203);
  const std::vector<BYTE> mix = MixCapture();
  const std::size_t at = FrameAt(1200);
  for (std::size_t i = 0; i < decoded.size(); ++i) {
    const int v = (int(decoded[i]) - 128) * 256;
    ASSERT_EQ(MixFrame(mix, at + i), std::make_pair(v, v)) << "frame " << i;
  }
}

TEST_F(WaveMixTest, AnImageWaveMixCannotReadIsRefusedOnce) {
  OpenDevice(WaveMixSoundClass());
  RecordEvents();
  // WaveMix takes a whole RIFF image, so bare samples cannot be loaded. The reader gets its one
  // kSoundDataDone and no kSoundStarted.
  SoundReaderPtr reader = Reader(Ramp(500));  // samples without a RIFF header
  const CSoundReader* r = reader.get();
  EXPECT_EQ(device_->Play(std::move(reader), 0, 0), MMSYSERR_ERROR);
  EXPECT_EQ(EventsOf(r), std::vector<int>{kSoundDataDone});
  // A refused image leaves the device usable for the next play.
  EXPECT_EQ(device_->Play(Reader(WaveImage(Ramp(50))), 9, 0), MMSYSERR_NOERROR) << "channel 9 wraps to 1";
}

TEST_F(WaveMixTest, AnActivationWaveMixRefusesIsRetriedAtEachServiceWithoutPumping) {
  // Opening uses up the first refusal and the next two Service calls the others. A refused
  // activation does not fail the opening; the device stays and tries again.
  platform::FailWaveMixActivations(3);
  OpenDevice(WaveMixSoundClass());
  ASSERT_NE(device_, nullptr);
  EXPECT_TRUE(WM().GetRetryActivation());
  const int pumps = platform::WaveMixPumpCount();
  device_->Service();
  device_->Service();
  EXPECT_TRUE(WM().GetRetryActivation());
  EXPECT_EQ(platform::WaveMixPumpCount(), pumps) << "nothing is pumped meanwhile";
  device_->Service();  // the fourth activation is accepted
  EXPECT_FALSE(WM().GetRetryActivation());
  device_->Service();
  // The Service call that got the activation accepted did not pump, so this later one accounts for
  // the single pump.
  EXPECT_EQ(platform::WaveMixPumpCount(), pumps + 1);
}

TEST_F(WaveMixTest, OnlyOneDeviceMayExist) {
  OpenDevice(WaveMixSoundClass());
  std::unique_ptr<CSoundDevice> second;
  // The second device fails while it is being made, which ChooseSoundDevice reports as
  // MMSYSERR_NOMEM.
  EXPECT_EQ(ChooseSoundDevice(&WaveMixSoundClass(), second), MMSYSERR_NOMEM);
  EXPECT_EQ(second, nullptr);
  CloseDevice();
  EXPECT_EQ(ChooseSoundDevice(&WaveMixSoundClass(), second), MMSYSERR_NOERROR) << "once the first is closed";
  CloseSoundDevice(second);

  // Here the device can be made, as none exists, and fails only when it opens, hence another code
  // than above.
  platform::ScopedLibrary absent({{"WavMix32"}, nullptr});
  EXPECT_EQ(ChooseSoundDevice(&WaveMixSoundClass(), second), MMSYSERR_ERROR) << "\"WavMix32\" missing at Open";
}

}  // namespace
}  // namespace soundtest
