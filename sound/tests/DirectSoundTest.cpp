// The DirectSound device over the platform's stand-in: a buffer a sound, polled at each
// service; the queue of each channel; volumes and pans in DirectSound's units; half-speed
// loops; what the mixing stage plays of it.
#include "sound/CDirectSound.h"
#include "sound/XSoundChannel.h"
#include "sound/tests/DeviceFixture.h"

namespace soundtest {
namespace {

// Adds typed access to the DirectSound device and reads a channel's settings straight from its
// buffer. The helpers need a device opened from DirectSoundClass(), and Volume and Pan also need a
// sound on the channel, since they use its buffer unchecked.
class DirectSoundTest : public DeviceTest {
 protected:
  CDirectSound& DS() { return static_cast<CDirectSound&>(*device_); }
  LONG Volume(int channel) {
    // DirectSound volumes run from -10000 to 0, so a 1 that comes back means GetVolume wrote
    // nothing.
    LONG v = 1;
    EXPECT_EQ(DS().GetBuffer(channel)->GetVolume(&v), DS_OK);
    return v;
  }
  LONG Pan(int channel) {
    LONG p = 1;
    EXPECT_EQ(DS().GetBuffer(channel)->GetPan(&p), DS_OK);
    return p;
  }
};

TEST_F(DirectSoundTest, PercentBecomesAttenuationInHundredthsOfADecibel) {
  EXPECT_EQ(DirectSoundVolume(100), 0);
  // The value is 2000 x log10(percent / 100): 50 gives -602.06, cut to -602, and 10 gives -2000.
  // Zero has no logarithm and takes the minimum; percents outside 0 to 100 are held to the nearest
  // end.
  EXPECT_EQ(DirectSoundVolume(50), -602);
  EXPECT_EQ(DirectSoundVolume(10), -2000);
  EXPECT_EQ(DirectSoundVolume(1), -4000);
  EXPECT_EQ(DirectSoundVolume(0), DSBVOLUME_MIN);
  EXPECT_EQ(DirectSoundVolume(-5), DSBVOLUME_MIN);
  EXPECT_EQ(DirectSoundVolume(150), 0);
}

TEST_F(DirectSoundTest, TheDeviceOpensThroughTheLibraryOnlyAndLetsItGoAtClose) {
  OpenDevice(DirectSoundClass());
  ASSERT_NE(device_, nullptr);
  EXPECT_EQ(device_->GetCaps(), 0x11DBu | kCapsWaveVolume);
  EXPECT_NE(DS().GetDirectSound(), nullptr);
  DWORD status = 0;
  ASSERT_NE(DS().GetPrimary(), nullptr);
  EXPECT_EQ(DS().GetPrimary()->GetStatus(&status), DS_OK);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING) << "the primary buffer plays, looping";
  EXPECT_EQ(platform::LibraryLoadCount("DSound"), 1);
  // Closing must give up both the library and the DirectSound objects, so the two counts are read
  // only after it.
  CloseDevice();
  EXPECT_EQ(platform::LibraryLoadCount("DSound"), 0);
  EXPECT_EQ(platform::LiveDirectSoundObjects(), 0);

  platform::ScopedLibrary absent({{"DSound"}, nullptr});
  std::unique_ptr<CSoundDevice> d;
  // The library is looked for while the device opens, so its absence comes back as an error from
  // the choice, with d left null.
  EXPECT_EQ(ChooseSoundDevice(&DirectSoundClass(), d), MMSYSERR_ERROR) << "\"DSound\" missing at Open";
  EXPECT_EQ(d, nullptr);
}

TEST_F(DirectSoundTest, ASoundIsABufferOfItsOwnThatThePollFindsEnded) {
  OpenDevice(DirectSoundClass());
  RecordEvents();
  RunTo(1200);
  const std::vector<BYTE> sound = Ramp(4410);  // 200 ms
  SoundReaderPtr reader = Reader(WaveImage(sound));
  // Play takes ownership of the reader, so the raw pointer serves only as a key to find its events
  // and must not be dereferenced afterwards.
  const CSoundReader* r = reader.get();
  ASSERT_EQ(device_->Play(std::move(reader), 2, 0), MMSYSERR_NOERROR);
  // Both events arrive inside Play, before a service has run: the bytes are copied into the buffer
  // there, and the reader is no longer needed.
  EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone})) << "the buffer holds a copy";
  EXPECT_TRUE(device_->IsPlaying(2));
  WAVEFORMATEX f;
  ASSERT_EQ(DS().GetBuffer(2)->GetFormat(&f, sizeof f, nullptr), DS_OK);
  EXPECT_EQ(f, platform::PcmFormat(1, 22050, 8));
  // The sound runs from 1200 to 1400, and its end is reported by a later service, so 1500 leaves
  // time for the poll to find it.
  RunTo(1500);
  EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  EXPECT_FALSE(device_->IsPlaying(2));
  EXPECT_EQ(platform::LiveDirectSoundObjects(), 2) << "the sound's buffer is released: the object and the primary stay";

  // The mix: each sample s as (s - 128) x 256 on both sides, from the time it was played.
  const std::vector<BYTE> mix = MixCapture();
  // 1000 ms of output before the clock's 1000 is 22050 frames, and 200 ms more is 4410, so the
  // sound starts at frame 26460.
  const std::size_t at = FrameAt(1200);
  for (std::size_t i = 0; i < sound.size(); i += 97) {
    // The ramp's lowest byte, 64, becomes (64 - 128) x 256 = -16384.
    const int v = (int(sound[i]) - 128) * 256;
    ASSERT_EQ(MixFrame(mix, at + i), std::make_pair(v, v)) << "frame " << i;
  }
  EXPECT_EQ(MixFrame(mix, at + sound.size() + 10), std::make_pair(0, 0));
}

