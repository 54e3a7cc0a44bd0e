#include "tools/elfpack/ElfPack.h"

#include "framework/formats/ElfFormat.h"
#include "tools/common/tests/ToolTest.h"

#include "tools/common/ToolFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class ElfPackTest : public ToolTest {
 protected:
  ElfPackTest() : ToolTest("elfpack", &elfpack::Run) {}

  void MakeSources() {
    WriteText("a.pcx", std::string("\x0A\x05\x01\x08", 4) + std::string(300, '\x55'));
    WriteText("b.txt", "Hello\r");
    WriteText("empty.bin", "");
    WriteText("my file.bin", std::string("\x00\xFF\x00", 3));
    WriteText("m.txt",
          "# comment line\n"
          "\n"
          "'PCX ' 1234 a.pcx\n"
          "TEXT -5 b.txt\n"
          "'RM  ' 0 empty.bin\n"
          "  'BIN ' 2147483647 'my file.bin'  \n"
          "'PCX ' -2147483648 b.txt\r\n");
  }
};

TEST_F(ElfPackTest, PackListExtractRoundTripInBothByteOrders) {
  MakeSources();
  for (bool big : {false, true}) {
    const std::string elf = big ? "big.elf" : "little.elf";
    std::vector<std::string> args = {"pack"};
    if (big) args.push_back("--big-endian");
    args.push_back(Path(elf));
    args.push_back(Path("m.txt"));
    ASSERT_EQ(Run(args), 0) << err_;
    EXPECT_TRUE(err_.empty());
    EXPECT_EQ(ReadText(elf)[5] != 0 || ReadText(elf)[4] != 0, big);

    ASSERT_EQ(Run({"list", Path(elf)}), 0) << err_;
    EXPECT_EQ(out_,
              "'BIN ' 2147483647 3\n"
              "'PCX ' -2147483648 6\n"
              "'PCX ' 1234 304\n"
              "'RM  ' 0 0\n"
              "'TEXT' -5 6\n");

    const struct {
      const char* type;
      const char* id;
      const char* source;
    } back[] = {{"PCX ", "1234", "a.pcx"},      {"'TEXT'", "-5", "b.txt"},
                {"RM  ", "0", "empty.bin"},     {"BIN ", "2147483647", "my file.bin"},
                {"'PCX '", "-2147483648", "b.txt"}};
    for (const auto& b : back) {
      ASSERT_EQ(Run({"extract", Path(elf), b.type, b.id, Path("out.bin")}), 0) << err_;
      EXPECT_EQ(ReadText("out.bin"), ReadText(b.source)) << b.type << b.id;
    }
  }
  // Both byte orders hold the same resource bytes at the same places.
  const std::string l = ReadText("little.elf"), b = ReadText("big.elf");
  ASSERT_EQ(l.size(), b.size());
  const std::size_t dataStart = kElfHeaderSize + 5 * kElfEntrySize;
  EXPECT_EQ(l.substr(dataStart), b.substr(dataStart));
}

TEST_F(ElfPackTest, BadManifestsFailWithoutWritingTheArchive) {
  MakeSources();
  const char* manifests[] = {
      "'PCX ' 1 a.pcx\nTEXT 2 b.txt\n'PCX ' 1 b.txt\n",  // duplicate type and id
      "PCX 1 a.pcx\n",                                    // three-character type
      "'PCX ' 1x a.pcx\n",                                // bad id
      "'PCX ' 4294967296 a.pcx\n",                        // id out of range
      "'PCX ' 1\n",                                       // missing file field
      "'PCX ' 1 a.pcx extra\n",                           // too many fields
      "'PCX  1 a.pcx\n",                                  // unclosed quote
      "'PCX ' 1 missing.pcx\n",                           // no such file
      "'PCX ' 1 .\n",                                     // a folder
  };
  for (const char* m : manifests) {
    WriteText("bad.txt", m);
    EXPECT_EQ(Run({"pack", Path("out.elf"), Path("bad.txt")}), 1) << m;
    ExpectOneLineError();
    EXPECT_FALSE(fs::exists(Path("out.elf"))) << m;
  }
  // A failed pack leaves an older archive as it was and no temporary file behind.
  WriteText("out.elf", "older");
  WriteText("bad.txt", manifests[0]);
  EXPECT_EQ(Run({"pack", Path("out.elf"), Path("bad.txt")}), 1);
  EXPECT_EQ(ReadText("out.elf"), "older");
  std::size_t files = 0;
  for (auto& e : fs::directory_iterator(dir_)) files += e.path().filename().string()[0] == '.';
  EXPECT_EQ(files, 0u);
}

