// The yardsticks of the engine's benchmarks, timed in the same run: a memset or a memcpy of the
// same bytes, so that a result reads as "so many memsets" whatever the machine.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>

namespace e3dbench {

// The best time of a few hundred runs of the operation, in seconds.
template <class F>
double BestTime(F&& f) {
  double best = 1e9;
  for (int round = 0; round < 400; ++round) {
    const auto start = std::chrono::steady_clock::now();
    f();
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

inline double MemsetTime(std::size_t bytes) {
  std::vector<unsigned char> buffer(bytes);
  return BestTime([&] { std::memset(buffer.data(), 0x5A, bytes); });
}

inline double MemcpyTime(std::size_t bytes) {
  std::vector<unsigned char> from(bytes, 3), to(bytes);
  return BestTime([&] { std::memcpy(to.data(), from.data(), bytes); });
}

// Runs the loop body as Google Benchmark asks and reports the mean time of one iteration as a
// multiple of the yardstick ("x_yardstick" counter).
template <class F>
void RunAgainst(benchmark::State& state, double yardstick, const char* name, F&& body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters[name] = each / yardstick;
}

}  // namespace e3dbench
