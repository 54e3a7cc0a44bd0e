// imgtool ovl and unovl: a picture with a key colour becomes an 'OVL ' overlay in either byte
// order, unpacked onto another picture it gives the picture back except where the key colour
// was, and bad input is one line of error with no output.
#include "framework/formats/XOverlayFormat.h"
#include "tools/common/tests/ToolTest.h"
#include "tools/imgtool/ImgTool.h"
#include "tools/png/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Red equals the index, so all 256 entries differ and one compared entry identifies its index:
// entry 7 is {7, 248, 2}.
std::vector<XPcxRgb> Palette() {
  std::vector<XPcxRgb> pal(256);
  for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = {BYTE(i), BYTE(255 - i), BYTE(i / 3)};
  return pal;
}

class OverlayCommandsTest : public ToolTest {
 protected:
  OverlayCommandsTest() : ToolTest("imgtool", &imgtool::Run) {}
  // Hides ToolTest::Run so that a test can write "@front.png" for Path("front.png"); other
  // arguments, and a lone "@", pass unchanged. The list is taken by value because the loop
  // rewrites it.
  int Run(std::vector<std::string> args) {
    for (auto& a : args)
      if (a.size() > 1 && a[0] == '@') a = Path(a.substr(1));
    return ToolTest::Run(args);
  }
  void WritePng(const std::string& name, const std::vector<BYTE>& pixels, LONG w, LONG h) {
    Write(name, tools::EncodeIndexedPng(pixels, w, h, Palette()));
  }
  bool Exists(const std::string& name) const { return fs::exists(Path(name)); }

  // A 30 by 4 picture: the key colour 0 in a diagonal band, runs of 7 and single pixels.
  static std::vector<BYTE> Picture() {
    std::vector<BYTE> p(120);
    // In row 0 the band covers x 0 to 2, 9 to 11 and so on, and each row below shifts it one pixel
    // left. From x 15 on the other pixels are x * 3 + y, between 45 and 90, so 0 appears only in
    // the band.
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 30; ++x) p[std::size_t(y * 30 + x)] = (x + y) % 9 < 3 ? 0 : x < 15 ? 7 : BYTE(x * 3 + y);
    return p;
  }
};

TEST_F(OverlayCommandsTest, AnOverlayUnpackedOntoAPictureLeavesItWhereTheKeyColourWas) {
  WritePng("front.png", Picture(), 30, 4);
  // 200 occurs nowhere in Picture(), so a 200 in the result can only have come from the base.
  WritePng("base.png", std::vector<BYTE>(120, 200), 30, 4);
  for (const char* order : {"", "--big-endian"}) {
    std::vector<std::string> args = {"ovl", "@front.png", "@front.ovl", "--key", "0"};
    if (*order) args.push_back(order);
    ASSERT_EQ(Run(args), 0) << err_;
    const std::vector<BYTE> overlay = Read("front.ovl");
    // The round trip below has to work in either byte order, so it is this flag that shows whether
    // --big-endian took effect.
    EXPECT_EQ(ReadOverlayLayout(overlay.data(), overlay.size()).swapped, *order != 0);
    ASSERT_EQ(Run({"unovl", "@front.ovl", "@base.png", "@out.png"}), 0) << err_;
    const tools::PngPicture out = tools::DecodePng(Read("out.png"), "out.png");
    ASSERT_EQ(out.width, 30);
    ASSERT_EQ(out.height, 4);
    const std::vector<BYTE> front = Picture();
    for (std::size_t i = 0; i < front.size(); ++i)
      ASSERT_EQ(out.pixels[i], front[i] == 0 ? 200 : front[i]) << "pixel " << i;
    EXPECT_EQ(out.palette[7], Palette()[7]);
  }
}

TEST_F(OverlayCommandsTest, APictureWhoseRowNeedsTooManyRunsIsRefusedWithoutOutput) {
  // Alternating 0 and 5 makes every pixel a run of its own, 300 of each colour, which gives the
  // 600 in the message.
  std::vector<BYTE> stripes(600);
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = i % 2 ? 5 : 0;
  WritePng("stripes.png", stripes, 600, 1);
  EXPECT_EQ(Run({"ovl", "@stripes.png", "@out.ovl", "--key", "0"}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("row 0 needs 600 runs; an overlay row holds at most 255"), std::string::npos) << err_;
  EXPECT_FALSE(Exists("out.ovl"));
}

TEST_F(OverlayCommandsTest, BadArgumentsAndBadOverlaysAreOneLineErrors) {
  WritePng("front.png", Picture(), 30, 4);
  WritePng("small.png", std::vector<BYTE>(4, 1), 2, 2);
  // Exit status 2 marks a command line that is wrong in itself: the missing --key here, then a key
  // of 256, one past the last palette index. Bad file contents give 1 further down.
  EXPECT_EQ(Run({"ovl", "@front.png", "@out.ovl"}), 2);
  ExpectOneLineError();
  EXPECT_EQ(Run({"ovl", "@front.png", "@out.ovl", "--key", "256"}), 2);
  ExpectOneLineError();
  // This run must succeed, since the unovl cases below all start from front.ovl.
  ASSERT_EQ(Run({"ovl", "@front.png", "@front.ovl", "--key", "0"}), 0) << err_;
  EXPECT_EQ(Run({"unovl", "@front.ovl", "@small.png", "@out.png"}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("larger than the picture under it"), std::string::npos) << err_;
  std::vector<BYTE> cut = Read("front.ovl");
  cut.resize(cut.size() - 4);
  Write("cut.ovl", cut);
  EXPECT_EQ(Run({"unovl", "@cut.ovl", "@front.png", "@out.png"}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("bad 'OVL ' overlay"), std::string::npos) << err_;
  WriteText("words.txt", "not a picture");
  EXPECT_EQ(Run({"unovl", "@front.ovl", "@words.txt", "@out.png"}), 1);
  ExpectOneLineError();
  // The three failed unovl runs all named out.png, so one check at the end covers them.
  EXPECT_FALSE(Exists("out.png"));
}

}  // namespace
