// Tests of the devices that make sound: a device of a class started as the shell starts it,
// its 8 channels, the sound-active state on, and the mixing stage's captures going to a
// folder of the test. The device's events are recorded (instead of reaching the channel
// table) when a test asks for them; the clock runs with the device serviced as the message
// loop's idle handler services it.
#pragma once
#include "platform/audio/MixingStage.h"
#include "platform/base/Trace.h"
#include "platform/testing/HeadlessFixture.h"
#include "sound/tests/SampleArchive.h"
#include "sound/tests/SoundFixture.h"

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace soundtest {

class DeviceTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    dir_ = platform::testing::MakeTestFolder("sound-device");
    platform::Trace::StartCapture();
    ASSERT_TRUE(platform::MixingStage::Get().StartCapture((dir_ / "cap").string()));
    events_.clear();
  }
  void TearDown() override {
    CloseDevice();
    platform::Trace::StopCapture();
    SoundTest::TearDown();
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  // Starts a device of the class as the current one with 8 channels, and activates sound.
  CSoundDevice& OpenDevice(CSoundDeviceClass& cls) {
    CloseDevice();
    EXPECT_EQ(ChooseSoundDevice(&cls, device_), MMSYSERR_NOERROR) << cls.name;
    if (!device_) return *device_;
    SetCurrentSoundDevice(device_.get());
    SetSoundChannelCountOnDevice(8);
    SetSoundActive(device_.get(), TRUE, FALSE);
    return *device_;
  }
  void CloseDevice() {
    if (!device_) return;
    SetCurrentSoundDevice(nullptr);
    CloseSoundDevice(device_);
    ResetSoundActiveForTests();
  }
  // The device's events go to events_ instead of the channel table.
  void RecordEvents() {
    device_->SetNotifyRoutine(&DeviceTest::Record);
  }
  static void Record(CSoundReader* reader, int channel, int event) { events_.push_back({reader, channel, event}); }
  std::vector<int> EventsOf(const CSoundReader* reader) const {
    std::vector<int> out;
    for (const Event& e : events_)
      if (e.reader == reader) out.push_back(e.event);
    return out;
  }

  // A reader over its own copy of the bytes.
  static SoundReaderPtr Reader(const std::vector<BYTE>& bytes) {
    auto data = std::make_unique<BYTE[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), data.get());
    return std::make_unique<CSoundMemReader>(std::move(data), DWORD(bytes.size()));
  }

  // Moves the clock to `t` in steps of 10 ms, servicing the device after each step.
  void RunTo(DWORD t) {
    while (timeGetTime() < t) {
      clock().AdvanceTo(std::min<DWORD>(t, timeGetTime() + 10));
      if (device_) device_->Service();
    }
  }

  // The captures, finished and read back.
  std::vector<BYTE> WaveOutCapture() {
    platform::MixingStage::Get().StopCapture();
    return WaveSamples(dir_ / "cap-waveout.wav");
  }
  std::vector<BYTE> MixCapture() {
    platform::MixingStage::Get().StopCapture();
    return WaveSamples(dir_ / "cap-mix.wav");
  }
  // The first frame a byte written at time t (while its stream was idle) takes in a capture
  // at the rate, for a stage whose output opened at 1000.
  static std::size_t FrameAt(DWORD t, DWORD rate = 22050) {
    return std::size_t(1000) * rate / 1000 + std::size_t(t - 1000) * rate / 1000;
  }
  // The trace lines of a kind.
  static std::vector<std::string> TraceOf(const std::string& kind) {
    std::vector<std::string> out;
    for (const std::string& l : platform::Trace::Captured())
      if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
    return out;
  }
  static long Field(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + key.size() + 2));
  }

  std::filesystem::path dir_;
  static inline std::vector<Event> events_;
};

// out = clamp[src + out], the own mixer's 8-bit mix.
inline BYTE MixByte(BYTE src, BYTE out) { return BYTE(std::clamp(int(src) + int(out) - 128, 0, 255)); }

// An 8-bit sound of n bytes that rises and wraps, never silent.
inline std::vector<BYTE> Ramp(std::size_t n) {
  std::vector<BYTE> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = BYTE(0x40 + i % 0x80);
  return out;
}

// The left and right samples of a mix capture's frame (0, 0 past its end).
inline std::pair<int, int> MixFrame(const std::vector<BYTE>& mix, std::size_t frame) {
  if ((frame + 1) * 4 > mix.size()) return {0, 0};
  const BYTE* p = mix.data() + frame * 4;
  return {SHORT(WORD(p[0] | (p[1] << 8))), SHORT(WORD(p[2] | (p[3] << 8)))};
}

}  // namespace soundtest
