/*
 * Checks version blocks and program files by writing them from one sample, reading them back and
 * then damaging the bytes in chosen places. The damaged cases compare the whole error text, so
 * rewording a message in the readers means changing it here too. Several cases rely on exact byte
 * positions in the layout and on the sample's size.
 */
#include "platform/version/block/ProgramFile.h"
#include "platform/version/block/VersionBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

platform::VersionResource Sample() {
  platform::VersionResource r;
  r.fixed.dwFileVersionMS = 0x00010002;
  r.fixed.dwFileVersionLS = 0x00030004;
  r.fixed.dwFileType = VFT_APP;
  // The empty comment covers a string whose stored value is only its ending zero.
  r.strings = {{"CompanyName", "Orvane"}, {"FileVersion", "1.02"}, {"Comments", ""}};
  return r;
}

TEST(VersionBlock, WritesAndReadsBack) {
  const std::string block = platform::WriteVersionBlock(Sample());
  EXPECT_EQ(block.size() % 4, 0u);
  // The root's length stands in the first two bytes, low byte first, and must cover the whole
  // block: 212 bytes for this sample.
  EXPECT_EQ(static_cast<unsigned char>(block[0]) | (static_cast<unsigned char>(block[1]) << 8), block.size());
  const platform::VersionResource back = platform::ReadVersionBlock(block);
  EXPECT_EQ(back.fixed.dwFileVersionMS, 0x00010002u);
  EXPECT_EQ(back.fixed.dwFileVersionLS, 0x00030004u);
  EXPECT_EQ(back.fixed.dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(back.language, 0x0409);
  EXPECT_EQ(back.codePage, 0x04B0);
  EXPECT_EQ(back.strings, Sample().strings);
}

TEST(VersionBlock, ValuesAreFoundByTheirPathsWithoutRegardToCase) {
  const std::string block = platform::WriteVersionBlock(Sample());
  const auto fixed = platform::FindVersionValue(block, "\\");
  ASSERT_TRUE(fixed);
  ASSERT_EQ(fixed->size(), sizeof(VS_FIXEDFILEINFO));
  VS_FIXEDFILEINFO info;
  std::memcpy(&info, fixed->data(), sizeof info);
  EXPECT_EQ(info.dwFileVersionLS, 0x00030004u);
  const auto version = platform::FindVersionValue(block, "\\StringFileInfo\\040904B0\\FileVersion");
  ASSERT_TRUE(version);
  // The length 5 takes in the literal's own ending zero, which the lookup returns as part of the
  // value.
  EXPECT_EQ(std::string(*version), std::string("1.02", 5));  // with its zero
  EXPECT_TRUE(platform::FindVersionValue(block, "\\stringfileinfo\\040904b0\\fileversion"));
  const auto translation = platform::FindVersionValue(block, "\\VarFileInfo\\Translation");
  ASSERT_TRUE(translation);
  // Two 16-bit numbers, low byte first: 0x0409 is 09 04 and 0x04B0 is B0 04.
  EXPECT_EQ(*translation, std::string("\x09\x04\xB0\x04", 4));
  // In turn: a table of another language, a string the table lacks, an unknown node under the
  // root, and a name below a string, which has no children.
  const char* missing[] = {"\\StringFileInfo\\040704B0\\FileVersion", "\\StringFileInfo\\040904B0\\ProductName",
                           "\\Nothing", "\\StringFileInfo\\040904B0\\FileVersion\\More"};
  for (const char* path : missing) EXPECT_FALSE(platform::FindVersionValue(block, path)) << path;
}

TEST(VersionBlock, BadBlocksAreRefusedWithTheirReason) {
  std::string good = platform::WriteVersionBlock(Sample());
  std::string badSignature = good;
  // The first BD is the signature's low byte, at offset 20 after the two lengths and the root's
  // padded key.
  badSignature[good.find('\xBD')] = 'x';
  std::string longer = good;
  // The sample's 212 + 4 = 216 still fits in the low byte, so changing that byte is enough. A
  // sample of 252 bytes or more would need the second byte changed as well.
  longer[0] = static_cast<char>(good.size() + 4);  // says more than it holds
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"", "no VS_VERSION_INFO node at the start"},
      {good.substr(0, 10), "no VS_VERSION_INFO node at the start"},
      {longer, "no VS_VERSION_INFO node at the start"},
      {badSignature, "the fixed part's signature is wrong"},
  };
  for (const Case& c : cases) {
    try {
      platform::ReadVersionBlock(c.bytes);
      ADD_FAILURE() << "read: " << c.error;
    } catch (const platform::VersionBlockError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
    // The block with the bad signature is left out of this check: its nodes are whole, and
    // FindVersionValue does not look at the signature, so the path is still found.
    EXPECT_FALSE(platform::FindVersionValue(c.bytes, "\\StringFileInfo\\040904B0\\FileVersion") &&
                 std::string(c.error) != "the fixed part's signature is wrong");
  }
  platform::VersionResource zero = Sample();
  // The length 3 keeps the zero and the "b" after it; without it the string would end at "a".
  zero.strings.push_back({"Bad", std::string("a\0b", 3)});
  EXPECT_THROW(platform::WriteVersionBlock(zero), platform::VersionBlockError);
}

TEST(ProgramFile, NamesTheBuiltProgramAndCarriesItsBlock) {
  const std::string block = platform::WriteVersionBlock(Sample());
  const std::string bytes = platform::WriteProgramFile({"nebrix", block});
  EXPECT_EQ(bytes.substr(0, 4), "NXPF");
  EXPECT_TRUE(platform::LooksLikeProgramFile(bytes));
  const platform::ProgramFile back = platform::ReadProgramFile(bytes);
  EXPECT_EQ(back.program, "nebrix");
  EXPECT_EQ(back.versionBlock, block);
}

TEST(ProgramFile, RefusesAnythingButAPlainProgramNameAndAWholeBlock) {
  const std::string block = platform::WriteVersionBlock(Sample());
  for (const char* name : {"", "../bin/sh", "/bin/sh", "a b", ".hidden", "sub/nebrix"}) {
    EXPECT_THROW(platform::WriteProgramFile({name, block}), platform::VersionBlockError) << name;
    EXPECT_FALSE(platform::IsBuiltProgramName(name)) << name;
  }
  const std::string good = platform::WriteProgramFile({"Instavo", block});
  std::string traversal = good;
  // The name starts at byte 8, and "../sh/x" has seven characters like "Instavo". The lengths
  // therefore still fit, and the name check is what refuses the file.
  traversal.replace(8, 7, "../sh/x");
  std::string format2 = good;
  // Byte 4 is the low byte of the format number.
  format2[4] = 2;
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"MZ\x90", "not a program file (no \"NXPF\" at its start)"},
      {"NXPF\x01", "the program file ends in its header"},
      {format2, "unknown program file format 2"},
      {traversal, "the program file names no program of the build"},
      {good + "x", "the version block's length does not match the file"},
      {good.substr(0, good.size() - 1), "the version block's length does not match the file"},
  };
  for (const Case& c : cases) {
    try {
      platform::ReadProgramFile(c.bytes);
      ADD_FAILURE() << "read: " << c.error;
    } catch (const platform::VersionBlockError& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
