#include "framework/core/XLockable.h"
#include "framework/core/XMemory.h"
#include "framework/core/XPurgeable.h"
#include "framework/core/XReferenceCounted.h"
#include "framework/core/XSmallObjectPool.h"
#include "framework/core/ZPointer.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Lock counts

class CountingLockable : public XLockable {
 public:
  int firstLocks = 0;
  int lastUnlocks = 0;

 protected:
  void OnFirstLock() override { ++firstLocks; }
  void OnLastUnlock() override { ++lastUnlocks; }
};

TEST(XLockable, HooksRunOnlyAtTheOuterLockAndUnlock) {
  CountingLockable l;
  EXPECT_FALSE(l.IsLocked());
  {
    XLocker outer(l);
    XLocker inner(&l);
    EXPECT_TRUE(l.IsLocked());
    EXPECT_EQ(l.GetLockCount(), 2);
    EXPECT_EQ(l.firstLocks, 1);
    EXPECT_EQ(l.lastUnlocks, 0);
  }
  EXPECT_EQ(l.firstLocks, 1);
  EXPECT_EQ(l.lastUnlocks, 1);
  EXPECT_FALSE(l.IsLocked());
}

// ---------------------------------------------------------------------------------------------
// Reference counts and shared blocks

struct Counted : XReferenceCounted {
  int* firsts;
  int* deaths;
  Counted(int* f, int* d) : firsts(f), deaths(d) {}
  ~Counted() override { ++*deaths; }
  void OnFirstReference() override { ++*firsts; }
};

TEST(XReferenceCounted, CreatorHoldsOneAndTheLastReleaseDeletes) {
  int firsts = 0, deaths = 0;
  Counted* c = new Counted(&firsts, &deaths);
  EXPECT_EQ(c->GetReferenceCount(), 1);
  c->AddReference();
  EXPECT_EQ(firsts, 0);  // the count rose from 1, not from 0
  c->ReleaseReference();
  EXPECT_EQ(deaths, 0);
  c->ReleaseReference();
  EXPECT_EQ(deaths, 1);
}

TEST(ZPointer, SharedBlockFreedOnceAtTheLastHandle) {
  const std::uint64_t before = GlobalAllocationCounter().GetTotal();
  {
    ZPointer a(64, true);
    const auto* bytes = static_cast<const unsigned char*>(a.GetData());
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0);
    ZPointer b(a);
    ZPointer c;
    c = b;
    EXPECT_EQ(a.GetRef(), c.GetRef());
    EXPECT_EQ(a.GetRef()->GetReferenceCount(), 3);
    EXPECT_EQ(c.GetData(), a.GetData());
    EXPECT_EQ(c.GetSize(), 64u);
    EXPECT_GT(GlobalAllocationCounter().GetTotal(), before);
  }
  // Three destructions freed the block and its reference exactly once (ASan would report a
  // second free), and the count is back where it was.
  EXPECT_EQ(GlobalAllocationCounter().GetTotal(), before);
}

// ---------------------------------------------------------------------------------------------
// The allocation counter, on private instances with a heap and free-memory figure of their own

struct FakeHeap {
  static inline int refusals = 0;       // calls to refuse before the heap gives again
  static inline size_t lastAsked = 0;
  static inline int calls = 0;
  static inline std::function<void()> during;  // runs inside the heap call
  static void* Alloc(size_t n) {
    ++calls;
    lastAsked = n;
    if (during) {
      auto f = std::move(during);
      during = nullptr;
      f();
    }
    if (refusals > 0) {
      --refusals;
      return nullptr;
    }
    return std::malloc(n);
  }
  static void Free(void* p) { std::free(p); }
  static void Reset() {
    refusals = 0;
    lastAsked = 0;
    calls = 0;
    during = nullptr;
  }
};

std::atomic<DWORD> gFakeFree{0x10000000};
DWORD FakeFree() { return gFakeFree.load(); }

// A cache entry that records its purge.
class Entry : public XPurgeable {
 public:
  Entry(SHORT priority, LONG size) : XPurgeable(true), size_(size) {
    Load();
    SetPriority(priority);
  }
  LONG PurgeableSize() const override { return size_; }
  void Purge() override {
    ++purges;
    XPurgeable::Purge();
  }
  void SetLastUse(DWORD t) { lastUse_ = t; }
  int purges = 0;

