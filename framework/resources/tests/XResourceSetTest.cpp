/*
 * Tests resource sets, which pack many members of one type behind a directory and act as a fetcher
 * for them while registered. Encoded sets go into memory fetchers; a test then opens a set
 * directly or through an animation set handle, which registers the set, uses its members through
 * the sprite or sound services and takes it off the list again. Fake services record these calls,
 * so the tests can compare uses with releases. Sets opened through handles are also kept in a
 * shared cache, which the fixture empties after each test.
 */
#include "framework/resources/XResourceSet.h"

#include "framework/services/XSoundServices.h"
#include "framework/resources/XAnimSet.h"
#include "framework/formats/XGcdFormat.h"
#include "framework/resources/XGcdImageResource.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// Equal arguments give equal bytes, so a test can rebuild a member with the same call and compare
// its size and contents with what the set returns.
std::vector<BYTE> Gcd(LONG w, LONG h, BYTE value, bool big) {
  std::vector<BYTE> px(std::size_t(w * h), value);
  return EncodeGcd(px.data(), w, w, h, 0, 0, 1, big);
}

// A set of GCD pictures: member id -> width (each picture is width by 2 pixels of the value id % 200).
std::vector<BYTE> PictureSet(const std::vector<std::pair<LONG, LONG>>& members, bool big) {
  std::vector<XResourceSetMember> m;
  for (auto [id, w] : members) m.push_back({id, Gcd(w, 2, BYTE(id % 200), big)});
  return EncodeResourceSet(m, big);
}

// Records what sprite sets ask of the sprite cache; the "cache" holds the ids used so far.
class FakeSprites : public XSpriteSetServices {
 public:
  bool SpriteExists(LONG id) override { return cached.count(id) > 0; }
  void PreloadSprite(LONG) override {}
  void UseSprite(LONG id) override {
    // Thrown before the use is counted, so a failed use needs no release. The default 0 matches
    // none of the member ids in these tests.
    if (id == failOn) throw CResourceException();
    ++uses[id];
    if (cached.count(id)) return;  // a cached sprite is used as it is
    // A new sprite finds its picture through the image registry, in the set when registered.
    XImageResource* image = CreateImage(id);
    // The type of the reference tells where the picture was found: a set hands out its own kind, a
    // plain fetcher does not.
    usedFrom.push_back(dynamic_cast<XSetResourceRef*>(image->GetData()->GetRef()) != nullptr);
    image->ReleaseReference();
    cached.insert(id);
  }
  // The id stays in `cached`, so a later use finds the sprite without asking for its picture.
  void ReleaseSprite(LONG id) override { ++releases[id]; }

  std::set<LONG> cached;
  std::map<LONG, int> uses, releases;
  // Gets an entry only when a new sprite is made; a use of a cached sprite returns before this is
  // filled.
  std::vector<bool> usedFrom;  // per use: found in a set
  LONG failOn = 0;
};

class ResourceSetTest : public ::testing::Test {
 protected:
  // `archive` is registered after `older` and so stands first in the fetcher list. Both can answer
  // for picture 7, with widths that differ (5 in the set, 3 alone), so the width tells which one
  // did.
  ResourceSetTest() : alert_([this](const XString&) { ++alerts; }) {
    RegisterStandardImageTypes();
    SetImageColorRemap(false);
    older = new MemoryFetcher;
    older->Add('IMG ', 7, Gcd(3, 2, 99, false));  // a stand-alone picture with a member's id
    RegisterFetcher(older);
    archive = new MemoryFetcher;
    archive->Add('IMG#', 50, PictureSet({{7, 5}, {8, 6}, {9, 7}}, false));
    RegisterFetcher(archive);
    SetSpriteSetServices(&sprites);
  }
  ~ResourceSetTest() override {
    // The services pointer is cleared first because `sprites` dies with the fixture. The cached
    // sets go next, while the fetchers they came from are still registered.
    SetSpriteSetServices(nullptr);
    ReleaseCachedSets();
    UnregisterAllFetchers();
    SetImageColorRemap(true);
  }

  // Sets made with new are reference counted: the creator gives back its reference and does not
  // delete them.
  static void Drop(XResourceSet* set) { set->ReleaseReference(); }

  MemoryFetcher* older;
  MemoryFetcher* archive;
  FakeSprites sprites;
  // Declared before `alert_`, whose callback adds to it, so it exists for as long as the callback
  // can run.
  int alerts = 0;

 private:
  XScopedResourceAlert alert_;
};

