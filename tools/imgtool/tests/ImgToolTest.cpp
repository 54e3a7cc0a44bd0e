#include "tools/imgtool/ImgTool.h"

#include "framework/formats/XGcdFormat.h"
#include "framework/formats/XPalFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/formats/XResourceSetFormat.h"
#include "tools/common/tests/ToolTest.h"
#include "tools/png/PngFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using tools::PngPicture;

// A palette of 256 distinct colours.
std::vector<XPcxRgb> TestPalette() {
  std::vector<XPcxRgb> pal(256);
  for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE((i * 7) & 0xFF)};
  return pal;
}

// Long runs, values of 0xC0 and above (which need runs of one) and an odd width.
std::vector<BYTE> TestIndices(LONG w, LONG h) {
  std::vector<BYTE> px(std::size_t(w * h));
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      px[std::size_t(y * w + x)] = x < 80 ? BYTE(12 + y) : BYTE((x * 5 + y * 31) % 256);
  return px;
}

class ImgToolTest : public ToolTest {
 protected:
  ImgToolTest() : ToolTest("imgtool", &imgtool::Run) {}

  PngPicture ReadPng(const std::string& name) const { return tools::DecodePng(Read(name), name); }

  // "@name" arguments name files of the test's folder.
  int Run(std::vector<std::string> args) {
    for (auto& a : args)
      if (a.size() > 1 && a[0] == '@') a = Path(a.substr(1));
    return ToolTest::Run(args);
  }

  void ExpectOk(std::vector<std::string> args) { ASSERT_EQ(Run(std::move(args)), 0) << err_; }

  // Only the named files are in the folder (no partial or temporary output).
  void ExpectOnlyFiles(std::set<std::string> names) const {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_)) found.insert(e.path().filename().string());
    EXPECT_EQ(found, names);
  }

  void WriteIndexedPng(const std::string& name, LONG w, LONG h, bool transparentZero = false) {
    Write(name, tools::EncodeIndexedPng(TestIndices(w, h), w, h, TestPalette(), transparentZero));
  }
};

TEST_F(ImgToolTest, IndexedPngMakesAPcxThatDecodesBackToTheSameIndicesAndColours) {
  const LONG w = 203, h = 7;
  WriteIndexedPng("in.png", w, h, true);
  ExpectOk({"pcx", "@in.png", "@out.pcx", "--hotspot", "10", "20"});
  auto pcx = Read("out.pcx");
  XPcxHeader hd = ParsePcxHeader(pcx.data(), pcx.size());
  EXPECT_EQ(hd.hotSpotX, 10);
  EXPECT_EQ(hd.hotSpotY, 20);
  EXPECT_EQ(hd.width, w);
  EXPECT_EQ(hd.height, h);
  EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);

  ExpectOk({"png", "@out.pcx", "@back.png"});
  PngPicture back = ReadPng("back.png");
  ASSERT_TRUE(back.indexed);
  EXPECT_EQ(back.width, w);
  EXPECT_EQ(back.height, h);
  EXPECT_EQ(back.pixels, TestIndices(w, h));
  EXPECT_EQ(back.palette, TestPalette());
}