TEST_F(DirectSoundTest, QueuedSoundsStartAtTheServiceThatFindsTheFirstEnded) {
  OpenDevice(DirectSoundClass());
  RecordEvents();
  RunTo(1200);
  // At 22050 bytes a second, a and b last 100 ms each and c about 2.3 s, so c is still playing on
  // channel 5 through all the checks on channel 1.
  SoundReaderPtr a = Reader(Ramp(2205)), b = Reader(Ramp(2205)), c = Reader(Ramp(50000));
  const CSoundReader *pa = a.get(), *pb = b.get(), *pc = c.get();
  ASSERT_EQ(device_->Play(std::move(c), 5, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(device_->Play(std::move(a), 1, kPlayQueued), MMSYSERR_NOERROR);
  ASSERT_EQ(device_->Play(std::move(b), 1, kPlayQueued), MMSYSERR_NOERROR);
  EXPECT_EQ(EventsOf(pb), std::vector<int>{}) << "it waits";
  // 100 ms in, the first has ended; the service that finds it starts the second.
  RunTo(1310);
  EXPECT_EQ(EventsOf(pa), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  // The second started at about 1300 and needs 100 ms, so at 1310 it has not ended.
  EXPECT_EQ(EventsOf(pb), (std::vector<int>{kSoundStarted, kSoundDataDone}));
  // A play without the queue flag stops only its own channel.
  ASSERT_EQ(device_->Play(Reader(Ramp(100)), 1, 0), MMSYSERR_NOERROR);
  // The end comes from the Play call itself, as no service has run since the last check.
  EXPECT_EQ(EventsOf(pb), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  EXPECT_TRUE(device_->IsPlaying(5));
  EXPECT_EQ(EventsOf(pc), (std::vector<int>{kSoundStarted, kSoundDataDone}));
}

TEST_F(DirectSoundTest, ALoopingSoundPlaysUntilStopSendsItsEnd) {
  OpenDevice(DirectSoundClass());
  RecordEvents();
  SoundReaderPtr reader = Reader(Ramp(300));
  const CSoundReader* r = reader.get();
  ASSERT_EQ(device_->Play(std::move(reader), 0, kPlayLooped), MMSYSERR_NOERROR);
  // One pass of 300 bytes takes 13.6 ms, so the buffer goes round some 200 times without an end
  // event or a second start.
  RunTo(4000);
  EXPECT_TRUE(device_->IsPlaying(0));
  EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone}));
  EXPECT_EQ(device_->Stop(0), MMSYSERR_NOERROR);
  // Stop reports the end before it returns; no service is needed.
  EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
  EXPECT_FALSE(device_->IsPlaying(0));
}

TEST_F(DirectSoundTest, ChannelVolumesBecomeTheBuffersVolumeAndPan) {
  OpenDevice(DirectSoundClass());
  struct Case {
    LONG left, right;
    LONG volume, pan;
  };
  // Constructed after OpenDevice, because a channel needs the device's table to get an index.
  XSoundChannel channel;
  // The larger side sets the volume and (right - left) x 100 the pan: for 25/50 that is 50
  // percent, -602, and a pan of 2500. Silence on both sides gives the minimum volume with a
  // centred pan.
  for (const Case& c : {Case{100, 100, 0, 0}, Case{100, 0, 0, -10000}, Case{0, 0, DSBVOLUME_MIN, 0},
                        Case{50, 50, -602, 0}, Case{25, 50, -602, 2500}}) {
    SCOPED_TRACE(testing::Message() << c.left << "/" << c.right);
    channel.SetVolume(c.left, c.right);
    // The qualified call picks the base class's Play, which takes a reader instead of a sound id.
    // Without the queue flag it replaces the sound of the previous case, and as the clock stands
    // still the new one cannot end before the checks.
    ASSERT_EQ(channel.CSoundChannel::Play(Reader(Ramp(40000)), 0), MMSYSERR_NOERROR);
    EXPECT_EQ(Volume(channel.GetIndex()), c.volume) << "as the play starts";
    EXPECT_EQ(Pan(channel.GetIndex()), c.pan);
    channel.SetVolume(100, 100);
    EXPECT_EQ(Volume(channel.GetIndex()), 0) << "and while it plays";
    EXPECT_EQ(Pan(channel.GetIndex()), 0);
  }
  channel.Stop();
  // Volume and pan belong to the buffer of a playing sound, so after Stop the device has nothing
  // to set and reports an error.
  EXPECT_EQ(device_->SetChannelVolume(channel.GetIndex(), 50), MMSYSERR_ERROR) << "nothing plays";
  EXPECT_EQ(device_->SetChannelPan(channel.GetIndex(), 0), MMSYSERR_ERROR);
}

TEST_F(DirectSoundTest, HalfSpeedLoopsPlayAtHalfTheRate) {
  OpenDevice(DirectSoundClass());
  sound::SetHalfSpeedLoops(true);
  ASSERT_EQ(device_->Play(Reader(Ramp(2000)), 0, kPlayLooped), MMSYSERR_NOERROR);
  // Played with the switch still on but without the loop flag, to show that both are needed for
  // the lower rate.
  ASSERT_EQ(device_->Play(Reader(Ramp(2000)), 1, 0), MMSYSERR_NOERROR);
  WAVEFORMATEX looped, once;
  ASSERT_EQ(DS().GetBuffer(0)->GetFormat(&looped, sizeof looped, nullptr), DS_OK);
  ASSERT_EQ(DS().GetBuffer(1)->GetFormat(&once, sizeof once, nullptr), DS_OK);
  EXPECT_EQ(looped.nSamplesPerSec, 11025u);
  EXPECT_EQ(looped.nBlockAlign, 1);
  // One byte a frame at 11025 frames a second; the byte rate has to be halved along with the
  // sample rate.
  EXPECT_EQ(looped.nAvgBytesPerSec, 11025u);
  EXPECT_EQ(once.nSamplesPerSec, 22050u) << "a sound that does not loop keeps its rate";
  RunTo(1500);  // the stage converts the 11025 Hz buffer as it mixes it
  EXPECT_TRUE(device_->IsPlaying(0));
}

TEST_F(DirectSoundTest, WhileSoundIsInactiveTheServiceDoesNothing) {
  OpenDevice(DirectSoundClass());
  RecordEvents();
  SoundReaderPtr reader = Reader(Ramp(200));
  const CSoundReader* r = reader.get();
  ASSERT_EQ(device_->Play(std::move(reader), 0, 0), MMSYSERR_NOERROR);
  // Switched off only after the play has started. The 200 bytes last about 9 ms, so the sound is
  // long over by 1500, yet the services made on the way report nothing.
  ResetSoundActiveForTests();
  RunTo(1500);
  EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone})) << "its end is not looked for";
  SetSoundActive(device_.get(), TRUE, FALSE);
  // A single service after reactivation is enough to find the overdue end.
  device_->Service();
  EXPECT_EQ(EventsOf(r), (std::vector<int>{kSoundStarted, kSoundDataDone, kSoundEnded}));
}

TEST_F(DirectSoundTest, ASoundNoBufferCanHoldIsRefusedOnce) {
  OpenDevice(DirectSoundClass());
  RecordEvents();
  SoundReaderPtr reader = Reader(WaveImage({}));  // a 'data' chunk of no bytes
  const CSoundReader* r = reader.get();
  EXPECT_EQ(device_->Play(std::move(reader), 0, 0), MMSYSERR_ERROR);
  // The reader is reported done although the sound never started, so a refused play gives this one
  // event and neither a start nor an end.
  EXPECT_EQ(EventsOf(r), std::vector<int>{kSoundDataDone});
  EXPECT_FALSE(device_->IsPlaying(0));
  EXPECT_EQ(device_->Play(Reader(Ramp(100)), 0, 0), MMSYSERR_NOERROR) << "the channel plays on";
}

}  // namespace
}  // namespace soundtest