TEST_F(ResourceSetTest, MembersAreFoundByTheirOwnTypeAndId) {
  auto* set = new XResourceSet('IMG#', 50);
  EXPECT_EQ(set->GetKind(), XResType('IMG#'));
  EXPECT_EQ(set->GetMemberType(), XResType('IMG '));
  ASSERT_EQ(set->GetMemberCount(), 3);
  // Find answers the place in the directory, counted from 0, or -1. Members go by the member type
  // 'IMG ', so the set's own type 'IMG#' finds nothing.
  EXPECT_EQ(set->Find('IMG ', 8), 1);
  EXPECT_EQ(set->Find('IMG#', 8), -1);
  EXPECT_EQ(set->Find('IMG ', 10), -1);
  LONG size = -1, offset = -1;
  EXPECT_EQ(set->GetEntry('IMG ', 9, &size, &offset), 2);
  EXPECT_EQ(size, LONG(Gcd(7, 2, 9, false).size()));
  // The directory takes 4 bytes for the count and 12 for each of three entries, 40 in all, so
  // member data can start at offset 40 at the earliest.
  EXPECT_GT(offset, 4 + 3 * 12 - 1);
  // An index outside 0..2 gives null or size 0, while the calls by type and id below throw for a
  // member that is not there.
  EXPECT_EQ(set->MemberData(-1), nullptr);
  EXPECT_EQ(set->MemberData(3), nullptr);
  EXPECT_EQ(set->MemberSize(-1), 0);
  EXPECT_EQ(set->MemberSize(3), 0);
  EXPECT_TRUE(set->Has('IMG ', 9));
  EXPECT_FALSE(set->Has('IMG ', 10));
  EXPECT_EQ(set->GetSize('IMG ', 9), size);
  std::vector<BYTE> member(static_cast<std::size_t>(size));
  set->Read('IMG ', 9, member.data());
  EXPECT_EQ(member, Gcd(7, 2, 9, false));
  EXPECT_THROW(set->GetSize('IMG ', 10), CResourceException);
  EXPECT_THROW(set->Read('IMG ', 10, member.data()), CResourceException);
  EXPECT_THROW(set->NewRef('IMG ', 10), CResourceException);
  // Unloaded, the set is no fetcher of anything until it loads again.
  EXPECT_GT(set->Unload(), 0);
  EXPECT_FALSE(set->Has('IMG ', 9));
  set->Load();
  EXPECT_TRUE(set->Has('IMG ', 9));
  Drop(set);
}

TEST_F(ResourceSetTest, BigEndianDirectoriesAreSwappedOncePerLoad) {
  auto* big = new MemoryFetcher;
  big->SetNeedsSwap(true);
  big->Add('IMG#', 60, PictureSet({{21, 4}, {22, 9}}, true));
  RegisterFetcher(big);
  auto* set = new XResourceSet('IMG#', 60);
  EXPECT_TRUE(set->NeedsSwap());
  // Two rounds with an unload between them catch a directory left unswapped or swapped twice: the
  // count 2 would then read as 0x02000000.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    ASSERT_EQ(set->GetMemberCount(), 2);
    EXPECT_EQ(set->MemberSize(1), LONG(Gcd(9, 2, 22, true).size()));
    // MemberData points into the set's own bytes, so the lock is held while they are compared.
    set->Lock();
    EXPECT_EQ(std::memcmp(set->MemberData(1), Gcd(9, 2, 22, true).data(), std::size_t(set->MemberSize(1))), 0);
    set->Unlock();
    // The member pictures read with the archive's byte order.
    set->Register();
    XImageResource* image = CreateImage(22);
    EXPECT_EQ(image->GetSize(), (SIZE{9, 2}));
    image->ReleaseReference();
    set->Unregister();
    // Its last member reference unloaded the set: the next round loads and swaps again.
    set->Unload();
    EXPECT_FALSE(set->HasData());
  }
  Drop(set);
}

TEST_F(ResourceSetTest, RegisteredSetsAnswerBeforeOlderFetchersAndMemberRefsPointIntoTheSet) {
  auto* set = new XResourceSet('IMG#', 50);
  set->Register();
  XImageResource* image = CreateImage(7);
  EXPECT_EQ(image->GetSize(), (SIZE{5, 2}));  // the member, not the stand-alone picture
  auto* ref = dynamic_cast<XSetResourceRef*>(image->GetData()->GetRef());
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->GetSet(), set);
  EXPECT_EQ(ref->GetPriority(), 9);
  EXPECT_EQ(set->GetMemberRefCount(), 1);
  image->ReleaseReference();
  set->Unregister();
  EXPECT_EQ(set->GetMemberRefCount(), 0);  // the purged cache dropped the member reference
  // With the set off the fetcher list the same id finds the stand-alone picture, 3 wide and not 5.
  image = CreateImage(7);
  EXPECT_EQ(image->GetSize(), (SIZE{3, 2}));
  image->ReleaseReference();
  Drop(set);
}