 private:
  LONG size_;
};

class PurgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeHeap::Reset();
    gFakeFree = 0x10000000;
    InstallPurgeHandler(0x40000);
  }
  void TearDown() override {
    RemovePurgeHandler();
    FakeHeap::Reset();
  }
};

using AllocationCounter = PurgeTest;

TEST_F(AllocationCounter, CeilingFixedByTheFirstAllocation) {
  const struct {
    DWORD free;
    DWORD ceiling;
  } cases[] = {{0xF00000, 0xA00000}, {0xEFFFFF, 0x500000}, {0, 0x500000}, {0xFFFFFFFF, 0xA00000}};
  for (const auto& c : cases) {
    gFakeFree = c.free;
    XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
    EXPECT_EQ(counter.GetCeiling(), 0u);
    counter.Release(counter.Allocate(8));
    EXPECT_EQ(counter.GetCeiling(), c.ceiling) << c.free;
    EXPECT_EQ(counter.GetFirstUseFreeMemory(), c.free);
    gFakeFree = c.free == 0 ? 0xFFFFFFFF : 0;  // later figures change nothing
    counter.Release(counter.Allocate(8));
    EXPECT_EQ(counter.GetCeiling(), c.ceiling);
  }
}

TEST_F(AllocationCounter, ZeroBytesGiveADistinctBlockAndCountNothing) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  void* a = counter.Allocate(0);
  void* b = counter.Allocate(0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(counter.GetTotal(), 0u);
  void* c = counter.Allocate(100);
  EXPECT_EQ(counter.GetTotal(), 100u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % 16, 0u);  // aligned for any type
  std::memset(c, 0xAB, 100);
  counter.Release(a);
  counter.Release(b);
  counter.Release(c);
  counter.Release(nullptr);
  EXPECT_EQ(counter.GetTotal(), 0u);
}

TEST_F(AllocationCounter, SizeNearTheTopOfTheRangeFailsInsteadOfWrapping) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  counter.Release(counter.Allocate(1));
  FakeHeap::calls = 0;
  for (size_t size : {std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max() - 3,
                      std::numeric_limits<size_t>::max() - XAllocationCounter::kHeaderSize + 1}) {
    EXPECT_THROW(counter.Allocate(size), CMemoryException);
  }
  EXPECT_EQ(FakeHeap::calls, 0);  // never asked the heap for a wrapped size
  EXPECT_EQ(counter.GetTotal(), 0u);
  // Sizes above 4 GB are counted whole.
  FakeHeap::refusals = 1;  // the heap cannot give 5 GB here; no handler frees anything
  EXPECT_THROW(counter.Allocate(std::uint64_t(5) << 30), CMemoryException);
  EXPECT_EQ(FakeHeap::lastAsked, (std::uint64_t(5) << 30) + XAllocationCounter::kHeaderSize);
}

TEST_F(AllocationCounter, OverTheCeilingPurgesTheExcessPlusAMegabyteAndTheReserve) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  void* big = counter.Allocate(0xA00000 + 0x1000);  // 4 KB over the 10 MB ceiling
  ASSERT_EQ(counter.GetCeiling(), 0xA00000u);
  // Candidates of 0x80000 bytes each: excess 0x1000 + 0x100000 + reserve 0x40000 = 0x141000
  // needs three of them.
  std::vector<std::unique_ptr<Entry>> entries;
  for (int i = 0; i < 5; ++i) entries.push_back(std::make_unique<Entry>(3, 0x80000));
  void* p = counter.Allocate(16);
  int purged = 0;
  for (auto& e : entries) purged += e->purges;
  EXPECT_EQ(purged, 3);
  EXPECT_EQ(GetPurgeListCount(), 2u);
  counter.Release(p);
  counter.Release(big);
  // Under the ceiling nothing is purged.
  counter.Release(counter.Allocate(16));
  purged = 0;
  for (auto& e : entries) purged += e->purges;
  EXPECT_EQ(purged, 3);
}