TEST_F(ImgToolTest, TrueColourPngIsMappedToTheGivenPalette) {
  // The palette: a 'PAL ' of four colours made from a palette PNG.
  std::vector<XPcxRgb> four = {{0, 0, 0}, {255, 0, 0}, {0, 200, 0}, {10, 20, 250}};
  Write("pal.png", tools::EncodeIndexedPng({0, 1, 2, 3}, 4, 1, four));
  ExpectOk({"pal", "@pal.png", "@four.pal", "--layout", "3"});
  auto palBytes = Read("four.pal");
  EXPECT_EQ(PalLayout(palBytes.data(), palBytes.size()), 3);
  XColorQuad quads[256];
  ASSERT_EQ(ReadPalColors(palBytes.data(), palBytes.size(), XColorMultipliers{}, quads), 4);
  EXPECT_EQ(quads[3], (XColorQuad{250, 20, 10, 0}));

  // Exact colours, a near colour, and a transparent pixel; black matches no index but 0, so it
  // goes to the nearest of 1-3 instead.
  std::vector<BYTE> rgba = {
      255, 0, 0, 255,    0, 200, 0, 255,  10, 20, 250, 255,  // exact
      250, 10, 5, 255,   1, 2, 3, 0,      0, 0, 0, 255,      // near red, transparent, black
  };
  Write("rgb.png", tools::EncodeRgbaPng(rgba, 3, 2));
  ExpectOk({"pcx", "@rgb.png", "@rgb.pcx", "--palette", "@four.pal"});
  ExpectOk({"png", "@rgb.pcx", "@back.png"});
  PngPicture back = ReadPng("back.png");
  EXPECT_EQ(back.pixels, (std::vector<BYTE>{1, 2, 3, 1, 0, 2}));
  ASSERT_EQ(back.palette.size(), 256u);
  EXPECT_EQ(std::vector<XPcxRgb>(back.palette.begin(), back.palette.begin() + 4), four);

  // Without a palette a true-colour PNG cannot be converted.
  EXPECT_EQ(Run({"pcx", "@rgb.png", "@none.pcx"}), 1);
  ExpectOneLineError();
}

TEST_F(ImgToolTest, GcdPicturesNameTheirColourTableInBothByteOrders) {
  const LONG w = 91, h = 5;
  WriteIndexedPng("in.png", w, h);
  ExpectOk({"pal", "@in.png", "@p.pal"});
  for (bool big : {false, true}) {
    SCOPED_TRACE(big);
    std::vector<std::string> args = {"gcd", "@in.png", "@out.img", "--pal", "4242", "--hotspot", "-3", "9"};
    if (big) args.push_back("--big-endian");
    ExpectOk(args);
    auto img = Read("out.img");
    XGcdHeader g = ParseGcdHeader(img.data(), img.size(), big);
    EXPECT_EQ(g.paletteId, 4242);
    EXPECT_EQ(g.hotSpotX, -3);
    EXPECT_EQ(g.hotSpotY, 9);
    EXPECT_EQ(g.width, w);
    EXPECT_EQ(g.height, h);

    std::vector<std::string> png = {"png", "@out.img", "@back.png", "--palette", "@p.pal"};
    if (big) png.push_back("--big-endian");
    ExpectOk(png);
    PngPicture back = ReadPng("back.png");
    EXPECT_EQ(back.pixels, TestIndices(w, h));
    EXPECT_EQ(back.palette, TestPalette());
  }
  // A GCD picture without its colour table cannot become a PNG; the message names the id.
  EXPECT_EQ(Run({"png", "@out.img", "@x.png", "--big-endian"}), 2);
  ExpectOneLineError();
  EXPECT_NE(err_.find("4242"), std::string::npos) << err_;
  EXPECT_EQ(Run({"gcd", "@in.png", "@y.img"}), 2);
  ExpectOneLineError();
}

TEST_F(ImgToolTest, ColourTablesRoundTripThroughEveryLayoutAndASwatch) {
  Write("pal.png", tools::EncodeIndexedPng(std::vector<BYTE>(4, 0), 2, 2, TestPalette()));
  for (int layout = 1; layout <= 4; ++layout) {
    SCOPED_TRACE(layout);
    ExpectOk({"pal", "@pal.png", "@t.pal", "--layout", std::to_string(layout)});
    auto bytes = Read("t.pal");
    EXPECT_EQ(bytes.size(), kPalHeaderSize + 256 * std::size_t(layout == 1 || layout == 3 ? 3 : 4));
    ExpectOk({"png", "@t.pal", "@swatch.png"});
    PngPicture swatch = ReadPng("swatch.png");
    EXPECT_EQ(swatch.width, 16);
    EXPECT_EQ(swatch.height, 16);
    EXPECT_EQ(swatch.palette, TestPalette());
    // And the swatch makes the same table again.
    ExpectOk({"pal", "@swatch.png", "@again.pal", "--layout", std::to_string(layout)});
    EXPECT_EQ(Read("again.pal"), bytes);
  }
  EXPECT_EQ(Run({"pal", "@pal.png", "@bad.pal", "--layout", "5"}), 2);
  ExpectOneLineError();
}