// The directory is a 4-byte count followed by 12-byte entries of id, size and offset. So 4 + 12 +
// 4 = 20 is the size field of the second member and 4 + 8 = 12 the offset field of the first. The
// offset of size - 3 lies inside the set but leaves only 3 bytes for the member.
TEST_F(ResourceSetTest, DirectoriesThatPassTheSetAreRefused) {
  auto bytes = PictureSet({{1, 4}, {2, 4}}, false);
  const std::size_t size = bytes.size();
  struct Case {
    const char* what;
    std::size_t at;
    LONG value;
  } cases[] = {
      {"negative count", 0, -1},
      {"count beyond the directory", 0, 1000},
      {"member size past the end", 4 + 12 + 4, LONG(size)},
      {"member offset past the end", 4 + 12 + 8, LONG(size) - 3},
      {"negative offset", 4 + 8, -4},
      {"negative size", 4 + 4, -1},
  };
  LONG id = 70;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes one field of a fresh copy, so the refusal can come from that field alone.
    auto bad = bytes;
    std::memcpy(&bad[c.at], &c.value, 4);
    archive->Add('IMG#', id, bad);
    EXPECT_THROW(new XResourceSet('IMG#', id), CResourceException);
    ++id;
  }
  // The six damaged sets above throw without an alert, so the count of 1 below belongs to this
  // call.
  EXPECT_THROW(new XResourceSet('IMG#', 999), CResourceException);
  EXPECT_EQ(alerts, 1);  // the missing set shows the resource message
}

TEST_F(ResourceSetTest, HandlesUseEachMemberOnceWhileTheSetIsTheNewestFetcher) {
  // A kind the handle does not support is told apart from a missing set, which throws
  // CResourceException.
  EXPECT_THROW(XAnimSetHandle('BMP#', 50), CNotSupportedException);
  {
    XAnimSetHandle handle('IMG#', 50);
    EXPECT_EQ(GetCachedSetCount(), 1);
    handle.LoadMembers(1);
    EXPECT_EQ(sprites.uses, (std::map<LONG, int>{{7, 1}, {8, 1}, {9, 1}}));
    EXPECT_EQ(sprites.usedFrom, (std::vector<bool>{true, true, true}));
    // One byte per member, kept by the handle and not by the set: a second handle on the same set
    // starts with its own.
    EXPECT_EQ(handle.GetFlags(), (std::vector<BYTE>{1, 1, 1}));
    // Off the fetcher list again, its data freed.
    EXPECT_EQ(handle.GetSet()->registrationCount, 0);
    EXPECT_EQ(GetFetcherAt(0), archive);
    EXPECT_FALSE(handle.GetSet()->HasData());
    // Again: the flags stop a second use, and with every member cached the set never
    // registers.
    XAnimSetHandle second('IMG#', 50);
    EXPECT_EQ(second.GetSet(), handle.GetSet());
    handle.LoadMembers(1);
    EXPECT_EQ(sprites.uses[7], 1);
    // Cleared so that an empty list afterwards proves that no new sprite was made.
    sprites.usedFrom.clear();
    second.LoadMembers(1);
    EXPECT_EQ(sprites.uses[7], 2);  // the second handle takes its own use of cached sprites
    EXPECT_TRUE(sprites.usedFrom.empty());
    EXPECT_TRUE(sprites.releases.empty());
  }
  // Each handle releases what it used.
  EXPECT_EQ(sprites.releases, (std::map<LONG, int>{{7, 2}, {8, 2}, {9, 2}}));
}

TEST_F(ResourceSetTest, FailedMemberLoadsReleaseWhatWasTakenAndUnloadTheSet) {
  XAnimSetHandle handle('IMG#', 50);
  // Members 7 and 8 are used before 9 throws. Both are released during the failure and their flags
  // cleared, so the handle's destructor does not release them again.
  sprites.failOn = 9;
  EXPECT_THROW(handle.LoadMembers(0), CResourceException);
  EXPECT_EQ(sprites.releases, (std::map<LONG, int>{{7, 1}, {8, 1}}));
  EXPECT_EQ(handle.GetFlags(), (std::vector<BYTE>{0, 0, 0}));
  EXPECT_EQ(handle.GetSet()->registrationCount, 0);
  EXPECT_EQ(GetFetcherAt(0), archive);
  EXPECT_FALSE(handle.GetSet()->HasData());
}