TEST_F(AllocationCounter, OverTheCeilingWithLittleFreeMemoryPurgesAllAndFails) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  void* big = counter.Allocate(0xA00001);
  Entry a(1, 100), b(7, 100);
  gFakeFree = 0x2FFFFF;
  EXPECT_THROW(counter.Allocate(16), CMemoryException);
  EXPECT_EQ(a.purges + b.purges, 2);
  EXPECT_EQ(counter.GetTotal(), 0xA00001u);  // nothing added
  gFakeFree = 0x300000;
  counter.Release(counter.Allocate(16));  // the re-entry count was restored
  counter.Release(big);
}

// The heap pool's hard ceiling: refused below what is handed out; past it cached data is purged
// first, and what still does not fit fails without being counted; 0 lifts it.
TEST_F(AllocationCounter, PoolCeilingPurgesThenRefusesWhatDoesNotFit) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  void* held = counter.Allocate(0x100000);
  EXPECT_FALSE(counter.SetPoolCeiling(0xFFFFF));
  EXPECT_EQ(counter.GetPoolCeiling(), 0u);
  ASSERT_TRUE(counter.SetPoolCeiling(0x180000));

  void* fits = counter.Allocate(0x80000);  // exactly up to the ceiling
  EXPECT_EQ(counter.GetTotal(), 0x180000u);
  counter.Release(fits);

  // A cached entry whose purge gives its bytes back makes room for the block.
  struct Cached : Entry {
    Cached(XAllocationCounter& c) : Entry(3, 0x60000), counter(c), bytes(c.Allocate(0x60000)) {}
    void Purge() override {
      counter.Release(bytes);
      bytes = nullptr;
      Entry::Purge();
    }
    ~Cached() override { counter.Release(bytes); }
    XAllocationCounter& counter;
    void* bytes;
  } cached(counter);
  void* after = counter.Allocate(0x50000);
  EXPECT_EQ(cached.purges, 1);
  EXPECT_EQ(counter.GetTotal(), 0x150000u);

  FakeHeap::calls = 0;
  EXPECT_THROW(counter.Allocate(0x40000), CMemoryException);
  EXPECT_EQ(FakeHeap::calls, 0);
  EXPECT_EQ(counter.GetTotal(), 0x150000u);

  // Other threads are never refused for it.
  void* elsewhere = nullptr;
  std::thread([&] { elsewhere = counter.Allocate(0x40000); }).join();
  EXPECT_NE(elsewhere, nullptr);
  counter.Release(elsewhere);

  ASSERT_TRUE(counter.SetPoolCeiling(0));
  counter.Release(counter.Allocate(0x40000));
  counter.Release(after);
  counter.Release(held);
}

TEST_F(AllocationCounter, RefusingHeapCallsThePurgingHandlerAndRetries) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  counter.Release(counter.Allocate(1));
  Entry e(2, 10);
  FakeHeap::refusals = 1;
  void* p = counter.Allocate(32);
  EXPECT_EQ(e.purges, 1);
  counter.Release(p);
  // Nothing left to purge and no previous handler: the memory exception.
  FakeHeap::refusals = 1;
  EXPECT_THROW(counter.Allocate(32), CMemoryException);
  EXPECT_EQ(counter.GetTotal(), 0u);
}

TEST_F(AllocationCounter, NestedCallOnTheUiThreadIsRefusedAndTheOuterOneSucceeds) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  counter.Release(counter.Allocate(1));
  bool nestedRefused = false;
  FakeHeap::during = [&] {
    try {
      counter.Allocate(8);
    } catch (const CMemoryException&) {
      nestedRefused = true;
    }
  };
  void* p = counter.Allocate(8);
  EXPECT_TRUE(nestedRefused);
  EXPECT_EQ(counter.GetTotal(), 8u);
  counter.Release(p);
  counter.Release(counter.Allocate(8));  // the count came back down
}

