// The own mixer's hot path: eight busy channels mixed into one 2756-byte buffer (125 ms at
// 22050 Hz, 8-bit) over silence, as a ratio to a memcpy of the same bytes (the eight sources
// of 2756 bytes) timed in the same run.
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

BENCHMARK(BM_MixEightChannels);
BENCHMARK(BM_MixEightChannelsHalfSpeed);

}  // namespace
