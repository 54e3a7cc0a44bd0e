/*
 * Checks the registry that sits between callers and fetchers: which fetcher answers, what happens
 * when none does, and who owns what. Tests register memory fetchers and ask by type and id;
 * requests go from the newest fetcher to the oldest until one gives a usable answer. The alert
 * callback is replaced so that messages land in a vector and can be counted, because a failed
 * fetch reports one while a failed size or read query does not.
 */
#include "framework/resources/XResourceManager.h"

#include "framework/resources/XResource.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every test starts and ends with an empty fetcher list and records the alerts shown.
class ResourceManagerTest : public ::testing::Test {
 protected:
  ResourceManagerTest()
      : alert_([this](const XString& text) { alerts.push_back(text); }) {}
  ~ResourceManagerTest() override { UnregisterAllFetchers(); }

  // The registry takes over the new fetcher's reference. The returned pointer is for calls and
  // comparisons and is valid until the fetcher is unregistered.
  MemoryFetcher* Register(std::vector<std::pair<LONG, std::string>> items, XResType type = 'PCX ') {
    auto* f = new MemoryFetcher;
    for (auto& [id, text] : items) f->Add(type, id, std::vector<BYTE>(text.begin(), text.end()));
    RegisterFetcher(f);
    return f;
  }

  // The text is copied while the lock is still held, since the data may be purged once the last
  // lock goes.
  static std::string Text(XResType type, LONG id) {
    XResource res(type, id);
    XLocker lock(res);
    return std::string(reinterpret_cast<const char*>(res.GetData()), size_t(res.GetSize()));
  }

  // Must stay declared before alert_: the callback writes here, and members are destroyed in
  // reverse order.
  std::vector<XString> alerts;

 private:
  XScopedResourceAlert alert_;
};

TEST_F(ResourceManagerTest, MissingResourceShowsTheAlertThenThrows) {
  EXPECT_THROW(FetchResource('PCX ', 12), CResourceException);
  ASSERT_EQ(alerts.size(), 1u);
  // The type is printed as a number with its first character in the top byte: 'PCX ' is
  // 0x50435820, which is 1346590752.
  EXPECT_EQ(alerts[0], "Unable to find or load a resource!\nID: 12, Type: 1346590752");
  EXPECT_FALSE(ResourceExists('PCX ', 12));
  EXPECT_THROW(GetResourceSize('PCX ', 12), CResourceException);
  BYTE b[4];
  EXPECT_THROW(ReadResource('PCX ', 12, b), CResourceException);
  EXPECT_EQ(alerts.size(), 1u);  // size and read fail without a message

  EXPECT_THROW(XResource('TEX ', -7), CResourceException);
  EXPECT_EQ(alerts.back(), "Unable to find or load a resource!\nID: -7, Type: 1413830688");
}

TEST_F(ResourceManagerTest, NoAlertInstalledStillThrows) {
  // Replaces the fixture's callback with an empty one, so the exception must come without a
  // message.
  XScopedResourceAlert none{XResourceAlert()};
  EXPECT_THROW(FetchResource('PCX ', 1), CResourceException);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(ResourceManagerTest, NewestFetcherIsAskedFirst) {
  MemoryFetcher* module = Register({{1, "module"}, {2, "module only"}});
  MemoryFetcher* win = Register({{1, "win"}});
  EXPECT_EQ(GetFetcherAt(0), win);
  EXPECT_EQ(GetFetcherAt(1), module);
  EXPECT_EQ(GetFetcherAt(2), nullptr);
  EXPECT_EQ(GetFetcherAt(-1), nullptr);

  EXPECT_EQ(Text('PCX ', 1), "win");
  // Id 2 is absent from the newer fetcher, so the request falls through to the older one.
  EXPECT_EQ(Text('PCX ', 2), "module only");
  EXPECT_EQ(GetResourceSize('PCX ', 1), 3);
  std::string buf(3, '?');
  ReadResource('PCX ', 1, reinterpret_cast<BYTE*>(buf.data()));
  EXPECT_EQ(buf, "win");

  UnregisterFetcher(win);
  EXPECT_EQ(Text('PCX ', 1), "module");
  EXPECT_EQ(GetResourceSize('PCX ', 1), 6);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(ResourceManagerTest, FetcherThatGivesNoReferenceLetsOlderOnesAnswer) {
  Register({{5, "older"}});
  auto* hollow = new MemoryFetcher;
  // A hollow entry is one the fetcher claims to have but gives no reference and a negative size
  // for. Id 5 can fall through to the older fetcher; id 6 has nowhere else to go.
  hollow->AddHollow('PCX ', 5);
  hollow->AddHollow('PCX ', 6);
  RegisterFetcher(hollow);
  EXPECT_EQ(Text('PCX ', 5), "older");
  EXPECT_THROW(FetchResource('PCX ', 6), CResourceException);
  EXPECT_EQ(alerts.size(), 1u);
  // A negative size goes on to the next fetcher; none left: the exception.
  EXPECT_EQ(GetResourceSize('PCX ', 5), 5);
  EXPECT_THROW(GetResourceSize('PCX ', 6), CResourceException);
}

TEST_F(ResourceManagerTest, RegisteringTwiceMakesTwoEntriesAndUnregisterRemovesTheNewer) {
  MemoryFetcher* a = Register({{1, "a"}});
  MemoryFetcher* b = Register({{1, "b"}});
  // Each entry in the list owns one reference. Without this extra one, removing one entry would
  // destroy the fetcher that the other still points to.
  a->AddReference();  // the second entry's reference
  RegisterFetcher(a);
  EXPECT_EQ(GetFetcherCount(), 3);
  // The list, newest first, is a, b, a. The search starts at the front, so the entry before b
  // goes.
  UnregisterFetcher(a);
  ASSERT_EQ(GetFetcherCount(), 2);
  EXPECT_EQ(GetFetcherAt(0), b);
  EXPECT_EQ(GetFetcherAt(1), a);  // the older entry is still there, and a still alive
  EXPECT_EQ(Text('PCX ', 1), "b");

  // It lives on the stack, so releasing it here would be wrong; Unregister must first find the
  // fetcher in the list.
  MemoryFetcher stranger;  // not registered: left alone
  UnregisterFetcher(&stranger);
  EXPECT_EQ(GetFetcherCount(), 2);
}

TEST_F(ResourceManagerTest, PurgeAllFetcherCachesDropsUnusedReferencesOnly) {
  MemoryFetcher* f = Register({{1, "one"}, {2, "two"}});
  XResource held('PCX ', 1);
  // No handle takes this reference, so just the cache keeps it and the purge may drop it. The one
  // for id 1 is held by a handle and must remain the same object.
  FetchResource('PCX ', 2);
  EXPECT_EQ(f->CachedCount(), 2u);
  PurgeAllFetcherCaches();
  EXPECT_EQ(f->CachedCount(), 1u);
  EXPECT_EQ(f->GetRef('PCX ', 1), held.GetRef());
}

}  // namespace
