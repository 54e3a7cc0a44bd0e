/*
 * Drives resource handles, their shared references and locks against a fetcher that serves bytes
 * from memory and counts its reads. A handle finds or makes a reference in the fetcher's cache;
 * the first lock reads the data, and the going of the last handle purges them while the cache
 * still holds the reference. The fixture registers its fetcher before each test and clears the
 * fetcher list after it, so no cached reference passes from one test to the next. The last tests
 * cover memory blocks and the registry that picks a creator by type and fetcher.
 */
#include "framework/resources/XResourceRef.h"

#include "framework/core/XPurgeable.h"

#include "framework/resources/XMemBlock.h"
#include "framework/resources/XResource.h"
#include "framework/resources/XResourceCreatorRegistry.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class ResourceRefTest : public ::testing::Test {
 protected:
  ResourceRefTest() {
    fetcher = new MemoryFetcher;
    fetcher->Add('PCX ', 1, {'a', 'b', 'c'});
    fetcher->Add('PCX ', 2, {'x'});
    fetcher->Add('BIN ', 3, {});
    RegisterFetcher(fetcher);
  }
  ~ResourceRefTest() override { UnregisterAllFetchers(); }

  MemoryFetcher* fetcher;
  XScopedResourceAlert quiet_{XResourceAlert()};
};

TEST_F(ResourceRefTest, HandleWithoutLockNeverReadsTheData) {
  {
    XResource res('PCX ', 1);
    EXPECT_EQ(res.GetSize(), 3);
    EXPECT_FALSE(res.IsLoaded());
  }
  EXPECT_EQ(fetcher->reads, 0);
}

TEST_F(ResourceRefTest, FirstLockLoadsAndLastReleasePurges) {
  XResourceRef* ref = nullptr;
  {
    XResource res('PCX ', 1);
    ref = res.GetRef();
    // One count belongs to the fetcher's cache and one to the handle.
    EXPECT_EQ(ref->GetRefCount(), 2);
    {
      XLocker outer(res);
      XLocker inner(res);  // nested locks read once
      ASSERT_TRUE(res.IsLoaded());
      EXPECT_EQ(std::memcmp(res.GetData(), "abc", 3), 0);
    }
    EXPECT_TRUE(res.IsLoaded());  // unlocked: the data stay while the handle lives
  }
  EXPECT_EQ(fetcher->reads, 1);
  // Back to the cache alone: the data are gone at once, the reference stays cached.
  EXPECT_EQ(ref->GetRefCount(), 1);
  EXPECT_FALSE(ref->IsLoaded());
  // The same address shows that the cached entry was reused and not made anew.
  EXPECT_EQ(fetcher->GetRef('PCX ', 1), ref);

  // And it loads again at the next lock.
  XResource again(ref);
  XLocker lock(again);
  EXPECT_EQ(std::memcmp(again.GetData(), "abc", 3), 0);
  // The purge threw the first bytes away, so this lock had to read a second time.
  EXPECT_EQ(fetcher->reads, 2);
}

TEST_F(ResourceRefTest, TwoHandlesKeepTheDataUntilTheSecondGoes) {
  XResourceRef* ref;
  {
    XResource second('PCX ', 1);
    ref = second.GetRef();
    {
      XResource first('PCX ', 1);
      ASSERT_EQ(first.GetRef(), ref);
      // Three counts: the cache's, that of `second` and that of `first`.
      EXPECT_EQ(ref->GetRefCount(), 3);
      // Locals go in reverse order, so the lock is given back before `first` drops its count. The
      // count then falls from 3 to 2, which is not yet the cache alone, and the data stay.
      XLocker lock(first);
    }
    EXPECT_TRUE(second.IsLoaded());
  }
  EXPECT_FALSE(ref->IsLoaded());
  EXPECT_EQ(fetcher->reads, 1);
}

