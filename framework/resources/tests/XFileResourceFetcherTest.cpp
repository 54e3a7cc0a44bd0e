/*
 * Checks the fetcher that serves loose files from a folder, where the name is the id in decimal
 * plus three characters of the type. The fixture writes a few files, registers one fetcher on the
 * folder and asks for them through the registry, through handles and directly. Files are looked up
 * on disk when asked for and read when a handle is locked, so tests can remove a file in between
 * and put it back. Failures appear as CFileException, and they must leave nothing in the cache.
 */
#include "framework/resources/XFileResourceFetcher.h"

#include "framework/core/XMessageBox.h"

#include "framework/resources/XResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/TestFolder.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The fourth type character is dropped, so 'WAVE' gives WAV. INT32_MIN has no positive counterpart
// in 32 bits, so its digits cannot be made by negating the id first.
TEST(LooseFileNameTest, IdInDecimalAndThreeTypeCharacters) {
  struct Case {
    XResType type;
    LONG id;
    const char* name;
  } cases[] = {
      {'RBT ', 690003, "690003.RBT"}, {'PCX ', -5, "-5.PCX"},   {'RXM ', 490000, "490000.RXM"},
      {'PCX ', 0, "0.PCX"},           {'WAVE', 7, "7.WAV"},      {'TEX ', INT32_MIN, "-2147483648.TEX"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeResourceFileName(c.type, c.id), c.name);
}

class FileFetcherTest : public ::testing::Test {
 protected:
  // The fetcher exists before the files are written, so it cannot depend on a listing made at
  // construction.
  FileFetcherTest() : fetcher(NewFileResourceFetcher(dir.Path())) {
    dir.Write("690003.RBT", "robot");
    dir.Write("-5.PCX", "pic");
    dir.Write("7.BIN", "");
    RegisterFetcher(fetcher);
  }
  ~FileFetcherTest() override { UnregisterAllFetchers(); }

  // Must stay declared before fetcher: members are initialised in this order, and the fetcher's
  // initialiser calls dir.Path().
  TestFolder dir;
  XFileResourceFetcher* fetcher;
  XScopedResourceAlert quiet{XResourceAlert()};
};

TEST_F(FileFetcherTest, FindsFilesByTypeAndId) {
  EXPECT_EQ(fetcher->GetKind(), XResType('File'));
  EXPECT_TRUE(ResourceExists('RBT ', 690003));
  EXPECT_TRUE(ResourceExists('PCX ', -5));
  // The sign belongs to the name: 5.PCX is a different file from -5.PCX.
  EXPECT_FALSE(ResourceExists('PCX ', 5));
  EXPECT_FALSE(ResourceExists('RBT ', -5));
  EXPECT_EQ(GetResourceSize('RBT ', 690003), 5);

  std::string buf(3, '?');
  ReadResource('PCX ', -5, reinterpret_cast<BYTE*>(buf.data()));
  EXPECT_EQ(buf, "pic");

  XResource res('RBT ', 690003);
  XLocker lock(res);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(res.GetData()), 5), "robot");
  EXPECT_FALSE(res.NeedsSwap());
}

TEST_F(FileFetcherTest, EmptyFileHasSizeZeroAndReadsNothing) {
  EXPECT_EQ(GetResourceSize('BIN ', 7), 0);
  // Any write for the empty file would change this byte.
  BYTE guard = 0xAB;
  ReadResource('BIN ', 7, &guard);
  EXPECT_EQ(guard, 0xAB);
  XResource res('BIN ', 7);
  XLocker lock(res);
  EXPECT_EQ(res.GetSize(), 0);
}

TEST_F(FileFetcherTest, MissingFileThrowsFileNotFound) {
  try {
    fetcher->GetSize('PCX ', 99);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
  // A missing file throws CFileException here, where the archive fetcher throws CResourceException
  // for a missing entry.
  EXPECT_THROW(fetcher->NewRef('PCX ', 99), CFileException);
  EXPECT_EQ(fetcher->CachedCount(), 0u);
  EXPECT_THROW(fetcher->GetRef('PCX ', 99), CFileException);
  EXPECT_EQ(fetcher->CachedCount(), 0u);  // nothing cached on failure
}

TEST_F(FileFetcherTest, FileThatDisappearsBeforeTheLoadThrowsAndLoadsLater) {
  XResource res('PCX ', -5);
  // The standard library needs the host's path, so the test machine's path is translated first.
  std::filesystem::remove(dir.Host(dir.File("-5.PCX")));
  EXPECT_THROW(res.Lock(), CFileException);
  EXPECT_FALSE(res.IsLoaded());
  // The handle made before the removal loads the new file, so the failed attempt has not spoiled
  // its reference.
  dir.Write("-5.PCX", "pic");
  XLocker lock(res);
  EXPECT_EQ(res.GetData()[0], 'p');
}

TEST_F(FileFetcherTest, TwoFetchesGiveOneReference) {
  XResourceRef* a = FetchResource('RBT ', 690003);
  XResourceRef* b = FetchResource('RBT ', 690003);
  EXPECT_EQ(a, b);
  EXPECT_EQ(fetcher->CachedCount(), 1u);
}

TEST_F(FileFetcherTest, FolderTooLongForAPathIsRefusedAsABadPath) {
  std::vector<XString> boxes;
  // Collects the message instead of showing a box. The handler refers to boxes, so it has to be
  // removed before that vector goes; restore, declared later, sees to it.
  SetMessageBoxHandler([&](const XString& text, UINT) {
    boxes.push_back(text);
    return XIDOK;
  });
  struct Restore {
    ~Restore() { SetMessageBoxHandler({}); }
  } restore;
  // The folder alone has 3 + 255 = 258 characters, and "-5.PCX" adds six, so the path passes 260
  // even without a separator.
  auto* deep = NewFileResourceFetcher(XFolderPath("C:\\" + std::string(255, 'A')));
  try {
    deep->Has('PCX ', -5);
    // FAIL would return from the test here and skip the ReleaseReference below; ADD_FAILURE
    // carries on.
    ADD_FAILURE() << "a path over 260 characters must be refused";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badPath);
  }
  EXPECT_EQ(boxes.size(), 1u);  // the path-too-long message
  deep->ReleaseReference();
}

TEST_F(FileFetcherTest, TypesThatCannotNameAFileAreNotThere) {
  // The first three characters would be "../", which names a folder rather than an extension. Has
  // answers false instead of throwing.
  EXPECT_FALSE(fetcher->Has(('.' << 24) | ('.' << 16) | ('/' << 8) | ' ', 1));
  EXPECT_FALSE(fetcher->Has(0, 1));
}

}  // namespace
