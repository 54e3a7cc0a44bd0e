// The own mixer's hot path: eight busy channels mixed into one 2756-byte buffer (125 ms at
// 22050 Hz, 8-bit) over silence, against a plain copy of the same source bytes.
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

void BM_MixEightChannels(benchmark::State& state) {
  Sources s;
  for (auto _ : state) {
    std::memset(s.out.data(), 0x80, kBuffer);
    for (const auto& c : s.channel) CSoundMixer::Mix8(s.out.data(), c.data(), kBuffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kChannels * std::int64_t(kBuffer));
}

void BM_MixEightChannelsHalfSpeed(benchmark::State& state) {
  Sources s;
  for (auto _ : state) {
    std::memset(s.out.data(), 0x80, kBuffer);
    for (const auto& c : s.channel) CSoundMixer::Mix8Half(s.out.data(), c.data(), kBuffer / 2);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kChannels * std::int64_t(kBuffer));
}

// The same bytes copied: eight sources of 2756 bytes into the buffer.
void BM_CopyEightChannels(benchmark::State& state) {
  Sources s;
  for (auto _ : state) {
    for (const auto& c : s.channel) std::memcpy(s.out.data(), c.data(), kBuffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * kChannels * std::int64_t(kBuffer));
}

BENCHMARK(BM_MixEightChannels);
BENCHMARK(BM_MixEightChannelsHalfSpeed);
BENCHMARK(BM_CopyEightChannels);

}  // namespace
