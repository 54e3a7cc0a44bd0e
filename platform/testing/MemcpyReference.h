// The reference every benchmark of a hot path is measured against: a memcpy of the same bytes,
// row by row with the same row length and strides, timed in the same run right after the
// benchmark's own loop and for as long. The benchmark then reports its time per iteration as a
// ratio to it (the counter "x_memcpy": 1.0 is as fast as memcpy, 2.0 takes twice as long).
//
// Both are measured the same way: on the thread's processor clock (so that time the thread
// spends waiting for a processor on a busy machine counts in neither), as the mean of all
// their passes, over stretches of the same length one after the other (no best run of one
// against the mean of the other, nor a short moment of the machine against a long one, which
// would make the ratio move with the machine's load). A benchmark whose destination a user's frame finds cold (a
// window's surface, written once a frame) rotates among ColdDestinations, and its reference
// copies into destinations rotated the same way.
//
//   void BM_Copy(benchmark::State& state) {
//     ...
//     platform::testing::MemcpyRatio ratio(state, rows, rowBytes);
//     for (auto _ : state) { ... }
//     ratio.Report();
//   }
//
// Header only, for benchmark programs (it needs Google Benchmark).
#pragma once
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace platform::testing {

// Nanoseconds of processor time this thread has used.
inline double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The size of the processor's last-level cache in bytes (the largest cache the system names;
// 64 MB when it names none).
inline std::size_t LastLevelCacheBytes() {
  std::size_t largest = 0;
#ifdef _SC_LEVEL3_CACHE_SIZE
  if (const long l3 = sysconf(_SC_LEVEL3_CACHE_SIZE); l3 > 0) largest = std::size_t(l3);
#endif
  for (int index = 0; index < 8; ++index) {
    std::ifstream in("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size");
    std::size_t n = 0;
    std::string unit;
    if (!(in >> n)) continue;
    in >> unit;
    if (unit.starts_with("K")) n <<= 10;
    if (unit.starts_with("M")) n <<= 20;
    largest = std::max(largest, n);
  }
  return largest ? largest : std::size_t(64) << 20;
}

// Destinations of `bytes` each, enough of them that together they are twice the last-level
// cache: written one after the other, each is found cold, as a window's surface is after the
// rest of a frame's work. Each starts on a 64-byte boundary.
class ColdDestinations {
 public:
  explicit ColdDestinations(std::size_t bytes) : stride_((std::max<std::size_t>(bytes, 1) + 63) / 64 * 64) {
    count_ = std::max<std::size_t>(2, (2 * LastLevelCacheBytes() + stride_ - 1) / stride_ + 1);
    memory_.assign(count_ * stride_ + 64, 0);  // every page touched once, before any timing
  }
  // The next destination, in turn.
  unsigned char* Next() {
    unsigned char* base = memory_.data() + (64 - reinterpret_cast<std::uintptr_t>(memory_.data()) % 64) % 64;
    unsigned char* d = base + next_ * stride_;
    next_ = (next_ + 1) % count_;
    return d;
  }
  std::size_t Count() const { return count_; }

 private:
  std::size_t stride_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::vector<unsigned char> memory_;
};

enum class Destination { kWarm, kCold };

// The mean time of one pass of `rows` memcpy calls of `rowBytes` each, between buffers of that
// shape (the destination's rows `misalign` bytes past a row start, as a copy to an odd x
// lands), in nanoseconds, over passes that take about `durationNs` in all after a warm-up.
// With kCold, each pass writes the next of a rotation of ColdDestinations.
inline double MemcpyNanoseconds(std::size_t rows, std::size_t rowBytes, std::size_t misalign = 0,
                                Destination destination = Destination::kWarm, double durationNs = 10e6) {
  rows = std::max<std::size_t>(rows, 1);
  rowBytes = std::max<std::size_t>(rowBytes, 1);
  const std::size_t bytes = rows * rowBytes + misalign;
  std::vector<unsigned char> from(rows * rowBytes, 0x5A), warm(destination == Destination::kWarm ? bytes : 0, 0);
  ColdDestinations cold(destination == Destination::kCold ? bytes : 1);
  const auto pass = [&] {
    unsigned char* to = (destination == Destination::kCold ? cold.Next() : warm.data()) + misalign;
    for (std::size_t r = 0; r < rows; ++r) std::memcpy(to + r * rowBytes, &from[r * rowBytes], rowBytes);
    benchmark::ClobberMemory();
  };
  // The warm-up, which also finds how long a pass takes: a millisecond of passes at least (and
  // a whole rotation).
  const std::size_t rotation = destination == Destination::kCold ? cold.Count() : 1;
  std::size_t passes = rotation;
  double took = 0;
  for (;;) {
    const double start = ThreadNanoseconds();
    for (std::size_t p = 0; p < passes; ++p) pass();
    took = ThreadNanoseconds() - start;
    if (took > 1e6 || passes > (std::size_t(1) << 24)) break;
    passes *= 2;
  }
  const double each = std::max(took / double(passes), 1.0);
  passes = std::max(rotation, std::size_t(durationNs / each));
  const double start = ThreadNanoseconds();
  for (std::size_t p = 0; p < passes; ++p) pass();
  return (ThreadNanoseconds() - start) / double(passes);
}

// Times the benchmark's loop from construction to Report, then the reference for as long as
// the loop took (up to two seconds), right after it: both on the thread's processor clock,
// both as the mean of their runs, over the same stretch of the machine's load. Report sets the
// counters "x_memcpy" (the ratio) and "memcpy_ns" (the reference's time of one pass).
class MemcpyRatio {
 public:
  MemcpyRatio(benchmark::State& state, std::size_t rows, std::size_t rowBytes, std::size_t misalign = 0,
              Destination destination = Destination::kWarm)
      : state_(state),
        rows_(rows),
        rowBytes_(rowBytes),
        misalign_(misalign),
        destination_(destination),
        start_(ThreadNanoseconds()) {}
  void Report() {
    const double ns = ThreadNanoseconds() - start_;
    const double perIteration = state_.iterations() > 0 ? ns / double(state_.iterations()) : 0.0;
    const double memcpyNs = MemcpyNanoseconds(rows_, rowBytes_, misalign_, destination_, std::clamp(ns, 1e6, 2e9));
    state_.counters["x_memcpy"] = memcpyNs > 0 ? perIteration / memcpyNs : 0.0;
    state_.counters["memcpy_ns"] = memcpyNs;
    state_.SetBytesProcessed(std::int64_t(state_.iterations()) * std::int64_t(rows_ * rowBytes_));
  }

 private:
  benchmark::State& state_;
  std::size_t rows_, rowBytes_, misalign_;
  Destination destination_;
  double start_;
};

// A benchmark whose loop is one body: runs it as Google Benchmark asks, against a memcpy of
// `rows` rows of `rowBytes`.
template <class F>
void RunAgainstMemcpy(benchmark::State& state, std::size_t rows, std::size_t rowBytes, F&& body) {
  MemcpyRatio ratio(state, rows, rowBytes);
  for (auto _ : state) {
    body();
    benchmark::ClobberMemory();
  }
  ratio.Report();
}

}  // namespace platform::testing
