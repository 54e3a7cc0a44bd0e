// Lookups in a large archive directory: a binary search per lookup, and the one-comparison
// path when the same entry is asked for again.
#include "framework/formats/ElfFormat.h"
#include "framework/resources/XElfFetcher.h"
#include "platform/testing/TestMachine.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// An archive of count one-byte 'PCX ' resources with ids 0, 3, 6, ... on a temporary machine.
class BigArchive {
 public:
  explicit BigArchive(LONG count) {
    std::vector<XElfItem> items;
    items.reserve(size_t(count));
    for (LONG i = 0; i < count; ++i) items.push_back({'PCX ', i * 3, {BYTE(i)}});
    const auto bytes = BuildElfArchive(std::move(items), false);
    machine_.WriteHostFile("C:\\BENCH\\BIG.ELF",
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    fetcher_ = NewElfFetcher("C:\\BENCH\\BIG.ELF");
  }
  ~BigArchive() { fetcher_->ReleaseReference(); }
  XElfFetcher* fetcher() const { return fetcher_; }

 private:
  platform::ScopedTestMachine machine_;
  XElfFetcher* fetcher_ = nullptr;
};

void BM_ElfLookupSpread(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  BigArchive archive(count);
  LONG i = 0;
  for (auto _ : state) {
    i = (i + 7919) % count;  // a different entry every time: a full binary search
    benchmark::DoNotOptimize(archive.fetcher()->Has('PCX ', i * 3));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ElfLookupSpread)->Arg(1000)->Arg(100000);

void BM_ElfLookupMiss(benchmark::State& state) {
  const LONG count = static_cast<LONG>(state.range(0));
  BigArchive archive(count);
  LONG i = 0;
  for (auto _ : state) {
    i = (i + 7919) % count;
    benchmark::DoNotOptimize(archive.fetcher()->Has('PCX ', i * 3 + 1));  // between two ids
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ElfLookupMiss)->Arg(100000);

void BM_ElfLookupRepeated(benchmark::State& state) {
  BigArchive archive(100000);
  for (auto _ : state) benchmark::DoNotOptimize(archive.fetcher()->Has('PCX ', 3000));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ElfLookupRepeated);

}  // namespace