TEST_F(AllocationCounter, OtherThreadsAllocateWhileTheUiThreadIsInsideAnAllocation) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  counter.Release(counter.Allocate(1));  // this thread is the user-interface thread
  EXPECT_TRUE(counter.IsUiThread());
  void* fromOther = nullptr;
  bool otherFailed = false;
  FakeHeap::during = [&] {
    std::thread t([&] {
      try {
        EXPECT_FALSE(counter.IsUiThread());
        fromOther = counter.Allocate(24);
      } catch (const CMemoryException&) {
        otherFailed = true;
      }
    });
    t.join();
  };
  void* mine = counter.Allocate(40);
  EXPECT_FALSE(otherFailed);
  ASSERT_NE(fromOther, nullptr);
  EXPECT_EQ(counter.GetTotal(), 64u);
  counter.Release(fromOther);
  counter.Release(mine);
  EXPECT_EQ(counter.GetTotal(), 0u);
}

TEST_F(AllocationCounter, OtherThreadsNeverPurgeEvenOverTheCeiling) {
  XAllocationCounter counter(&FakeHeap::Alloc, &FakeHeap::Free, &FakeFree);
  void* big = counter.Allocate(0xA00001);
  Entry e(5, 0x200000);
  std::thread t([&] {
    for (int i = 0; i < 1000; ++i) counter.Release(counter.Allocate(16));
  });
  t.join();
  EXPECT_EQ(e.purges, 0);
  counter.Release(big);
}

TEST(GlobalAllocation, PlainNewIsCounted) {
  const std::uint64_t before = GlobalAllocationCounter().GetTotal();
  auto* p = new char[1000];
  EXPECT_EQ(GlobalAllocationCounter().GetTotal(), before + 1000);
  delete[] p;
  EXPECT_EQ(GlobalAllocationCounter().GetTotal(), before);
  EXPECT_NE(GlobalAllocationCounter().GetCeiling(), 0u);
  // Threads of the run time allocate freely.
  std::thread t([] { std::string s(5000, 'x'); EXPECT_EQ(s.size(), 5000u); });
  t.join();
}

// ---------------------------------------------------------------------------------------------
// The purge list

TEST_F(PurgeTest, PicksHighestPriorityThenLeastRecentlyUsed) {
  Entry newer(5, 10), older(5, 20), lower(4, 30);
  newer.SetLastUse(2000);
  older.SetLastUse(1000);
  EXPECT_EQ(PurgeOne(), 20);
  EXPECT_EQ(older.purges, 1);
  EXPECT_TRUE(older.IsUnloaded());
  EXPECT_FALSE(older.IsListed());
  EXPECT_EQ(PurgeOne(), 10);
  EXPECT_EQ(PurgeOne(), 30);
  EXPECT_EQ(PurgeOne(), 0);
}

TEST_F(PurgeTest, LastUseComparesAsSignedTimes) {
  Entry a(5, 1), b(5, 2);
  a.SetLastUse(0x7FFFFFF0);
  b.SetLastUse(0x80000010);  // negative as a signed time: older
  EXPECT_EQ(PurgeOne(), 2);
}

TEST_F(PurgeTest, LockedUnusedAndPriorityZeroAreNeverChosen) {
  Entry locked(9, 1), unused(9, 2), never(0, 3), sizeless(1, 0);
  locked.Lock();
  unused.LowerUseCount();
  // Loading lists whatever the priority; a priority of 0 given to an object already at 0
  // changes nothing, so it stays listed but never qualifies.
  EXPECT_EQ(GetPurgeListCount(), 4u);
  EXPECT_EQ(PurgeOne(), 1);            // size 0 counts as 1
  EXPECT_EQ(sizeless.purges, 1);
  EXPECT_EQ(PurgeOne(), 0);
  EXPECT_EQ(locked.purges + unused.purges + never.purges, 0);
  unused.RaiseUseCount();
  EXPECT_EQ(PurgeOne(), 2);
  locked.Unlock();
}

TEST_F(PurgeTest, PriorityAndLoadDecideListing) {
  Entry e(3, 1);
  EXPECT_TRUE(e.IsListed());
  e.SetPriority(0);
  EXPECT_FALSE(e.IsListed());
  EXPECT_EQ(GetPurgeListCount(), 0u);
  e.SetPriority(3);
  EXPECT_TRUE(e.IsListed());
  e.Purge();
  EXPECT_FALSE(e.IsListed());
  e.SetPriority(2);  // purged data are not listed by a priority
  EXPECT_FALSE(e.IsListed());
  e.Lock();  // the first lock loads, and loading lists
  EXPECT_TRUE(e.IsListed());
  EXPECT_FALSE(e.IsUnloaded());
  e.Unlock();
}