TEST_F(ImgToolTest, SetsHoldTheirMembersInOrderWithIdsFromNamesOrPrefixes) {
  WriteIndexedPng("in.png", 9, 4);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big);
    std::vector<std::string> gcd = {"gcd", "@in.png", "@7-walk.img", "--pal", "1"};
    if (big) gcd.push_back("--big-endian");
    ExpectOk(gcd);
    fs::copy_file(Path("7-walk.img"), Path("other.img"), fs::copy_options::overwrite_existing);
    std::vector<std::string> set = {"set", "@s.set", "IMG#", "@7-walk.img", "-12=" + Path("other.img")};
    if (big) set.push_back("--big-endian");
    ExpectOk(set);
    auto bytes = Read("s.set");
    if (big) SwapResourceSetDirectory(bytes.data(), bytes.size());
    auto dir = ParseResourceSetDirectory(bytes.data(), bytes.size());
    ASSERT_EQ(dir.size(), 2u);
    EXPECT_EQ(dir[0].id, 7);
    EXPECT_EQ(dir[1].id, -12);
    auto member = Read("7-walk.img");
    EXPECT_EQ(std::size_t(dir[1].size), member.size());
    EXPECT_TRUE(std::equal(member.begin(), member.end(), bytes.begin() + dir[1].offset));
  }
  // 'IMG#' members must be GCD pictures of the set's byte order (the last ones are big-endian).
  EXPECT_EQ(Run({"set", "@le.set", "IMG#", "@7-walk.img"}), 1);
  ExpectOneLineError();
  // Other sets take any bytes; a member without an id is a usage error.
  ExpectOk({"set", "@w.set", "'WAV#'", "3=" + Path("in.png")});
  EXPECT_EQ(Run({"set", "@x.set", "WAV#", "@in.png"}), 2);
  ExpectOneLineError();
  EXPECT_EQ(Run({"set", "@x.set", "WAV#", "@7-walk.img", "7=" + Path("other.img")}), 1);
  ExpectOneLineError();
}

