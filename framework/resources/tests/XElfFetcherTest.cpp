/*
 * Checks the archive fetcher from opening to loading: archives are built in memory, written to a
 * test folder, opened by path and read back directly or through the registry and resource handles.
 * Failures to open are compared by their CFileException cause. A registered fetcher is dropped by
 * the fixture, while an unregistered one sits in a holder that gives its reference back, so a test
 * has to pick one owner. Some tests take a drive away between making a handle and locking it, and
 * the last two read archives made by the build and check which registered fetcher answers first.
 */
#include "framework/resources/XElfFetcher.h"

#include "framework/services/tests/ShellDouble.h"

#include "framework/resources/XFileResourceFetcher.h"
#include "framework/resources/XResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/TestFolder.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Covers negative ids, an id above 16 bits (100000), an entry without data and two ids under one
// type. Tests below rely on the details: 'PCX ' 12 holds the bytes 1 to 5, 'TEX ' 7 holds two
// bytes, and there are five entries.
std::vector<XElfItem> Items() {
  return {
      {'PCX ', 12, {1, 2, 3, 4, 5}},
      {'TEX ', 7, {'h', 'i'}},
      {'ANIM', -3, {}},
      {'PCX ', -5, {9}},
      {'IMG ', 100000, {0xFF, 0x00, 0x7F}},
  };
}

std::string AsString(const std::vector<BYTE>& b) { return std::string(b.begin(), b.end()); }

// Owns a fetcher that was not registered.
struct FetcherHolder {
  XElfFetcher* f;
  explicit FetcherHolder(XElfFetcher* fetcher) : f(fetcher) {}
  // Gives back exactly one reference, so a holder must not wrap a fetcher that was handed to
  // RegisterFetcher, nor be copied, which would release the same reference twice.
  ~FetcherHolder() { f->ReleaseReference(); }
  XElfFetcher* operator->() const { return f; }
};

// Read gets no buffer length, so the vector is first sized from GetSize. An entry without data
// gives an empty vector.
std::vector<BYTE> ElfBytes(XElfFetcher* f, XResType type, LONG id) {
  std::vector<BYTE> out(size_t(f->GetSize(type, id)));
  f->Read(type, id, out.data());
  return out;
}

// An archive that opens is released at once and reported as none. Exceptions of other types pass
// through and fail the test.
int OpenCause(const std::string& path) {
  try {
    NewElfFetcher(path)->ReleaseReference();
  } catch (const CFileException& e) {
    return e.m_cause;
  }
  return CFileException::none;
}

class ElfFetcherTest : public ::testing::Test {
 protected:
  // This body runs before the members are destroyed, so registered archives are dropped while dir
  // still exists.
  ~ElfFetcherTest() override { UnregisterAllFetchers(); }

  std::string WriteArchive(const std::string& name, const std::vector<XElfItem>& items, bool big) {
    dir.Write(name, AsString(BuildElfArchive(items, big)));
    return dir.File(name);
  }

  TestFolder dir;
  XScopedResourceAlert quiet{XResourceAlert()};
};

TEST_F(ElfFetcherTest, BothByteOrdersGiveTheSameResources) {
  FetcherHolder little(NewElfFetcher(WriteArchive("le.elf", Items(), false)));
  FetcherHolder big(NewElfFetcher(WriteArchive("be.elf", Items(), true)));
  EXPECT_EQ(little->GetKind(), XResType('Elf '));
  EXPECT_FALSE(little->NeedsSwap());
  EXPECT_TRUE(big->NeedsSwap());
  ASSERT_EQ(big->GetEntryCount(), 5u);
  for (const XElfItem& it : Items()) {
    SCOPED_TRACE(ResTypeToText(it.type) + std::to_string(it.id));
    ASSERT_TRUE(little->Has(it.type, it.id));
    ASSERT_TRUE(big->Has(it.type, it.id));
    // The stored bytes must come back unchanged from both archives. Byte order matters to the
    // directory numbers; whoever interprets the data has to ask NeedsSwap.
    EXPECT_EQ(ElfBytes(little.f, it.type, it.id), it.data);
    EXPECT_EQ(ElfBytes(big.f, it.type, it.id), it.data);
  }
  EXPECT_FALSE(big->Has('PCX ', 13));
  EXPECT_FALSE(big->Has('XCP ', 12));  // the type in text order, not reversed
  EXPECT_THROW(big->GetSize('PCX ', 13), CResourceException);
  EXPECT_THROW(big->NewRef('PCX ', 13), CResourceException);

  // Through a reference, with the archive's byte order.
  XElfResourceRef* ref = static_cast<XElfResourceRef*>(big->GetRef('PCX ', 12));
  // The big-endian archive is not registered, so a lookup by type and id would not find it; the
  // handle is built from the reference instead.
  XResource res(ref);
  XLocker lock(res);
  EXPECT_TRUE(res.NeedsSwap());
  EXPECT_EQ(std::memcmp(res.GetData(), "\1\2\3\4\5", 5), 0);
}

