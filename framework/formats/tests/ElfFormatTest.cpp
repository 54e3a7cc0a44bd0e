/*
 * Tests the archive writer and reader against each other in memory. Archives are built from one
 * small set of items, in either byte order, and read back through a callback that serves bytes
 * from a vector and throws at its end. The refusal tests damage a built archive at fixed offsets,
 * so they depend on the sorted order in which the writer lays out the directory.
 */
#include "framework/formats/ElfFormat.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Deliberately unsorted, with negative ids, an id above 16 bits, two items of one type and an item
// without data.
std::vector<XElfItem> SampleItems() {
  return {
      {'TEX ', 7, {'h', 'i'}},
      {'PCX ', 12, {1, 2, 3, 4, 5}},
      {'ANIM', -3, {}},
      {'PCX ', -5, {9}},
      {'IMG ', 100000, {0xFF, 0x00, 0x7F}},
  };
}

XElfDirectory ReadFromBytes(const std::vector<BYTE>& bytes) {
  return ReadElfDirectory(bytes.size(), [&](DWORD off, DWORD n, BYTE* buf) {
    // Adds in 64 bits: an offset near the top of the 32-bit range would otherwise wrap and pass
    // the check.
    if (std::uint64_t(off) + n > bytes.size()) throw CFileException(CFileException::endOfFile);
    std::memcpy(buf, bytes.data() + off, n);
  });
}

// Answers none when the archive is accepted, so a damaged archive that gets through shows up as a
// wrong cause.
int CauseOf(const std::vector<BYTE>& bytes) {
  try {
    ReadFromBytes(bytes);
  } catch (const CFileException& e) {
    return e.m_cause;
  }
  return CFileException::none;
}

// Overwrites four bytes in place. 0x0CCCCCCD is stored as 0C CC CC CD when big and as CD CC CC 0C
// otherwise.
void Put32(std::vector<BYTE>& b, std::size_t at, DWORD v, bool big) {
  for (int i = 0; i < 4; ++i) b[at + (big ? i : 3 - i)] = BYTE(v >> (24 - 8 * i));
}

TEST(ElfFormat, BothByteOrdersReadBackTheSameEntriesAndBytes) {
  const auto little = BuildElfArchive(SampleItems(), false);
  const auto big = BuildElfArchive(SampleItems(), true);
  ASSERT_EQ(little.size(), big.size());
  const XElfDirectory dl = ReadFromBytes(little);
  const XElfDirectory db = ReadFromBytes(big);
  EXPECT_FALSE(dl.header.bigEndian);
  EXPECT_TRUE(db.header.bigEndian);
  EXPECT_EQ(db.header.majorVersion, 1);
  ASSERT_EQ(dl.entries.size(), 5u);
  ASSERT_EQ(db.entries.size(), 5u);
  for (const XElfItem& item : SampleItems()) {
    const XElfEntry* a = dl.Find(item.type, item.id);
    const XElfEntry* b = db.Find(item.type, item.id);
    ASSERT_TRUE(a && b) << item.id;
    EXPECT_EQ(a->size, LONG(item.data.size()));
    EXPECT_EQ(b->size, a->size);
    EXPECT_EQ(b->offset, a->offset);
    const std::vector<BYTE> fromLittle(little.begin() + a->offset,
                                       little.begin() + a->offset + a->size);
    const std::vector<BYTE> fromBig(big.begin() + b->offset, big.begin() + b->offset + b->size);
    EXPECT_EQ(fromLittle, item.data);
    EXPECT_EQ(fromBig, item.data);
  }
  // First a known type with an id it lacks, then a known id under a type that is absent: both
  // halves of the key must match.
  EXPECT_EQ(dl.Find('PCX ', 13), nullptr);
  EXPECT_EQ(dl.Find('PAL ', 12), nullptr);
}

TEST(ElfFormat, DirectoryIsSortedByTypeThenIdWithTypesInTextOrder) {
  const auto bytes = BuildElfArchive(SampleItems(), true);
  const XElfDirectory d = ReadFromBytes(bytes);
  const std::vector<std::pair<XResType, LONG>> want = {
      {'ANIM', -3}, {'IMG ', 100000}, {'PCX ', -5}, {'PCX ', 12}, {'TEX ', 7}};
  ASSERT_EQ(d.entries.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(d.entries[i].type, want[i].first);
    EXPECT_EQ(d.entries[i].id, want[i].second);
  }
  // The type is stored as its characters in text order in both byte orders.
  EXPECT_EQ(0, std::memcmp(bytes.data() + kElfHeaderSize, "ANIM", 4));
  EXPECT_EQ(0, std::memcmp(bytes.data() + kElfHeaderSize + kElfEntrySize, "IMG ", 4));
}