TEST_F(ImgToolTest, BadInputGivesOneLineAndLeavesNoFileBehind) {
  WriteIndexedPng("in.png", 5, 5);
  auto png = Read("in.png");
  Write("cut.png", std::vector<BYTE>(png.begin(), png.begin() + long(png.size() / 2)));
  Write("text.png", {'h', 'e', 'l', 'l', 'o'});
  // A depth-4 PCX picture: it draws nothing, so it has no PNG.
  std::vector<BYTE> pcx4(kPcxHeaderSize, 0);
  pcx4[0] = 10;
  pcx4[3] = 4;
  pcx4[8] = 7;
  pcx4[65] = 1;
  pcx4[66] = 4;
  pcx4.resize(pcx4.size() + 64, 0);
  Write("four.pcx", pcx4);
  Write("junk.img", std::vector<BYTE>(40, 0));
  Write("old.pcx", {1, 2, 3});
  struct Case {
    std::vector<std::string> args;
    int rc;
  } cases[] = {
      {{"pcx", "@missing.png", "@o.pcx"}, 1},
      {{"pcx", "@text.png", "@o.pcx"}, 1},
      {{"pcx", "@cut.png", "@o.pcx"}, 1},
      {{"pcx", "@cut.png", "@old.pcx"}, 1},  // an old output stays as it was
      {{"pcx", "@in.png", "@o.pcx", "--hotspot", "40000", "0"}, 1},
      {{"pcx", "@in.png", "@o.pcx", "--hotspot", "1"}, 2},
      {{"pcx", "@in.png", "@o.pcx", "--pal", "3"}, 2},
      {{"pcx", "@in.png", "@o.pcx", "--palette", "@text.png"}, 1},
      {{"png", "@four.pcx", "@o.png"}, 1},
      {{"png", "@junk.img", "@o.png", "--palette", "@in.png"}, 1},
      {{"png", "@in.png", "@o.png"}, 1},
      {{"pcx", "@in.png", "@nofolder/o.pcx"}, 1},
      {{"frob", "@in.png"}, 2},
      {{}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(Run(c.args), c.rc);
    ExpectOneLineError();
  }
  ExpectOnlyFiles({"in.png", "cut.png", "text.png", "four.pcx", "junk.img", "old.pcx"});
  EXPECT_EQ(Read("old.pcx"), (std::vector<BYTE>{1, 2, 3}));
}

// The PNG with the size in its header replaced (and the header's checksum made right again).
std::vector<BYTE> WithHeaderSize(std::vector<BYTE> png, std::uint32_t w, std::uint32_t h) {
  for (int i = 0; i < 4; ++i) {
    png[std::size_t(16 + i)] = BYTE(w >> (24 - 8 * i));
    png[std::size_t(20 + i)] = BYTE(h >> (24 - 8 * i));
  }
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 12; i < 29; ++i) {  // chunk type and data of IHDR
    crc ^= png[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  crc ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) png[std::size_t(29 + i)] = BYTE(crc >> (24 - 8 * i));
  return png;
}

// A few hundred bytes may claim 32767 x 32767 pixels (4 GB of RGBA): such a file is refused
// with its reason before any pixel is allocated, while a picture packed as tightly as deflate
// packs it still reads.
TEST_F(ImgToolTest, APngTooShortForTheSizeItClaimsIsRefusedBeforeItsPixelsAreAllocated) {
  const std::vector<BYTE> rgba(4 * 4 * 4, 0x80);
  Write("rgba.png", WithHeaderSize(tools::EncodeRgbaPng(rgba, 4, 4), 32767, 32767));
  Write("indexed.png", WithHeaderSize(tools::EncodeIndexedPng(TestIndices(4, 4), 4, 4, TestPalette()),
                                      32767, 20000));
  Write("sample.pal", tools::EncodeIndexedPng(TestIndices(4, 4), 4, 4, TestPalette()));
  for (const char* name : {"rgba.png", "indexed.png"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Run({"pcx", std::string("@") + name, "@o.pcx", "--palette", "@sample.pal"}), 1);
    ExpectOneLineError();
    EXPECT_NE(err_.find("too short to hold a picture of 32767 x"), std::string::npos) << err_;
  }
  ExpectOnlyFiles({"rgba.png", "indexed.png", "sample.pal"});

  const LONG side = 3000;
  const std::vector<BYTE> zeros(std::size_t(side) * side, 0);
  const std::vector<BYTE> packed = tools::EncodeIndexedPng(zeros, side, side, TestPalette());
  const PngPicture back = tools::DecodePng(packed, "zeros.png");
  EXPECT_EQ(back.pixels, zeros) << packed.size() << " bytes";
}

// The tools take pictures of at most 8192 x 8192 pixels: a 4 MB file claiming 32767 x 32767
// RGBA pixels is long enough for deflate, and is refused before its 4 GB are allocated.
TEST_F(ImgToolTest, APictureOfMorePixelsThanTheToolsTakeIsRefusedBeforeItsPixelsAreAllocated) {
  const std::vector<BYTE> rgba(4 * 4 * 4, 0x80);
  std::vector<BYTE> big = WithHeaderSize(tools::EncodeRgbaPng(rgba, 4, 4), 32767, 32767);
  big.resize(big.size() + (std::size_t(4) << 20), 0);
  Write("big.png", big);
  Write("sample.pal", tools::EncodeIndexedPng(TestIndices(4, 4), 4, 4, TestPalette()));
  EXPECT_EQ(Run({"pcx", "@big.png", "@o.pcx", "--palette", "@sample.pal"}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("a picture of 32767 x 32767 pixels, more than the 67108864 the tools take"), std::string::npos)
      << err_;
  // A PCX picture claiming as much, in a few bytes of run-length data.
  std::vector<BYTE> pcx(kPcxHeaderSize, 0);
  pcx[0] = 10;
  pcx[3] = 8;
  pcx[8] = pcx[10] = 0xFD;  // 32766 x 32766, the most a PCX line holds
  pcx[9] = pcx[11] = 0x7F;
  pcx[65] = 1;
  pcx[66] = 0xFE;
  pcx[67] = 0x7F;
  pcx.resize(pcx.size() + 769, 0);
  pcx[pcx.size() - 769] = 0x0C;
  Write("big.pcx", pcx);
  EXPECT_EQ(Run({"png", "@big.pcx", "@o.png"}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("more than the 67108864 the tools take"), std::string::npos) << err_;
  ExpectOnlyFiles({"big.png", "big.pcx", "sample.pal"});
}

// What the formats cannot hold is said as such, and nothing is written: a PCX line of 32767
// pixels takes 32768 bytes, over its signed 16-bit count; a colour table of no colours.
TEST_F(ImgToolTest, WhatAFormatCannotHoldIsNamedInsteadOfWritten) {
  Write("wide.png", tools::EncodeIndexedPng(std::vector<BYTE>(32767, 1), 32767, 1, TestPalette()));
  EXPECT_EQ(Run({"pcx", "@wide.png", "@o.pcx"}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("a PCX line of 32767 pixels takes 32768 bytes, more than the format's 32767"),
            std::string::npos) << err_;
  Write("none.pal", EncodePal(nullptr, 0, 1));
  EXPECT_EQ(Run({"pal", "@none.pal", "@o.pal"}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("no colours to write"), std::string::npos) << err_;
  ExpectOnlyFiles({"wide.png", "none.pal"});
}

// Inputs that are not regular files are refused at once: a device would be read for ever.
TEST_F(ImgToolTest, InputsThatAreNotRegularFilesAreRefused) {
  WriteIndexedPng("in.png", 5, 5);
  const std::vector<std::vector<std::string>> cases = {
      {"pcx", "/dev/zero", "@o.pcx"},
      {"pcx", "@in.png", "@o.pcx", "--palette", "/dev/zero"},
      {"png", "/dev/zero", "@o.png"},
      {"set", "@o.set", "IMG#", "1=/dev/zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c));
    EXPECT_EQ(Run(c), 1);
    ExpectOneLineError();
    EXPECT_NE(err_.find("/dev/zero: is not a regular file"), std::string::npos) << err_;
  }
  ExpectOnlyFiles({"in.png"});
}

TEST_F(ImgToolTest, HelpDocumentsEveryCommandAndTheProgramExitsNonZeroOnBadInput) {
  ASSERT_EQ(Run({"--help"}), 0);
  for (const char* cmd : {"imgtool pcx", "imgtool gcd", "imgtool pal", "imgtool set", "imgtool png"})
    EXPECT_NE(out_.find(cmd), std::string::npos) << cmd;
  const std::string cmd = std::string(IMGTOOL_PATH) + " pcx " + Path("missing.png") + " " +
                          Path("o.pcx") + " 2>" + Path("err.txt");
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

// A word of the command line that an error quotes is cut short and its control bytes escaped.
TEST_F(ImgToolTest, AHostileWordIsShownShortAndEscaped) {
  EXPECT_EQ(Run({"set", "@x.set", HostileWord(), "@in.png"}), 2);
  ExpectHostileWordShownShort();
  EXPECT_EQ(Run({"set", "@x.set", "WAV#", HostileWord()}), 2);
  ExpectHostileWordShownShort();
  EXPECT_FALSE(std::filesystem::exists(Path("x.set")));
}

}  // namespace
