// Each sound test starts from a fresh run: a headless backend with its virtual clock at 1000,
// the program's format (1 channel, 22050 Hz, 8 bits), no device, an empty channel table and
// pool, no sound refs, and a fetcher of sounds in memory. RecordingDevice keeps what is played
// on it until it is stopped.
#pragma once
#include "framework/formats/XWaveFile.h"
#include "framework/formats/XImaAdpcm.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/audio/MixingStage.h"
#include "platform/audio/WaveOut.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/base/Trace.h"
#include "sound/CSoundChannel.h"
#include "sound/CSoundReader.h"
#include "sound/SoundDeviceChoice.h"
#include "sound/SoundFormat.h"
#include "sound/SoundSettings.h"
#include "sound/XSoundPool.h"
#include "sound/XSoundRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace soundtest {

// One notice of a device as a comparable value, so that a whole expected sequence is checked with
// one comparison. The reader is not owned and may be deleted by then: compare the pointer, never
// follow it.
struct Event {
  const CSoundReader* reader;
  int channel;
  int event;
  friend bool operator==(const Event&, const Event&) = default;
};

// A device without sound output that logs the calls reaching it. As plays stay held, a test
// decides when a sound ends by calling Stop, and can look into the readers until then.
class RecordingDevice : public CSoundDevice {
 public:
  const char* ClassName() const override { return "RecordingDevice"; }
  MMRESULT GetMaxChannels(LONG& count) override {
    count = maxChannels;
    return MMSYSERR_NOERROR;
  }
  MMRESULT SetChannelCount(LONG n) override {
    acceptedCount = n;
    return MMSYSERR_NOERROR;
  }
  MMRESULT PlayMemory(SoundReaderPtr& reader, int channel, DWORD flags) override {
    // Logged before the refusal, so plays counts refused attempts too. A refused reader is left in
    // the caller's pointer.
    plays.push_back({channel, flags});
    if (refuse) return refuse;
    // Must come before the move, after which reader.get() is null.
    Notify(reader.get(), channel, kSoundStarted);
    held[channel].push_back(std::move(reader));
    return MMSYSERR_NOERROR;
  }
  // The count test comes first because operator[] would add an empty entry for a channel never
  // played on.
  bool IsPlaying(int channel) override { return held.count(channel) && !held[channel].empty(); }
  MMRESULT Stop(int channel) override {
    for (auto& [ch, readers] : held) {
      // The channel is compared as given, before the base class checks or wraps it, so a test must
      // pass the very number a sound is held under, or kAllChannels.
      if (channel != kAllChannels && ch != channel) continue;
      for (auto& r : readers) {
        Notify(r.get(), ch, kSoundDataDone);
        Notify(r.get(), ch, kSoundEnded);
      }
      // The readers are deleted after their notices have gone out, as the notices carry their
      // addresses.
      readers.clear();
    }
    // The base class supplies the result, including the refusal of a channel out of range.
    return CSoundDevice::Stop(channel);
  }
  MMRESULT SetChannelVolume(int channel, LONG percent) override {
    volumes.push_back({channel, percent});
    return MMSYSERR_NOERROR;
  }
  MMRESULT SetChannelPan(int channel, LONG pan) override {
    pans.push_back({channel, pan});
    return MMSYSERR_NOERROR;
  }
  MMRESULT Activate(BOOL active) override {
    activations.push_back(active);
    return MMSYSERR_NOERROR;
  }

  struct PlayRecord {
    int channel;
    DWORD flags;
  };
  LONG maxChannels = 8;
  // -1 means that no count has arrived yet, which a real count of 0 could not show.
  LONG acceptedCount = -1;
  // While it is not zero, each play fails with this code.
  MMRESULT refuse = 0;
  std::vector<PlayRecord> plays;
  std::map<int, std::vector<SoundReaderPtr>> held;
  std::vector<std::pair<int, LONG>> volumes, pans;
  std::vector<BOOL> activations;
};

// A 'WAVE' image of the program's format holding these samples.
inline std::vector<BYTE> WaveImage(const std::vector<BYTE>& samples) {
  return MakePcmWaveImage(platform::PcmFormat(1, 22050, 8), samples);
}

