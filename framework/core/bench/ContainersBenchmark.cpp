// Node churn through the small-object pool and the sorted list's insertion, lookup and index
// access, the containers' hot paths.
#include "framework/core/XPtrList.h"
#include "framework/core/XRandom.h"
#include "framework/core/XSmallObjectPool.h"
#include "framework/core/XSortedList.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class IntList : public XSortedList<LONG> {
 public:
  // The second comparison yields 1 or 0, which completes the three-way answer.
  int Compare(const LONG* a, const LONG* b) const override { return *a < *b ? -1 : *a > *b; }
};

// Requests of 24 bytes are within the pool's limit of 30. At 100 items to a block, the two runs
// need 1 and 100 full blocks, because all items are taken before the first is freed.
void BM_PoolAllocFree(benchmark::State& state) {
  std::vector<void*> items(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (auto& p : items) p = XSmallObjectPool::Alloc(24);
    for (auto* p : items) XSmallObjectPool::Free(p, 24);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoolAllocFree)->Arg(100)->Arg(10000);

void BM_PtrListAppendAndDrain(benchmark::State& state) {
  int x = 0;
  for (auto _ : state) {
    // Made inside the loop, so its construction and destruction are timed too.
    XPtrList list;
    for (int i = 0; i < state.range(0); ++i) list.AddTail(&x);
    while (!list.IsEmpty()) list.RemoveTail();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PtrListAppendAndDrain)->Arg(1000);

void BM_SortedListInsertFindGetAt(benchmark::State& state) {
  SeedRandom(1);
  const LONG n = static_cast<LONG>(state.range(0));
  for (auto _ : state) {
    IntList l;
    // Draws can repeat, so the list can hold equal keys and some of the lookups below can miss.
    for (LONG i = 0; i < n; ++i) l.Insert(RandomBelow(n));
    LONG hits = 0;
    for (LONG i = 0; i < n; ++i) hits += l.Find(i) != nullptr;
    for (LONG i = 0; i < n; ++i) benchmark::DoNotOptimize(l.GetAt(i));
    // Using the results keeps the compiler from dropping the lookups as dead code.
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortedListInsertFindGetAt)->Arg(1000)->Arg(20000);

}  // namespace
