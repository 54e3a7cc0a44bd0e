/*
 * Checks the resource set directory: a four-byte count, then twelve bytes for each member giving
 * its number, size and offset, all ahead of the member data. The small set from Members() is
 * encoded in both byte orders, swapped, parsed, and then damaged one field at a time. A damaged
 * directory must end in CResourceException.
 */
#include "framework/formats/XResourceSetFormat.h"

#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<XResourceSetMember> Members() {
  return {{7, {1, 2, 3}}, {-2, {}}, {900, {9, 9, 9, 9, 9}}};
}

TEST(XResourceSetFormat, DirectoryReadsTheSameFromBothByteOrders) {
  auto little = EncodeResourceSet(Members());
  auto big = EncodeResourceSet(Members(), true);
  ASSERT_EQ(little.size(), big.size());
  SwapResourceSetDirectory(big.data(), big.size());
  EXPECT_EQ(big, little);
  auto e = ParseResourceSetDirectory(little.data(), little.size());
  ASSERT_EQ(e.size(), 3u);
  // The data begins at 4 + 3 * 12 = 40. The empty member shares offset 43 with the one after it,
  // and 43 + 5 gives the total of 48.
  EXPECT_EQ(e[0], (XResourceSetEntry{7, 3, 40}));
  EXPECT_EQ(e[1], (XResourceSetEntry{-2, 0, 43}));
  EXPECT_EQ(e[2], (XResourceSetEntry{900, 5, 43}));
  EXPECT_EQ(little[43], 9);
  EXPECT_EQ(little.size(), 48u);
}

TEST(XResourceSetFormat, MemberTypesFollowTheSetType) {
  EXPECT_EQ(ResourceSetMemberType('IMG#'), DWORD('IMG '));
  EXPECT_EQ(ResourceSetMemberType('IMA#'), DWORD('IMA '));
  EXPECT_EQ(ResourceSetMemberType('WAV#'), DWORD('WAVE'));
  EXPECT_EQ(ResourceSetMemberType('TEX#'), DWORD('TEX#'));
}

TEST(XResourceSetFormat, MembersAndDirectoryOutsideTheSetAreRefused) {
  auto good = EncodeResourceSet(Members());
  auto put = [](std::vector<BYTE>& f, std::size_t at, LONG v) { std::memcpy(&f[at], &v, 4); };
  // The first entry keeps its size at byte 8 and its offset at byte 12. Offset 46 plus size 3 is
  // 49, one past the 48 bytes; a count of 4 would need a directory of 52.
  struct Case {
    const char* what;
    std::size_t at;
    LONG value;
  } cases[] = {
      {"negative count", 0, -1},
      {"count beyond the set", 0, 4},
      {"huge count", 0, 0x7FFFFFFF},
      {"member past the end", 4 + 8, 46},
      {"negative offset", 4 + 8, -1},
      {"negative size", 4 + 4, -3},
      {"offset plus size wraps", 4 + 4, 0x7FFFFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = good;
    put(f, c.at, c.value);
    EXPECT_THROW(ParseResourceSetDirectory(f.data(), f.size()), CResourceException);
  }
  EXPECT_THROW(ParseResourceSetDirectory(good.data(), 3), CResourceException);
  // A swap of a set that claims more members than it holds stays inside the data.
  auto big = EncodeResourceSet(Members(), true);
  // The high byte of the count comes first in this order, so 3 becomes 0x10000003.
  big[0] = 0x10;
  SwapResourceSetDirectory(big.data(), big.size());
  EXPECT_THROW(ParseResourceSetDirectory(big.data(), big.size()), CResourceException);
}

}  // namespace