inline std::vector<SHORT> Tone(std::size_t n, double period = 23.0) {
  std::vector<SHORT> out(n);
  // The factor is two pi and period is counted in samples: 23 at 22050 Hz is about 959 Hz. The
  // peak of 8000 stays well inside a SHORT.
  for (std::size_t i = 0; i < n; ++i) out[i] = SHORT(std::lround(8000 * std::sin(6.283185307 * double(i) / period)));
  return out;
}

// An 'IMA ' image (22050 Hz mono, 256-byte blocks) of the samples.
inline std::vector<BYTE> ImaImage(const std::vector<SHORT>& samples, DWORD rate = 22050) {
  std::vector<BYTE> data;
  // Lives outside the loop, so the coder's state carries on from one block to the next.
  std::array<ima::ChannelState, 2> state{};
  // A mono block of 256 bytes has a 4-byte header holding the first sample, then 252 bytes with
  // two samples each: 1 + 504 = 505.
  for (std::size_t at = 0; at < samples.size(); at += 505) {
    std::vector<BYTE> block(256);
    // The last block may have fewer samples but still takes 256 bytes, so the data size is a
    // multiple of 256.
    const std::size_t n = std::min<std::size_t>(505, samples.size() - at);
    ima::EncodeBlock({samples.data() + at, n}, 1, block, state);
    data.insert(data.end(), block.begin(), block.end());
  }
  std::vector<BYTE> out;
  AppendFourCC(out, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 8 + 20 for the format chunk, 8
  // for the data chunk's head, then the data. One block gives 40 + 256 = 296.
  AppendLe32(out, DWORD(4 + 8 + 20 + 8 + data.size()));
  AppendFourCC(out, "WAVE");
  AppendFourCC(out, "fmt ");
  AppendLe32(out, 20);
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  f.nChannels = 1;
  f.nSamplesPerSec = rate;
  // Integer division cuts the rate: 22050 * 256 / 505 gives 11177.
  f.nAvgBytesPerSec = rate * 256 / 505;
  f.nBlockAlign = 256;
  f.wBitsPerSample = 4;
  // Announces the two bytes of samples per block that follow the 18-byte format record and bring
  // the chunk to 20.
  f.cbSize = 2;
  AppendFormat(out, f, true);
  AppendLe16(out, 505);
  AppendFourCC(out, "data");
  AppendLe32(out, DWORD(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

class SoundTest : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    backend_ = &backend();
    ResetSoundFormatForTests();
    ResetSoundActiveForTests();
    ResetSoundChannelsForTests();
    // The reset leaves 2 channels of 16 bits, so the tests' format has to be set after it.
    SetWaveFormat(nullptr, 1, 22050, 8);
    fetcher_ = new MemoryFetcher;
    RegisterFetcher(fetcher_);  // the list takes it
    sound::RegisterSoundCreators();
  }
  void TearDown() override {
    // The order matters. The pool, the channels and the held readers go first, because each may
    // keep a use of a sound ref, and FreeUnusedSoundRefs drops only refs without a use.
    sound::FreeSoundPool();
    for (auto& c : channels_) c.reset();
    if (device_) device_->Stop(kAllChannels);
    sound::FreeUnusedSoundRefs();
    UnregisterAllFetchers();
    ResetSoundChannelsForTests();
    // These settings are program-wide and would carry over into the next test.
    sound::SetReverseStereo(false);
    sound::SetHalfSpeedLoops(false);
    platform::SetWaveOutDeviceCount(std::nullopt);
    platform::MixingStage::Get().Shutdown();
    platform::MixingStage::SetMasterGain(0xFFFFFFFF);
    HeadlessTest::TearDown();
  }
  // A recording device with a table of n channels.
  RecordingDevice& UseRecordingDevice(int n = 8) {
    device_ = std::make_unique<RecordingDevice>();
    // The count goes to the current device, so the device must be set first.
    SetCurrentSoundDevice(device_.get());
    SetSoundChannelCountOnDevice(n);
    return static_cast<RecordingDevice&>(*device_);
  }
  void AddSound(XResType type, LONG id, std::vector<BYTE> bytes) { fetcher_->Add(type, id, std::move(bytes)); }

  platform::HeadlessBackend* backend_ = nullptr;
  // A borrowed pointer, not to be used once UnregisterAllFetchers has run.
  MemoryFetcher* fetcher_ = nullptr;
  std::unique_ptr<CSoundDevice> device_;
  std::vector<std::unique_ptr<CSoundChannel>> channels_;
};

}  // namespace soundtest