TEST_F(ElfFetcherTest, MagicReadEitherWayAndAnythingElseRefused) {
  auto bytes = BuildElfArchive(Items(), false);
  // Just the first four bytes change. The directory behind them stays little-endian, and its
  // entries must still be found, so the spelling of the magic does not decide the byte order.
  std::memcpy(bytes.data(), " FLE", 4);
  dir.Write("rev.elf", AsString(bytes));
  FetcherHolder reversed(NewElfFetcher(dir.File("rev.elf")));
  EXPECT_TRUE(reversed->Has('TEX ', 7));

  // Three matching letters are not enough: the fourth byte counts too.
  std::memcpy(bytes.data(), "ELF\0", 4);
  dir.Write("bad.elf", AsString(bytes));
  EXPECT_EQ(OpenCause(dir.File("bad.elf")), CFileException::genericException);
}

TEST_F(ElfFetcherTest, BadArchivesAreRefusedWithTheRightCause) {
  const auto good = BuildElfArchive(Items(), false);
  dir.Write("short.elf", AsString(good).substr(0, 50));
  // Thirty bytes after the header cover one and a half entries of 20 bytes, while the five entries
  // need 100.
  dir.Write("nodir.elf", AsString(good).substr(0, kElfHeaderSize + 30));
  auto huge = good;
  // Four bytes of 0xFF read as 4294967295 in either byte order, so the test does not depend on how
  // the count is swapped.
  huge[16] = huge[17] = huge[18] = huge[19] = 0xFF;  // count × 20 far past the file
  dir.Write("huge.elf", AsString(huge));
  auto outside = good;
  // Byte 3 is the top byte of a little-endian number, so 0x40 there puts the data at 1 GiB or
  // beyond. The directory itself is complete, which is why the cause is genericException and not
  // endOfFile.
  outside[kElfHeaderSize + 16 + 3] = 0x40;  // the first entry's data far past the end
  dir.Write("outside.elf", AsString(outside));

  struct Case {
    const char* name;
    int cause;
  } cases[] = {
      {"short.elf", CFileException::endOfFile},
      {"nodir.elf", CFileException::endOfFile},
      {"huge.elf", CFileException::endOfFile},
      {"outside.elf", CFileException::genericException},
      {"missing.elf", CFileException::fileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenCause(dir.File(c.name)), c.cause) << c.name;
}

// A count of zero is a valid archive, not an error: it opens, and lookups simply miss.
TEST_F(ElfFetcherTest, EmptyDirectoryHoldsNothing) {
  FetcherHolder f(NewElfFetcher(WriteArchive("empty.elf", {}, true)));
  EXPECT_EQ(f->GetEntryCount(), 0u);
  EXPECT_FALSE(f->Has('PCX ', 0));
}

// The search count shows that the last entry found is remembered. Has makes it 1, GetRef and
// GetSize for the same entry leave it at 1, the miss for id 1 makes it 2, and the final Has is
// again answered from the remembered entry.
TEST_F(ElfFetcherTest, HasThenNewRefSearchesOnce) {
  FetcherHolder f(NewElfFetcher(WriteArchive("a.elf", Items(), false)));
  ASSERT_TRUE(f->Has('IMG ', 100000));
  EXPECT_EQ(f->GetSearchCount(), 1u);
  f->GetRef('IMG ', 100000);
  EXPECT_EQ(f->GetSize('IMG ', 100000), 3);
  EXPECT_EQ(f->GetSearchCount(), 1u);
  EXPECT_FALSE(f->Has('IMG ', 1));  // a miss keeps the last entry found
  EXPECT_TRUE(f->Has('IMG ', 100000));
  EXPECT_EQ(f->GetSearchCount(), 2u);
}

TEST_F(ElfFetcherTest, ReferencePurgesAndReloadsFromTheArchive) {
  RegisterFetcher(NewElfFetcher(WriteArchive("a.elf", Items(), true)));
  XResourceRef* ref;
  {
    XResource res('PCX ', 12);
    // The raw pointer is used after the handle is gone. That works because the fetcher's cache
    // still holds the reference object; just its data is purged.
    ref = res.GetRef();
    XLocker lock(res);
    EXPECT_EQ(res.GetData()[4], 5);
  }
  EXPECT_FALSE(ref->IsLoaded());  // purged at the last release
  XResource again('PCX ', 12);
  EXPECT_EQ(again.GetRef(), ref);  // the same cached reference, loaded anew
  XLocker lock(again);
  EXPECT_EQ(again.GetData()[0], 1);
}

TEST_F(ElfFetcherTest, RemovedDiscFailsTheNextLoadWithHardIO) {
  const std::string path = "D:\\DATA\\Plaza.elf";  // on the CD drive
  dir.machine().WriteHostFile(path, AsString(BuildElfArchive(Items(), false)));
  RegisterFetcher(NewElfFetcher(path));
  // Making the handle finds the entry but does not load the data, so the disc can vanish between
  // this line and Lock.
  XResource res('PCX ', 12);
  const std::filesystem::path image = dir.machine().machine().DriveHost('D');
  std::filesystem::rename(image, image.string() + "-out");  // the disc is taken out
  try {
    res.Lock();
    FAIL() << "the load should have failed";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::hardIO);
  }
  // The failed load must leave the reference unloaded, or the retry below would not read the
  // archive again.
  EXPECT_FALSE(res.IsLoaded());
  EXPECT_EQ(OpenCause(path), CFileException::hardIO);

  std::filesystem::rename(image.string() + "-out", image);  // and put back
  // The same handle, archive and reference recover once the drive is back; nothing has to be
  // reopened.
  XLocker lock(res);
  EXPECT_EQ(res.GetData()[1], 2);

  dir.machine().machine().RemoveDrive('D');  // no such drive at all
  // A missing drive gives hardIO, unlike a missing file on a drive that is there, which gives
  // fileNotFound.
  EXPECT_EQ(OpenCause(path), CFileException::hardIO);
}