// The bytes 34 12 form the little-endian word 0x1234, whose high byte is the major version and low
// byte the minor.
TEST(ElfFormat, ReversedMagicAndAnyVersionAreAccepted) {
  auto bytes = BuildElfArchive(SampleItems(), false);
  std::memcpy(bytes.data(), " FLE", 4);
  bytes[12] = 0x34;
  bytes[13] = 0x12;
  const XElfDirectory d = ReadFromBytes(bytes);
  EXPECT_EQ(d.header.majorVersion, 0x12);
  EXPECT_EQ(d.header.minorVersion, 0x34);
  EXPECT_EQ(d.entries.size(), 5u);
}

TEST(ElfFormat, EmptyDirectoryFindsNothing) {
  const XElfDirectory d = ReadFromBytes(BuildElfArchive({}, false));
  EXPECT_TRUE(d.entries.empty());
  EXPECT_EQ(d.Find('PCX ', 0), nullptr);
}

// Offsets into the directory count sorted entries: entry 1 is the 'IMG ' item and entry 4 the 'TEX
// ' one. The count 0x0CCCCCCD times 20 is 4294967300, which is only 4 in 32 bits, so a reader
// multiplying in 32 bits would see a tiny directory.
TEST(ElfFormat, BadArchivesAreRefusedWithTheirCause) {
  struct Case {
    const char* what;
    void (*spoil)(std::vector<BYTE>&, bool big);
    int cause;
  };
  static const Case cases[] = {
      {"bad magic", [](std::vector<BYTE>& b, bool) { b[0] = 'X'; },
       CFileException::genericException},
      {"truncated header", [](std::vector<BYTE>& b, bool) { b.resize(50); },
       CFileException::endOfFile},
      {"truncated directory", [](std::vector<BYTE>& b, bool) { b.resize(kElfHeaderSize + 30); },
       CFileException::endOfFile},
      {"count times 20 wraps", [](std::vector<BYTE>& b, bool big) { Put32(b, 16, 0x0CCCCCCD, big); },
       CFileException::endOfFile},
      {"directory offset past the end",
       [](std::vector<BYTE>& b, bool big) { Put32(b, 24, 0xFFFFFFF0, big); },
       CFileException::endOfFile},
      {"entry data past the end",
       [](std::vector<BYTE>& b, bool big) { Put32(b, kElfHeaderSize + kElfEntrySize + 16, DWORD(b.size()) - 1, big); },
       CFileException::genericException},
      {"offset plus size wraps",
       [](std::vector<BYTE>& b, bool big) {
         // 0xFFFFFFF0 plus 0x20 is 0x10 in 32 bits, which would look like an end well inside the
         // file.
         Put32(b, kElfHeaderSize + kElfEntrySize + 16, 0xFFFFFFF0, big);
         Put32(b, kElfHeaderSize + kElfEntrySize + 12, 0x20, big);
       },
       CFileException::genericException},
      {"negative size",
       [](std::vector<BYTE>& b, bool big) { Put32(b, kElfHeaderSize + 4 * kElfEntrySize + 12, 0xFFFFFFFF, big); },
       CFileException::genericException},
      {"unsorted directory",
       [](std::vector<BYTE>& b, bool) { std::memcpy(b.data() + kElfHeaderSize, "ZZZZ", 4); },
       CFileException::genericException},
      {"duplicate entry",
       [](std::vector<BYTE>& b, bool) {
         // Copies the type and id of 'PCX ' -5 over those of 'PCX ' 12, leaving the size and
         // offset alone. The two keys are then equal, so the order must be strictly rising to
         // pass.
         std::memcpy(b.data() + kElfHeaderSize + 3 * kElfEntrySize,
                     b.data() + kElfHeaderSize + 2 * kElfEntrySize, 8);
       },
       CFileException::genericException},
  };
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      // Each case starts from a new archive because spoil changes the bytes, and some cases
      // shorten them.
      auto bytes = BuildElfArchive(SampleItems(), big);
      c.spoil(bytes, big);
      EXPECT_EQ(CauseOf(bytes), c.cause) << c.what << (big ? " (big-endian)" : "");
    }
  }
}

// The added item has different data, so the refusal rests on type and id alone.
TEST(ElfFormat, WriterRefusesDuplicates) {
  auto items = SampleItems();
  items.push_back({'PCX ', 12, {7}});
  EXPECT_THROW(BuildElfArchive(items, false), CFileException);
}

}  // namespace
