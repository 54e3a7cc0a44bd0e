// Lookups in a large archive directory: a binary search per lookup, and the one-comparison
// path when the same entry is asked for again.
#include "framework/resources/ElfFormat.h"
#include "framework/resources/XElfFetcher.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

// An archive of count one-byte 'PCX ' resources with ids 0, 3, 6, ... in a temporary file.
class BigArchive {
 public:
  explicit BigArchive(LONG count) {
    std::string pattern = (std::filesystem::temp_directory_path() / "nebrix-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    folder_ = pattern;
    std::vector<XElfItem> items;
    items.reserve(size_t(count));
    for (LONG i = 0; i < count; ++i) items.push_back({'PCX ', i * 3, {BYTE(i)}});
    const auto bytes = BuildElfArchive(std::move(items), false);
    std::ofstream(folder_ / "big.elf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    fetcher_ = NewElfFetcher((folder_ / "big.elf").string());
  }
  ~BigArchive() {
    fetcher_->ReleaseReference();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  XElfFetcher* fetcher() const { return fetcher_; }

 private:
  std::filesystem::path folder_;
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