TEST_F(ResourceSetTest, TheSetCacheLetsUnregisteredSetsGoAtModuleClose) {
  {
    XAnimSetHandle handle('IMG#', 50);
    // Registered sets are skipped.
    handle.GetSet()->registrationCount = 1;
    ReleaseCachedSets();
    EXPECT_NE(FindCachedSet('IMG#', 50), nullptr);
    // Set back by hand, as the count was raised by hand, or the set would be skipped for good.
    handle.GetSet()->registrationCount = 0;
    // A set still held by a handle survives the close and goes with its last handle.
    ReleaseCachedSets();
    EXPECT_NE(FindCachedSet('IMG#', 50), nullptr);
    ReleaseCachedSets();  // the cache's reference is dropped only once
    EXPECT_NE(FindCachedSet('IMG#', 50), nullptr);
  }
  EXPECT_EQ(FindCachedSet('IMG#', 50), nullptr);
  { XAnimSetHandle handle('IMG#', 50); }
  // No handle is left here, but the cache still has its own reference. In the block above that
  // reference had already been dropped, so the set went with its handle.
  EXPECT_NE(FindCachedSet('IMG#', 50), nullptr);
  ReleaseCachedSets();
  EXPECT_EQ(GetCachedSetCount(), 0);
}

// Sound sets through the sound services.
class FakeSound : public XSoundServices {
 public:
  // Passes each call on to counters in the FakeSound, which must outlive it.
  struct Use : XSoundRefUse {
    Use(FakeSound* s, LONG id) : s(s), id(id) {}
    void Lock() override { ++s->locks[id]; }
    void Unlock() override {}
    // Once the id is in `refs`, UseSoundRef accepts it without looking for a resource, so the
    // sound can be used again after its set has left the fetcher list.
    void LowerUseCount() override { ++s->lowered[id]; s->refs.insert(id); }
    void RaiseUseCount() override { ++s->raised[id]; }
    FakeSound* s;
    LONG id;
  };
  void SetSoundChannelCount(int) override {}
  int SetSoundPoolSize(int n) override { return n; }
  void FreeSoundPool() override {}
  void FreeUnusedSoundRefs() override {}
  bool GetHalfSpeedLoops() override { return false; }
  void SetHalfSpeedLoops(bool) override {}
  bool HasSoundRef(LONG id) override { return refs.count(id) > 0; }
  bool IsSoundResourceType(DWORD type) override { return type == 'WAVE'; }
  void PlayPooledSound(LONG) override {}
  void PreloadSound(LONG) override {}
  int PlayPooled(XPooledChannel&, LONG, int) override { return 0; }
  void StopPooled(XPooledChannel&) override {}
  bool IsPooledPlaying(XPooledChannel&) override { return false; }
  void SetPooledVolume(XPooledChannel&) override {}
  std::unique_ptr<XSoundRefUse> UseSoundRef(LONG id) override {
    // A sound not yet known must be found through the fetchers, which for a set member works only
    // while the set is registered.
    if (!refs.count(id) && !ResourceExists('WAVE', id)) throw CResourceException();
    return std::make_unique<Use>(this, id);
  }
  std::set<LONG> refs;
  std::map<LONG, int> locks, lowered, raised;
};

TEST_F(ResourceSetTest, SoundSetsKeepTheirSoundsInUseUntilReleased) {
  FakeSound sound;
  SetSoundServices(&sound);
  archive->Add('WAV#', 80, EncodeResourceSet({{31, {1, 2, 3}}, {32, {4, 5}}}));
  {
    XAnimSetHandle handle('WAV#', 80);
    EXPECT_EQ(handle.GetSet()->GetMemberType(), XResType('WAVE'));
    handle.LoadMembers(1);
    EXPECT_EQ(sound.locks, (std::map<LONG, int>{{31, 1}, {32, 1}}));
    EXPECT_EQ(sound.lowered, (std::map<LONG, int>{{31, 1}, {32, 1}}));
    // Nothing is raised while the handle lives; its destructor does that, once for each member.
    EXPECT_TRUE(sound.raised.empty());
  }
  EXPECT_EQ(sound.raised, (std::map<LONG, int>{{31, 1}, {32, 1}}));
  // Taken away only after the handle's scope has ended, because the handle's release still calls
  // the services, and before `sound` itself is destroyed.
  SetSoundServices(nullptr);
}

}  // namespace