TEST_F(ResourceRefTest, PriorityZeroKeepsTheDataUntilTheFetcherDropsTheReference) {
  XResourceRef* ref;
  {
    XResource res('PCX ', 2);
    XLocker lock(res);
    ref = res.GetRef();
    // With priority 0 the last handle's going does not purge: the count falls to 1, yet the bytes
    // stay loaded.
    ref->SetPriority(0);
  }
  EXPECT_TRUE(ref->IsLoaded());
  EXPECT_EQ(fetcher->CachedCount(), 1u);
  // `ref` dangles after this call, so only the cache's count is checked below.
  fetcher->PurgeCache();  // the cache's count was the last: the reference is deleted
  EXPECT_EQ(fetcher->CachedCount(), 0u);
}

TEST_F(ResourceRefTest, FailedLoadLeavesNoDataAndRetries) {
  XResource res('PCX ', 1);
  fetcher->FailReads(true);
  // Caught by hand because the cause inside the exception is checked too.
  try {
    res.Lock();
    FAIL() << "the load should have thrown";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::hardIO);
  }
  // The failed lock must not count as one, or the handle would pass for locked with no data behind
  // it.
  EXPECT_FALSE(res.IsLocked());
  EXPECT_FALSE(res.IsLoaded());
  fetcher->FailReads(false);
  XLocker lock(res);
  EXPECT_TRUE(res.IsLoaded());
  EXPECT_EQ(res.GetData()[2], 'c');
}

TEST_F(ResourceRefTest, HandleDeletedWhileLockedGivesBackItsLocks) {
  XResourceRef* ref;
  {
    XResource res('PCX ', 1);
    ref = res.GetRef();
    res.Lock();
    // Neither lock has an Unlock: the handle's destructor must give back both, or the reference
    // would stay locked and keep its data.
    res.Lock();
  }
  EXPECT_FALSE(ref->IsLocked());
  EXPECT_FALSE(ref->IsLoaded());
}

TEST_F(ResourceRefTest, PurgedReferenceIsDroppedWhenTheNextOneIsCached) {
  XResourceRef* first;
  {
    XResource res('PCX ', 1);
    XLocker lock(res);
    first = res.GetRef();
  }
  ASSERT_EQ(fetcher->CachedCount(), 1u);
  XResource other('PCX ', 2);  // caching its reference drops the purged one
  // Still 1: the entry for id 2 came in as the purged one for id 1 went out.
  EXPECT_EQ(fetcher->CachedCount(), 1u);
  EXPECT_EQ(fetcher->newRefs, 2);
  XResource back('PCX ', 1);  // a new reference
  EXPECT_EQ(fetcher->newRefs, 3);
  (void)first;
}

TEST_F(ResourceRefTest, UsedReferenceSurvivesPurgeCacheAndItsFetcher) {
  XResource res('PCX ', 1);
  // No handle takes this reference, so the cache holds its only count and PurgeCache can drop it.
  // Id 1 has a handle and stays, which leaves one entry.
  FetchResource('PCX ', 2);
  fetcher->PurgeCache();
  EXPECT_EQ(fetcher->CachedCount(), 1u);
  {
    XLocker lock(res);
    EXPECT_EQ(res.GetData()[0], 'a');
  }
  UnregisterFetcher(fetcher);  // the handle outlives the fetcher
  // The size is still answered with the fetcher gone; only the bytes would need it.
  EXPECT_EQ(res.GetSize(), 3);
  // Its data went back with the fetcher's count; a reload cannot reach the fetcher any more.
  EXPECT_THROW(res.Lock(), CFileException);
}

TEST_F(ResourceRefTest, MemoryPressureNeverPurgesAReferenceInUse) {
  // The handle stays alive through the purge, and its use is what protects the data. The read
  // count of 1 shows that they were not purged and read again.
  XResource res('PCX ', 1);
  { XLocker lock(res); }
  PurgeAll();  // everything on the purge list that may go
  EXPECT_TRUE(res.IsLoaded());
  EXPECT_EQ(fetcher->reads, 1);
}