TEST_F(PurgeTest, PurgeMemoryStopsAtTheTargetPlusReserve) {
  std::vector<std::unique_ptr<Entry>> entries;
  for (int i = 0; i < 10; ++i) entries.push_back(std::make_unique<Entry>(1, 0x10000));
  // 0x20000 + reserve 0x40000 = six entries of 0x10000.
  EXPECT_EQ(PurgeMemory(0x20000), 0x60000u);
  EXPECT_EQ(GetPurgeListCount(), 4u);
  PurgeAll();
  EXPECT_EQ(GetPurgeListCount(), 0u);
}

// An entry whose purge asks for a purge again: the inner request does nothing.
class ReentrantEntry : public Entry {
 public:
  using Entry::Entry;
  void Purge() override {
    inner = PurgeMemory(1);
    Entry::Purge();
  }
  std::uint64_t inner = 99;
};

TEST_F(PurgeTest, PurgeAskedForDuringAPurgeDoesNothing) {
  ReentrantEntry a(2, 5);
  Entry b(1, 5);
  EXPECT_EQ(PurgeMemory(1), 5u + 5u);
  EXPECT_EQ(a.inner, 0u);
  EXPECT_FALSE(IsPurging());
}

TEST_F(PurgeTest, EnsureMemoryForPurgesOnlyWhenShort) {
  Entry a(1, 0x40000), b(1, 0x40000), c(1, 0x40000);
  SetAvailableMemorySource([] { return DWORD(0x100000); });
  EXPECT_EQ(EnsureMemoryFor(0xFFFF), -1);
  EXPECT_EQ(EnsureMemoryFor(0xC0000), -1);  // 0xC0000 + 0x40000 fits in 0x100000
  // need 0x100001; purge to need + reserve 0x40000 - free = 0x40001: two entries.
  EXPECT_EQ(EnsureMemoryFor(0xC0001), 0x100000 + 0x80000);
  EXPECT_EQ(a.purges + b.purges + c.purges, 2);
  SetAvailableMemorySource(nullptr);
}

TEST_F(PurgeTest, RemovedListIsGoneForListedObjects) {
  auto e = std::make_unique<Entry>(1, 1);
  RemovePurgeHandler();
  EXPECT_EQ(GetXNewHandler(), nullptr);
  EXPECT_EQ(PurgeOne(), 0);
  e.reset();  // finds no list and touches nothing
  InstallPurgeHandler(0x40000);
  Entry f(1, 1);
  EXPECT_EQ(GetPurgeListCount(), 1u);
}

// ---------------------------------------------------------------------------------------------
// The small-object pool

TEST(XSmallObjectPool, HundredAndOneItemsUseThreeBlocksAndFreeingKeepsThemAll) {
  constexpr size_t kSize = 12;
  ASSERT_EQ(XSmallObjectPool::BlockCount(kSize), 0) << "another test used this size";
  std::vector<void*> items;
  items.push_back(XSmallObjectPool::Alloc(kSize));
  EXPECT_EQ(XSmallObjectPool::BlockCount(kSize), 2);  // the first block gives one item
  for (int i = 1; i < 101; ++i) items.push_back(XSmallObjectPool::Alloc(kSize));
  EXPECT_EQ(XSmallObjectPool::BlockCount(kSize), 3);
  EXPECT_EQ(XSmallObjectPool::CurrentBlockId(kSize), 2);
  for (size_t i = 0; i < items.size(); ++i) {
    std::memset(items[i], int(i), kSize);  // every item is usable and distinct
  }
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(*static_cast<unsigned char*>(items[i]), static_cast<unsigned char>(i));
  }
  for (void* p : items) XSmallObjectPool::Free(p, kSize);
  EXPECT_EQ(XSmallObjectPool::BlockCount(kSize), 3);
  EXPECT_EQ(XSmallObjectPool::EmptyBlockCount(kSize), 3);
  EXPECT_EQ(XSmallObjectPool::CurrentBlockId(kSize), 1);
}