TEST_F(ElfFetcherTest, WindowsNtMakesNoDriveTest) {
  struct NtShell : ShellDouble {
    // In the Windows version word a clear top bit means the NT family, and the low byte holds the
    // major version, here 4.
    DWORD GetOSVersionWord() override { return 0x00000004u; }  // Windows NT 4
  } shell;
  SetShellServices(&shell);
  // Declared after shell and so destroyed before it: the global pointer is reset while the double
  // still exists.
  struct Restore {
    ~Restore() { SetShellServices(nullptr); }
  } restore;
  const std::string path = "D:\\DATA\\Plaza.elf";
  dir.machine().WriteHostFile(path, AsString(BuildElfArchive(Items(), false)));
  RegisterFetcher(NewElfFetcher(path));
  XResource res('PCX ', 12);
  const std::filesystem::path image = dir.machine().machine().DriveHost('D');
  // The steps match the removed-disc test up to here, but the load must succeed. The version word
  // is what differs, so it decides whether the drive is tested before reading.
  std::filesystem::rename(image, image.string() + "-out");
  XLocker lock(res);  // the open file is read although its drive is gone
  EXPECT_EQ(res.GetData()[0], 1);
}

TEST_F(ElfFetcherTest, NetworkPathFailsTheDriveTest) {
  // A network path has no drive letter to test, so it ends with the same cause as a drive that is
  // absent.
  EXPECT_EQ(OpenCause("\\\\server\\share\\Win.elf"), CFileException::hardIO);
  // A relative path lies on the current drive (C:), which is there.
  dir.Write("rel.elf", AsString(BuildElfArchive(Items(), false)));
  FetcherHolder relative(NewElfFetcher("TEST\\rel.elf"));
  EXPECT_TRUE(relative->Has('PCX ', -5));
}

