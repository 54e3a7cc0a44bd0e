// The reference every copy and present benchmark is measured against: a memcpy of the same
// bytes, row by row with the same row length and strides, timed in the same run just before
// the benchmark's own loop. The benchmark then reports its time per iteration as a ratio to it
// (the counter "x_memcpy": 1.0 is as fast as memcpy, 2.0 takes twice as long). Both are timed
// on the thread's processor clock, so that other work on a busy machine changes neither.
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

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform::testing {

// Nanoseconds of processor time this thread has used.
inline double ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// The fastest of a few timed batches of `rows` memcpy calls of `rowBytes` each, between two
// buffers of that shape (the destination's rows `misalign` bytes past a row start, as a copy to
// an odd x lands), in nanoseconds for one pass over all the rows.
inline double MemcpyNanoseconds(std::size_t rows, std::size_t rowBytes, std::size_t misalign = 0) {
  rows = std::max<std::size_t>(rows, 1);
  rowBytes = std::max<std::size_t>(rowBytes, 1);
  std::vector<unsigned char> from(rows * rowBytes, 0x5A), buffer(rows * rowBytes + misalign, 0);
  unsigned char* to = buffer.data() + misalign;
  // Enough passes for a batch of about a millisecond.
  std::size_t passes = 1;
  for (;;) {
    const double start = ThreadNanoseconds();
    for (std::size_t p = 0; p < passes; ++p) {
      for (std::size_t r = 0; r < rows; ++r) std::memcpy(to + r * rowBytes, &from[r * rowBytes], rowBytes);
      benchmark::ClobberMemory();
    }
    if (ThreadNanoseconds() - start > 500e3 || passes > (std::size_t(1) << 24)) break;
    passes *= 2;
  }
  double best = 1e300;
  for (int batch = 0; batch < 7; ++batch) {
    const double start = ThreadNanoseconds();
    for (std::size_t p = 0; p < passes; ++p) {
      for (std::size_t r = 0; r < rows; ++r) std::memcpy(to + r * rowBytes, &from[r * rowBytes], rowBytes);
      benchmark::ClobberMemory();
    }
    const double ns = (ThreadNanoseconds() - start) / double(passes);
    best = std::min(best, ns);
  }
  return best;
}

// Times the reference at construction and the benchmark's loop from then on; Report sets the
// counters "x_memcpy" (the ratio) and "memcpy_ns" (the reference's time).
class MemcpyRatio {
 public:
  MemcpyRatio(benchmark::State& state, std::size_t rows, std::size_t rowBytes, std::size_t misalign = 0)
      : state_(state), memcpyNs_(MemcpyNanoseconds(rows, rowBytes, misalign)), start_(ThreadNanoseconds()) {
    state_.SetBytesProcessed(0);
    bytes_ = rows * rowBytes;
  }
  void Report() {
    const double ns = ThreadNanoseconds() - start_;
    const double perIteration = state_.iterations() > 0 ? ns / double(state_.iterations()) : 0.0;
    state_.counters["x_memcpy"] = memcpyNs_ > 0 ? perIteration / memcpyNs_ : 0.0;
    state_.counters["memcpy_ns"] = memcpyNs_;
    state_.SetBytesProcessed(std::int64_t(state_.iterations()) * std::int64_t(bytes_));
  }

 private:
  benchmark::State& state_;
  double memcpyNs_;
  double start_;
  std::size_t bytes_ = 0;
};

}  // namespace platform::testing
