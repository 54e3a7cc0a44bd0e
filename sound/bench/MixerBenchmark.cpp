// The own mixer's hot path: eight busy channels mixed into one 2756-byte buffer (125 ms at
// 22050 Hz, 8-bit) over silence, and the whole road of those 125 ms from the channels to the
// output buffer the host plays; each as a ratio to a memcpy of the same bytes (the eight
// sources of 2756 bytes) measured the same way in the same run.
#include "platform/audio/MixingStage.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/testing/MemcpyReference.h"
#include "sound/CSoundMixer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kBuffer = 2756;
constexpr int kChannels = CSoundMixer::kChannels;

struct Sources {
  std::array<std::vector<BYTE>, kChannels> channel;
  std::vector<BYTE> out = std::vector<BYTE>(kBuffer);
  Sources() {
    std::mt19937 rng(7);
    for (auto& c : channel) {
      c.resize(kBuffer);
      for (BYTE& b : c) b = BYTE(0x60 + rng() % 0x40);  // quiet sounds around the middle
    }
  }
};

// A fill of the buffer: silence, then each channel's chunk mixed in.
void BM_MixEightChannels(benchmark::State& state) {
  Sources s;
  platform::testing::MemcpyRatio ratio(state, kChannels, kBuffer);
  for (auto _ : state) {
    std::memset(s.out.data(), 0x80, kBuffer);
    for (const auto& c : s.channel) CSoundMixer::Mix8(s.out.data(), c.data(), kBuffer);
    benchmark::ClobberMemory();
  }
  ratio.Report();
}

// The same fill with every channel a half-speed loop: half a chunk each, every byte doubled
// (the reference: the same 8 x 2756 bytes).
void BM_MixEightChannelsHalfSpeed(benchmark::State& state) {
  Sources s;
  platform::testing::MemcpyRatio ratio(state, kChannels, kBuffer);
  for (auto _ : state) {
    std::memset(s.out.data(), 0x80, kBuffer);
    for (const auto& c : s.channel) CSoundMixer::Mix8Half(s.out.data(), c.data(), kBuffer / 2);
    benchmark::ClobberMemory();
  }
  ratio.Report();
}

// The road of a program's sound: the mixer's tick mixes the eight channels (looping sounds)
// into the wave-out buffer that has come back, and the mixing stage takes 125 ms of its output
// (the buffer's 8-bit samples into 16-bit stereo through the master gain), as the host's audio
// thread does; the headless backend's output, taken here by hand.
class QuietClient : public CSoundMixerClient {
 public:
  void OnMixerEvent(int, int, const BYTE*, DWORD, MixerSlotPtr&) override {}
};

void BM_MixEightChannelsToTheOutput(benchmark::State& state) {
  platform::SetBackend(std::make_unique<platform::HeadlessBackend>(1000));
  Sources s;
  QuietClient client;
  CSoundMixer mixer;
  if (mixer.Open(1, 22050, 8, &client) != MMSYSERR_NOERROR || mixer.GetBufferSize() != kBuffer) {
    state.SkipWithError("the mixer did not open with buffers of 2756 bytes");
    return;
  }
  for (int c = 0; c < kChannels; ++c) {
    MixerSlotPtr slot;
    mixer.Play(c, s.channel[std::size_t(c)].data(), DWORD(kBuffer), false, slot, false, true);
  }
  for (int b = 0; b < CSoundMixer::kBufferCount; ++b) mixer.Tick();  // every buffer written once
  platform::MixingStage& stage = platform::MixingStage::Get();
  std::vector<BYTE> output(kBuffer * platform::MixingStage::kFrameBytes);
  platform::testing::MemcpyRatio ratio(state, kChannels, kBuffer);
  for (auto _ : state) {
    stage.Fill(output.data(), int(output.size()));  // the oldest buffer plays and comes back
    mixer.Tick();                                   // and is mixed again
    benchmark::ClobberMemory();
  }
  ratio.Report();
  mixer.Shutdown();
  stage.Shutdown();
}

BENCHMARK(BM_MixEightChannels);
BENCHMARK(BM_MixEightChannelsHalfSpeed);
BENCHMARK(BM_MixEightChannelsToTheOutput);

}  // namespace