TEST_F(ElfFetcherTest, HandleOutlivingItsArchiveFailsCleanly) {
  XElfFetcher* f = NewElfFetcher(WriteArchive("a.elf", Items(), false));
  RegisterFetcher(f);
  XResource res('TEX ', 7);
  // The registry held the fetcher's reference, so f must not be used after this call.
  UnregisterFetcher(f);  // the archive goes while a handle still holds its reference
  // The size is still answered by the reference the handle holds. The data would have to come from
  // the archive, so Lock fails.
  EXPECT_EQ(res.GetSize(), 2);
  try {
    res.Lock();
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
}

// The archives that the build packs from data/: "Win.elf" is asked before the module's archive.
TEST(BuiltArchivesTest, WinBeforeModuleAndBigEndianTwin) {
  TestFolder cd(NEBRIX_BINARY_DIR "/cd");
  XScopedResourceAlert quiet{XResourceAlert()};
  struct Cleanup {
    // Declared after cd, so the archives are unregistered before the folder object goes.
    ~Cleanup() { UnregisterAllFetchers(); }
  } cleanup;
  const std::string data = "D:\\DATA\\";
  // Registration order matters: the newest is asked first, so Win.elf has index 0 and Sample.elf
  // index 1.
  RegisterFetcher(NewElfFetcher(data + "Sample.elf"));
  RegisterFetcher(NewElfFetcher(data + "Win.elf"));
  // Goes through the registry, so the same call gives Win.elf's text first and the module's text
  // after Win.elf is unregistered.
  auto text = [](XResType type, LONG id) {
    std::string s(size_t(GetResourceSize(type, id)), '\0');
    ReadResource(type, id, reinterpret_cast<BYTE*>(s.data()));
    return s;
  };
  const std::string fromWin = text('TEXT', 999001);
  EXPECT_TRUE(ResourceExists('BIN ', 999002));
  EXPECT_TRUE(ResourceExists('BIN ', 999003));
  // Removes Win.elf. Id 999002 disappears with it, which shows that the module's archive does not
  // have that resource.
  UnregisterFetcher(GetFetcherAt(0));
  const std::string fromModule = text('TEXT', 999001);
  EXPECT_NE(fromWin, fromModule);
  EXPECT_FALSE(ResourceExists('BIN ', 999002));

  FetcherHolder big(NewElfFetcher(data + "SampleBE.elf"));
  // The cast holds because Sample.elf is the one fetcher still registered; the big-endian twin
  // stays in its holder and takes no part in lookups.
  auto* little = static_cast<XElfFetcher*>(GetFetcherAt(0));
  ASSERT_TRUE(big->NeedsSwap());
  ASSERT_EQ(big->GetEntryCount(), little->GetEntryCount());
  for (auto [type, id] : {std::pair<XResType, LONG>{'TEXT', 999001}, {'BIN ', 999003},
                          {'BIN ', -999004}, {'PCX ', 999005}})
    EXPECT_EQ(ElfBytes(big.f, type, id), ElfBytes(little, type, id)) << id;
}

TEST(BuiltArchivesTest, WinThenModuleThenArtFolder) {
  TestFolder cd(NEBRIX_BINARY_DIR "/cd");
  XScopedResourceAlert quiet{XResourceAlert()};
  struct Cleanup {
    ~Cleanup() { UnregisterAllFetchers(); }
  } cleanup;
  // A loose file name takes three characters of the type, so this file answers for 'TEXT' 999001.
  cd.Write("999001.TEX", "from the art folder");
  // Registered first and therefore asked last: the folder answers once both archives are gone.
  RegisterFetcher(NewFileResourceFetcher(XFolderPath(cd.Path())));  // at start-up
  RegisterFetcher(NewElfFetcher("D:\\DATA\\Sample.elf"));          // the module opens
  RegisterFetcher(NewElfFetcher("D:\\DATA\\Win.elf"));
  XElfFetcher* win = static_cast<XElfFetcher*>(GetFetcherAt(0));
  XElfFetcher* module = static_cast<XElfFetcher*>(GetFetcherAt(1));
  // The reference comes from the cache of the fetcher that answered.
  EXPECT_EQ(FetchResource('TEXT', 999001), win->GetRef('TEXT', 999001));
  UnregisterFetcher(win);
  EXPECT_EQ(FetchResource('TEXT', 999001), module->GetRef('TEXT', 999001));
  UnregisterFetcher(module);
  EXPECT_EQ(GetFetcherAt(0)->GetKind(), XResType('File'));
  XResource res('TEXT', 999001);
  XLocker lock(res);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(res.GetData()), size_t(res.GetSize())),
            "from the art folder");
}

}  // namespace