TEST(XSmallObjectPool, AThirdEmptyBlockThatIsNotCurrentIsFreed) {
  constexpr size_t kSize = 20;
  ASSERT_EQ(XSmallObjectPool::BlockCount(kSize), 0);
  std::vector<void*> items;
  for (int i = 0; i < 301; ++i) items.push_back(XSmallObjectPool::Alloc(kSize));
  // Blocks 0 (1 item), 1, 2, 3 (100 each) and the current block 4.
  EXPECT_EQ(XSmallObjectPool::BlockCount(kSize), 5);
  // Free from the end: block 3 becomes current, block 4 is the second empty block.
  for (int i = 300; i >= 201; --i) XSmallObjectPool::Free(items[i], kSize);
  EXPECT_EQ(XSmallObjectPool::CurrentBlockId(kSize), 3);
  EXPECT_EQ(XSmallObjectPool::EmptyBlockCount(kSize), 2);
  // Emptying block 0 makes three empty blocks; it is not current, so it goes.
  XSmallObjectPool::Free(items[0], kSize);
  EXPECT_EQ(XSmallObjectPool::BlockCount(kSize), 4);
  EXPECT_EQ(XSmallObjectPool::EmptyBlockCount(kSize), 2);
  for (int i = 1; i <= 200; ++i) XSmallObjectPool::Free(items[i], kSize);
  EXPECT_LE(XSmallObjectPool::EmptyBlockCount(kSize), 3);
  // Items come back for reuse.
  void* again = XSmallObjectPool::Alloc(kSize);
  XSmallObjectPool::Free(again, kSize);
}

TEST(XSmallObjectPool, LargeSizesGoToTheGlobalOperatorAndUnknownPoolsIgnoreFrees) {
  const std::uint64_t before = GlobalAllocationCounter().GetTotal();
  void* p = XSmallObjectPool::Alloc(31);
  EXPECT_EQ(GlobalAllocationCounter().GetTotal(), before + 31);
  EXPECT_EQ(XSmallObjectPool::BlockCount(31), 0);
  XSmallObjectPool::Free(p, 31);
  EXPECT_EQ(GlobalAllocationCounter().GetTotal(), before);
  XSmallObjectPool::Free(nullptr, 8);
  int dummy = 0;
  ASSERT_EQ(XSmallObjectPool::BlockCount(29), 0);
  XSmallObjectPool::Free(&dummy, 29);  // no pool of 29 bytes: nothing happens
  EXPECT_EQ(dummy, 0);
}

TEST(XSmallObjectPool, ShutdownFreesIdlePoolsAndTheRestWithTheirLastItem) {
  constexpr size_t kIdle = 5, kLive = 6;
  XSmallObjectPool::Free(XSmallObjectPool::Alloc(kIdle), kIdle);
  void* live = XSmallObjectPool::Alloc(kLive);
  XSmallObjectPool::Shutdown();
  EXPECT_EQ(XSmallObjectPool::BlockCount(kIdle), 0);
  EXPECT_GT(XSmallObjectPool::BlockCount(kLive), 0);
  XSmallObjectPool::Free(live, kLive);
  EXPECT_EQ(XSmallObjectPool::BlockCount(kLive), 0);
  XSmallObjectPool::ResetShutdownForTests();
}

}  // namespace

namespace {

// A cache entry nobody holds: its purge deletes it.
class SelfDeletingEntry : public Entry {
 public:
  SelfDeletingEntry(SHORT priority, LONG size, int* deleted)
      : Entry(priority, size), deleted_(deleted) {}
  ~SelfDeletingEntry() override { ++*deleted_; }
  void Purge() override {
    Entry::Purge();
    delete this;
  }

 private:
  int* deleted_;
};

TEST_F(PurgeTest, APurgeMayDeleteTheObjectItPurges) {
  int deleted = 0;
  new SelfDeletingEntry(5, 10, &deleted);
  Entry kept(2, 20);
  EXPECT_EQ(GetPurgeListCount(), 2u);
  EXPECT_EQ(PurgeOne(), 10);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(GetPurgeListCount(), 1u);
  EXPECT_EQ(PurgeOne(), 20);
  EXPECT_EQ(kept.purges, 1);
}

}  // namespace