TEST_F(ResourceRefTest, ForgetDropsOneEntryAndItsCount) {
  XResource held('PCX ', 1);
  XResourceRef* one = held.GetRef();
  FetchResource('PCX ', 2);
  fetcher->Forget(one);
  EXPECT_EQ(fetcher->CachedCount(), 1u);
  EXPECT_EQ(one->GetRefCount(), 1);  // the handle's use alone
  // The handle keeps the old reference alive, so a new one cannot land at the same address and the
  // comparison is sound.
  EXPECT_NE(FetchResource('PCX ', 1), one);  // a new reference for the next fetch
}

TEST(MemBlockTest, ResizeKeepsClearsAndFrees) {
  XMemBlock block(4, true);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(block.GetData()[i], 0);
  std::memcpy(block.GetData(), "wxyz", 4);
  BYTE* before = block.GetData();
  block.Resize(4, true);
  EXPECT_EQ(block.GetData(), before);  // same size: nothing changes
  block.Resize(8, true);
  // Growing from 4 to 8 bytes keeps the first four and clears the four new ones.
  EXPECT_EQ(std::memcmp(block.GetData(), "wxyz\0\0\0\0", 8), 0);
  block.Resize(2, false);
  EXPECT_EQ(block.GetSize(), 2);
  EXPECT_EQ(std::memcmp(block.GetData(), "wx", 2), 0);
  block.Resize(0, false);
  EXPECT_EQ(block.GetData(), nullptr);
  EXPECT_EQ(block.GetSize(), 0);

  XMemBlock empty(0, true);
  EXPECT_EQ(empty.GetData(), nullptr);
  // A negative size counts as 0 and gives an empty block.
  XMemBlock negative(-5, true);
  EXPECT_EQ(negative.GetSize(), 0);
}

TEST(MemBlockTest, HandlesShareOneBlock) {
  auto a = std::make_unique<XMemHandle>(3, true);
  XMemHandle b(*a);
  EXPECT_EQ(a->GetBlock(), b.GetBlock());
  // Copying a handle shares the block and raises its count to 2; no bytes are copied.
  EXPECT_EQ(b.GetBlock()->refCount, 2u);
  a.reset();
  EXPECT_EQ(b.GetBlock()->refCount, 1u);
  EXPECT_EQ(b.GetSize(), 3);
  EXPECT_TRUE(b.IsUnlocked());
}

struct Made {
  XResType type;
  LONG id;
};

Made* MakeMade(XResType type, LONG id) { return new Made{type, id}; }

TEST_F(ResourceRefTest, CreatorRegistryTakesTheNewestFetcherThenTheFirstType) {
  XResourceCreatorRegistry<Made> images;
  EXPECT_EQ(images.Create(1), nullptr);  // nothing registered
  images.Register('PCX ', MakeMade);
  images.Register('IMG ', MakeMade);
  // A null creator leaves its type unknown to the registry, as the HasType check below shows.
  images.Register('BAD ', nullptr);
  EXPECT_TRUE(images.HasType('IMG '));
  EXPECT_FALSE(images.HasType('BAD '));

  auto* newer = new MemoryFetcher;
  newer->Add('IMG ', 1, {1});  // 'PCX ' 1 is only in the older fetcher
  newer->Add('IMG ', 7, {1});
  newer->Add('PCX ', 7, {1});
  RegisterFetcher(newer);

  // Fetchers are searched before types: the newer one has 'IMG ' 1, so 'PCX ' 1 in the older one
  // is not reached although 'PCX ' was registered first. Id 7 exists in the newer fetcher under
  // both types, and there the order of registration decides for 'PCX '.
  std::unique_ptr<Made> m(images.Create(1));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, XResType('IMG '));
  m.reset(images.Create(7));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type, XResType('PCX '));
  EXPECT_EQ(images.Create(99), nullptr);
}

}  // namespace