TEST_F(ElfPackTest, FilesMissingBesideTheManifestAreTakenFromTheFilesFolders) {
  fs::create_directories(Path("made/one"));
  fs::create_directories(Path("made/two"));
  WriteText("here.bin", "beside the manifest");
  WriteText("made/one/here.bin", "shadowed");
  WriteText("made/two/pic.bin", "second folder");
  WriteText("made/one/pic.bin", "first folder");
  WriteText("m.txt", "TEXT 1 here.bin\nTEXT 2 pic.bin\n");
  ASSERT_EQ(Run({"pack", "--files", Path("made/one"), "--files", Path("made/two"), Path("o.elf"),
                 Path("m.txt")}), 0) << err_;
  ASSERT_EQ(Run({"extract", Path("o.elf"), "TEXT", "1", Path("x1")}), 0);
  ASSERT_EQ(Run({"extract", Path("o.elf"), "TEXT", "2", Path("x2")}), 0);
  EXPECT_EQ(ReadText("x1"), "beside the manifest");
  EXPECT_EQ(ReadText("x2"), "first folder");
  // Found nowhere: the error names the file beside the manifest.
  WriteText("m.txt", "TEXT 3 gone.bin\n");
  EXPECT_EQ(Run({"pack", "--files", Path("made/one"), Path("o2.elf"), Path("m.txt")}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find(Path("gone.bin")), std::string::npos) << err_;
  EXPECT_EQ(Run({"pack", Path("o2.elf"), Path("m.txt"), "--files"}), 2);
}

TEST_F(ElfPackTest, BadArchivesAreRefusedByListAndExtract) {
  MakeSources();
  ASSERT_EQ(Run({"pack", Path("good.elf"), Path("m.txt")}), 0);
  const std::string good = ReadText("good.elf");
  std::string outside = good;
  outside[kElfHeaderSize + 16] = '\x7F';  // the first entry's offset, far past the end
  outside[kElfHeaderSize + 19] = '\x7F';
  const std::string archives[] = {
      "this is not an archive, just some text that is long enough to hold a header of 92 "
      "bytes and more.",
      good.substr(0, 40),                  // truncated header
      good.substr(0, kElfHeaderSize + 25),  // truncated directory
      outside,
      "",
  };
  for (const std::string& a : archives) {
    WriteText("bad.elf", a);
    EXPECT_EQ(Run({"list", Path("bad.elf")}), 1);
    ExpectOneLineError();
    EXPECT_EQ(Run({"extract", Path("bad.elf"), "PCX ", "1234", Path("x.bin")}), 1);
    ExpectOneLineError();
    EXPECT_FALSE(fs::exists(Path("x.bin")));
  }
  EXPECT_EQ(Run({"list", Path("nothing.elf")}), 1);
  ExpectOneLineError();
  EXPECT_EQ(Run({"extract", Path("good.elf"), "PCX ", "999", Path("x.bin")}), 1);
  ExpectOneLineError();
  EXPECT_FALSE(fs::exists(Path("x.bin")));
}

// The entries' offsets are 32-bit: a directory reaching past 4 GB is refused before it is
// read, even in a (sparse) file long enough to hold it.
TEST_F(ElfPackTest, ADirectoryPastFourGigabytesIsRefusedUnread) {
  MakeSources();
  ASSERT_EQ(Run({"pack", Path("good.elf"), Path("m.txt")}), 0);
  std::string huge = ReadText("good.elf").substr(0, kElfHeaderSize);
  huge[16] = '\xFF';  // 0x0FFFFFFF entries of 20 bytes: 5.4 GB
  huge[17] = '\xFF';
  huge[18] = '\xFF';
  huge[19] = '\x0F';
  WriteText("huge.elf", huge);
  std::error_code ec;
  fs::resize_file(Path("huge.elf"), (std::uint64_t(11) << 29), ec);  // 5.5 GB, sparse
  if (ec) GTEST_SKIP() << "no sparse file here: " << ec.message();
  EXPECT_EQ(Run({"list", Path("huge.elf")}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("reaches past 4 GB"), std::string::npos) << err_;
  fs::remove(Path("huge.elf"));
}

// Inputs that are not regular files are refused at once: a device would be read for ever.
TEST_F(ElfPackTest, InputsThatAreNotRegularFilesAreRefused) {
  WriteText("m.txt", "TEXT 1 /dev/zero\n");
  const std::vector<std::vector<std::string>> cases = {
      {"pack", Path("o.elf"), "/dev/zero"},
      {"pack", Path("o.elf"), Path("m.txt")},
      {"list", "/dev/zero"},
      {"extract", "/dev/zero", "TEXT", "1", Path("x.bin")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    EXPECT_EQ(Run(c), 1);
    ExpectOneLineError();
    EXPECT_NE(err_.find("/dev/zero: is not a regular file"), std::string::npos) << err_;
  }
  EXPECT_FALSE(fs::exists(Path("o.elf")));
  EXPECT_FALSE(fs::exists(Path("x.bin")));
}

// Duplicates are found by a set: sixteen times the entries take about sixteen times as long (a
// comparison with every earlier entry takes some 250 times, 8 s for 40,000), and the last entry
// given twice is named on its line. The wide gap between the two keeps a busy machine's noise
// from deciding the result.
TEST_F(ElfPackTest, DuplicatesInALongManifestAreFoundInLinearTime) {
  auto manifest = [](int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "TEXT " + std::to_string(i) + " f.bin\n";
    return text;
  };
  // Processor time of this thread, so that a busy machine changes little.
  auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  auto seconds = [&](const std::string& text) {
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      const double start = cpu();
      (void)elfpack::ParseManifest(text, "m.txt");
      best = std::min(best, cpu() - start);
    }
    return best;
  };
  const double small = seconds(manifest(2000));
  const double large = seconds(manifest(32000));
  EXPECT_LT(large, 64 * small) << small << " s, then " << large << " s";
  try {
    (void)elfpack::ParseManifest(manifest(20000) + "TEXT 17 f.bin\n", "m.txt");
    ADD_FAILURE() << "the duplicate was taken";
  } catch (const tools::ToolFailure& e) {
    EXPECT_STREQ(e.what(), "m.txt:20001: duplicate resource 'TEXT' 17");
  }
}

// A type with a byte that is not printable (here a line break) is listed and named in errors
// as 0x and eight hex digits, so that every entry stays on one line; extract and manifests take
// that form back.
TEST_F(ElfPackTest, TypesThatAreNotPrintableStayOnOneLine) {
  std::vector<XElfItem> items(2);
  items[0].type = 0x420A4E20;  // "B\nN "
  items[0].id = 7;
  items[0].data = {1, 2, 3};
  items[1].type = 'TEXT';
  items[1].id = 1;
  const std::vector<BYTE> bytes = BuildElfArchive(items, false);
  WriteText("odd.elf", std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(Run({"list", Path("odd.elf")}), 0) << err_;
  EXPECT_EQ(out_, "0x420A4E20 7 3\n'TEXT' 1 0\n");
  ASSERT_EQ(Run({"extract", Path("odd.elf"), "0x420a4e20", "7", Path("x.bin")}), 0) << err_;
  EXPECT_EQ(ReadText("x.bin"), std::string("\1\2\3", 3));
  EXPECT_EQ(Run({"extract", Path("odd.elf"), "0x420A4E20", "8", Path("y.bin")}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("no resource 0x420A4E20 8"), std::string::npos) << err_;

  WriteText("x.bin", "abc");
  WriteText("m.txt", "0x420A4E20 7 x.bin\n'B\x01N ' 7 x.bin\n");
  EXPECT_EQ(Run({"pack", Path("again.elf"), Path("m.txt")}), 0) << err_;
  ASSERT_EQ(Run({"list", Path("again.elf")}), 0) << err_;
  EXPECT_EQ(out_, "0x42014E20 7 3\n0x420A4E20 7 3\n");
  WriteText("m.txt", "0x420A4E20 7 x.bin\n0x420A4E20 7 x.bin\n");
  EXPECT_EQ(Run({"pack", Path("dup.elf"), Path("m.txt")}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("duplicate resource 0x420A4E20 7"), std::string::npos) << err_;
}

TEST_F(ElfPackTest, UsageErrorsAndHelp) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"frobnicate"}, {"pack", "x.elf"}, {"pack", "--little", "a", "b"}, {"list"},
           {"extract", "a.elf", "PCX "}}) {
    EXPECT_EQ(Run(args), 2);
    ExpectOneLineError();
  }
  ASSERT_EQ(Run({"--help"}), 0);
  for (const char* word : {"pack [--big-endian] OUT.elf MANIFEST", "list ARCHIVE",
                           "extract ARCHIVE TYPE ID OUTFILE", "TYPE ID FILE", "'PCX '"})
    EXPECT_NE(out_.find(word), std::string::npos) << word;
}

TEST_F(ElfPackTest, ProgramExitCodes) {
  const std::string tool = ELFPACK_PATH;
  EXPECT_EQ(std::system((tool + " --help > /dev/null").c_str()), 0);
  WriteText("junk.elf", std::string(200, '\xEE'));
  const int rc = std::system((tool + " list " + Path("junk.elf") + " 2> /dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
}

// A word of the manifest that an error quotes is cut short and its control bytes escaped.
TEST_F(ElfPackTest, AHostileWordIsShownShortAndEscaped) {
  MakeSources();
  for (const std::string& line : {HostileWord() + " 1 a.pcx\n", "'PCX ' " + HostileWord() + " a.pcx\n"}) {
    WriteText("bad.txt", line);
    EXPECT_EQ(Run({"pack", Path("out.elf"), Path("bad.txt")}), 1);
    ExpectHostileWordShownShort();
    EXPECT_FALSE(fs::exists(Path("out.elf")));
  }
}

}  // namespace
