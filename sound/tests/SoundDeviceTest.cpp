/*
 * Tests the rules of the device base class through RecordingDevice, and those of the silent
 * device, the active state and the program's sound format. Play checks and wraps the channel
 * before PlayMemory sees the reader, and the notify routine then tells what became of that reader.
 * Record gathers these notices in g_events, which the tests share, so it must be cleared before
 * each play whose notices are compared.
 */
#include "sound/CNoSound.h"
#include "sound/tests/SoundFixture.h"

namespace soundtest {
namespace {

class DeviceTest : public SoundTest {};

// Records what the device tells the channel layer.
std::vector<Event> g_events;
// The routine is passed by address with no context argument, so the list it fills has to be
// global.
void Record(CSoundReader* reader, int channel, int event) { g_events.push_back({reader, channel, event}); }

// make_unique zeroes the four bytes. Their content does not matter, as these tests follow the
// reader's address and not its sound.
SoundReaderPtr Reader() { return std::make_unique<CSoundMemReader>(std::make_unique<BYTE[]>(4), 4); }

TEST_F(DeviceTest, TheBaseAndSilentDevicesReportTheirCapabilities) {
  RecordingDevice base;
  EXPECT_EQ(base.GetCaps(), kCapsWaveVolume);
  // The wave volume capability depends on a wave-out device, so with none the base device has no
  // capability left.
  platform::SetWaveOutDeviceCount(0);
  EXPECT_EQ(base.GetCaps(), 0u);
  CNoSound none;
  // Read while the wave-out count is still 0, so this is the silent device's own answer.
  EXPECT_EQ(none.GetCaps(), 0x1000u);
  LONG max = 0;
  EXPECT_EQ(none.GetMaxChannels(max), MMSYSERR_NOERROR);
  EXPECT_EQ(max, std::numeric_limits<LONG>::max());
}

TEST_F(DeviceTest, PlayChecksItsChannelAndNotifiesAReaderItRefuses) {
  struct Case {
    LONG count;
    bool wrap;
    int channel;
    MMRESULT result;
    int playedOn;  // -99: not played
  };
  // With 8 channels and wrapping, 9 becomes 1 and -1 becomes 7; without wrapping 9 is refused and
  // 7 passes as it is. With no channels there is nothing to wrap to, so 3 is refused even with
  // wrapping on, while kAllChannels goes through unchanged.
  for (const Case& c : {Case{8, true, 9, 0, 1}, Case{8, false, 9, MMSYSERR_INVALPARAM, -99}, Case{8, true, -1, 0, 7},
                        Case{8, false, 7, 0, 7}, Case{0, true, 3, MMSYSERR_INVALPARAM, -99},
                        Case{0, true, kAllChannels, 0, kAllChannels}}) {
    RecordingDevice d;
    d.SetChannelCountField(c.count);
    d.SetWrap(c.wrap);
    d.SetNotifyRoutine(&Record);
    g_events.clear();
    SoundReaderPtr r = Reader();
    // The address is taken before the move, which leaves r empty.
    const CSoundReader* raw = r.get();
    EXPECT_EQ(d.Play(std::move(r), c.channel, 0), c.result) << c.count << " " << c.channel;
    if (c.playedOn == -99) {
      EXPECT_TRUE(d.plays.empty());
      // A refused reader is reported under the channel that was asked for, so its owner can still
      // match the notice to the play.
      EXPECT_EQ(g_events, (std::vector<Event>{{raw, c.channel, kSoundDataDone}}));
    } else {
      ASSERT_EQ(d.plays.size(), 1u);
      EXPECT_EQ(d.plays[0].channel, c.playedOn);
    }
  }
  RecordingDevice d;
  d.SetChannelCountField(8);
  EXPECT_EQ(d.Play(nullptr, 0, 0), MMSYSERR_INVALPARAM);
}

TEST_F(DeviceTest, ARefusedPlayIsNotifiedAndItsReaderDeletedOnce) {
  RecordingDevice d;
  d.SetChannelCountField(8);
  // PlayMemory now returns before it takes the reader, so the reader is still Play's to report and
  // delete. A single kSoundDataDone without kSoundStarted marks a sound that never began.
  d.refuse = MMSYSERR_NOMEM;
  d.SetNotifyRoutine(&Record);
  g_events.clear();
  SoundReaderPtr r = Reader();
  const CSoundReader* raw = r.get();
  EXPECT_EQ(d.Play(std::move(r), 2, kPlayQueued), MMSYSERR_NOMEM);
  EXPECT_EQ(g_events, (std::vector<Event>{{raw, 2, kSoundDataDone}}));
}

TEST_F(DeviceTest, StopAcceptsAnyNegativeChannelAndAllChannelsWithoutChannels) {
  RecordingDevice d;
  EXPECT_EQ(d.Stop(kAllChannels), MMSYSERR_NOERROR);
  EXPECT_EQ(d.Stop(-7), MMSYSERR_NOERROR);
  // No channel count is set yet, so even channel 0 is out of range, although the negative numbers
  // above pass.
  EXPECT_EQ(d.Stop(0), MMSYSERR_INVALPARAM);
  d.SetChannelCountField(8);
  d.SetWrap(false);
  EXPECT_EQ(d.Stop(8), MMSYSERR_INVALPARAM);
  d.SetWrap(true);
  EXPECT_EQ(d.Stop(8), MMSYSERR_NOERROR);
}

TEST_F(DeviceTest, TheSilentDeviceReportsEveryPlayStartedConsumedAndEnded) {
  CNoSound d;
  d.SetChannelCountField(8);
  d.SetNotifyRoutine(&Record);
  g_events.clear();
  SoundReaderPtr r = Reader();
  const CSoundReader* raw = r.get();
  EXPECT_EQ(d.Play(std::move(r), 9, 0), MMSYSERR_NOERROR);
  // Channel 9 has wrapped to 1, and the notices carry the wrapped number. The refused play below
  // reports 9, as no wrapping took place.
  EXPECT_EQ(g_events, (std::vector<Event>{{raw, 1, kSoundStarted}, {raw, 1, kSoundDataDone}, {raw, 1, kSoundEnded}}));
  d.SetWrap(false);
  g_events.clear();
  r = Reader();
  raw = r.get();
  EXPECT_EQ(d.Play(std::move(r), 9, 0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(g_events, (std::vector<Event>{{raw, 9, kSoundDataDone}}));
}

TEST_F(DeviceTest, TheActiveStateActivatesOnceAndStopsOnEveryDeactivation) {
  RecordingDevice& d = UseRecordingDevice();
  EXPECT_EQ(SetSoundActive(&d, TRUE, FALSE), MMSYSERR_NOERROR);
  EXPECT_EQ(d.activations, (std::vector<BOOL>{TRUE}));
  // Puts a sound straight into the device, so the stop can be seen without a play and its checks.
  d.held[3].push_back(Reader());
  // With the last argument FALSE a deactivation stops the sounds but leaves the state active.
  // Activate(FALSE) goes out further down, where that argument is TRUE.
  SetSoundActive(&d, FALSE, FALSE);
  EXPECT_FALSE(d.IsPlaying(3)) << "a deactivation stops every channel";
  d.held[2].push_back(Reader());
  SetSoundActive(&d, FALSE, FALSE);
  EXPECT_FALSE(d.IsPlaying(2)) << "and so does the next";
  EXPECT_TRUE(GetSoundActive());
  EXPECT_EQ(d.activations, (std::vector<BOOL>{TRUE})) << "Activate is not called";
  SetSoundActive(&d, TRUE, FALSE);
  // The state never left active, so this second activation has nothing to pass on.
  EXPECT_EQ(d.activations.size(), 1u);
  EXPECT_EQ(SetSoundActive(&d, FALSE, TRUE), MMSYSERR_NOERROR);
  EXPECT_FALSE(GetSoundActive());
  EXPECT_EQ(d.activations, (std::vector<BOOL>{TRUE, FALSE}));
}

TEST_F(DeviceTest, StartupAndShutdownFollowTheActiveState) {
  RecordingDevice off;
  EXPECT_EQ(off.Startup(), MMSYSERR_NOERROR);
  EXPECT_TRUE(off.activations.empty());
  // With no device the call just stores the state. The Startup of the next device reads it and
  // activates, and Shutdown deactivates again.
  SetSoundActive(nullptr, TRUE, FALSE);
  RecordingDevice on;
  on.Startup();
  on.Shutdown();
  EXPECT_EQ(on.activations, (std::vector<BOOL>{TRUE, FALSE}));
}

// A device that refuses 16-bit formats. It looks at CurrentWaveFormat, so the new format must
// already be stored when OnFormatChanged is called.
class RefusingFormat : public RecordingDevice {
 public:
  MMRESULT OnFormatChanged() override {
    ++changes;
    return CurrentWaveFormat().wBitsPerSample == 16 ? WAVERR_BADFORMAT : MMSYSERR_NOERROR;
  }
  int changes = 0;
};

TEST_F(DeviceTest, TheProgramsFormatIsStoredAndARefusedChangeUndone) {
  ResetSoundFormatForTests();
  WAVEFORMATEX f;
  EXPECT_EQ(GetWaveFormat(nullptr, f), MMSYSERR_NOERROR);
  EXPECT_EQ(f, platform::PcmFormat(2, 22050, 16));
  // Two channels of 2 bytes make a block of 4, and 22050 blocks a second make 88200 bytes.
  EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
  EXPECT_EQ(f.nBlockAlign, 4u);
  RefusingFormat d;
  EXPECT_EQ(SetWaveFormat(&d, 2, 22050, 16), MMSYSERR_NOERROR);
  EXPECT_EQ(d.changes, 0) << "an equal record changes nothing";
  EXPECT_EQ(SetWaveFormat(&d, 1, 22050, 8), MMSYSERR_NOERROR);
  EXPECT_EQ(d.changes, 1);
  EXPECT_EQ(SetWaveFormat(&d, 1, 11025, 16), WAVERR_BADFORMAT);
  // The refused change adds two calls to the first: one with the new format, and one after the old
  // format is put back, so that the device follows it again.
  EXPECT_EQ(d.changes, 3);
  EXPECT_EQ(CurrentWaveFormat(), platform::PcmFormat(1, 22050, 8));
}

TEST_F(DeviceTest, TheSwitchesStartWithTheDataChunkOnAndTheReaderPlaysItsDataChunk) {
  ResetSoundFormatForTests();
  EXPECT_FALSE(GetOwnFormatSwitch());
  EXPECT_TRUE(GetDataChunkSwitch());
  const std::vector<BYTE> image = WaveImage({1, 2, 3, 4});
  CSoundMemReader r(image.data(), DWORD(image.size()), nullptr);
  ASSERT_EQ(r.PlayableBytes().size(), 4u);
  EXPECT_EQ(r.PlayableBytes()[0], 1);
  SetDataChunkSwitch(false);
  // With the switch off the RIFF header counts as sound, so the whole image is playable.
  EXPECT_EQ(r.PlayableBytes().size(), image.size());
  // Back on, so that the next reader is searched for a data chunk and found to have none.
  SetDataChunkSwitch(true);
  const std::vector<BYTE> samples = {0x80, 0x81};
  CSoundMemReader plain(samples.data(), 2, nullptr);
  EXPECT_EQ(plain.PlayableBytes().size(), 2u) << "bytes that are no RIFF image play whole";
}

}  // namespace
}  // namespace soundtest
