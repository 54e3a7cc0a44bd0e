/*
 * Tests flictool through its command line and, more directly, through its encoder, decoder and
 * manifest parser. Pattern makes repeatable frames, the fixture's WriteFrames stores them as PNGs
 * with a manifest, and Decoded reads a finished FLC back for comparison with the pictures that
 * went in. Many error texts are compared word for word, so rewording a message in the tool means
 * changing it here too.
 */
#include "tools/flictool/FlicEncoder.h"
#include "tools/flictool/FlicTool.h"

#include "tools/common/ToolFiles.h"
#include "tools/common/tests/ToolTest.h"
#include "tools/png/PngFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using flictool::FlicFrames;

// Frames of one size: a pattern that each frame moves, with runs and odd widths.
FlicFrames Pattern(LONG w, LONG h, int frames, DWORD delay = 70) {
  FlicFrames f{w, h, delay, {}};
  for (int k = 0; k < frames; ++k) {
    // Three pixels in seven form a run of one value, 20 to 23 by row, and the rest vary between 1
    // and 250, so index 0 does not occur. In row 0 of frame 0, x = 0 to 2 hold 20 and x = 3 holds
    // 10. Each further frame moves the runs one pixel to the left.
    std::vector<BYTE> px(std::size_t(w * h));
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x)
        px[std::size_t(y * w + x)] = (x + k) % 7 < 3 ? BYTE(20 + y % 4) : BYTE((x * 3 + y + k * 5) % 250 + 1);
    f.frames.push_back(px);
  }
  return f;
}

class FlicToolTest : public ToolTest {
 protected:
  FlicToolTest() : ToolTest("flictool", flictool::Run) {}

  // Writes the frames as indexed PNGs 'f1.png'... and a manifest naming them.
  void WriteFrames(const FlicFrames& f, const std::string& manifest = "anim.txt") {
    std::string text = "# frames\ndelay " + std::to_string(f.delay) + "\n";
    // The colours bear no relation to the expected pictures: make has to carry the indices through
    // and ignore the palette.
    std::vector<XPcxRgb> pal(256);
    for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = {BYTE(255 - i), BYTE(i), 0};
    for (std::size_t k = 0; k < f.frames.size(); ++k) {
      const std::string name = "f" + std::to_string(k + 1) + ".png";
      Write(name, tools::EncodeIndexedPng(f.frames[k], f.width, f.height, pal));
      // The trailing remark puts the comment rule to use on each frame line. If it were not
      // dropped, the line would have too many words and fail.
      text += "frame " + name + "   # picture " + std::to_string(k + 1) + "\n";
    }
    WriteText(manifest, text);
  }
  std::vector<std::vector<BYTE>> Decoded(const std::string& name, XFlicHeader* h = nullptr) {
    return flictool::DecodeFlicFrames(Read(name), h);
  }
};

TEST_F(FlicToolTest, HelpDescribesBothCommands) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.find("flictool make MANIFEST OUT.flc [--ring]"), std::string::npos);
  EXPECT_NE(out_.find("flictool frames IN.flc OUTDIR [--palette FILE]"), std::string::npos);
  EXPECT_NE(out_.find("delay MS"), std::string::npos);
  EXPECT_EQ(Run({}), 2);
  ExpectOneLineError();
  // Arguments are judged before a file is opened, so the status is 2 and these names need not
  // exist.
  EXPECT_EQ(Run({"make", "a.txt"}), 2);
  ExpectOneLineError();
  EXPECT_EQ(Run({"make", "a.txt", "b.flc", "--loud"}), 2);
  EXPECT_EQ(err_, "flictool: unknown option --loud (see flictool --help)\n");
}

TEST_F(FlicToolTest, MakeWritesAByteRunFrameThenWordDeltasThatReadBack) {
  const FlicFrames f = Pattern(37, 9, 4, 125);
  WriteFrames(f);
  ASSERT_EQ(Run({"make", Path("anim.txt"), Path("out.flc")}), 0) << err_;
  EXPECT_EQ(out_, Path("out.flc") + ": 4 frames of 37 by 9 pixels, " +
                      std::to_string(Read("out.flc").size()) + " bytes\n");
  const std::vector<BYTE> flic = Read("out.flc");
  const XFlicHeader h = ParseFlicHeader(flic.data(), flic.size());
  EXPECT_EQ(h.frameCount, 4);
  EXPECT_EQ(h.delay, 125u);
  EXPECT_EQ(h.fileSize, flic.size());
  EXPECT_EQ(h.frame1Offset, kFlicHeaderSize);
  const std::vector<DWORD> index = BuildFlicFrameIndex(flic.data(), flic.size(), h);
  // The index is used with frame numbers counted from 1 and gives the offset of a frame's header.
  // The chunk follows that header, its type a little-endian word behind the four bytes of the
  // chunk's size.
  auto chunkType = [&](int frame) {
    return WORD(flic[index[std::size_t(frame)] + kFlicFrameHeaderSize + 4] |
                (flic[index[std::size_t(frame)] + kFlicFrameHeaderSize + 5] << 8));
  };
  EXPECT_EQ(chunkType(1), kFlicChunkByteRun);
  EXPECT_EQ(chunkType(2), kFlicChunkWordDelta);
  EXPECT_EQ(chunkType(4), kFlicChunkWordDelta);
  EXPECT_EQ(Decoded("out.flc"), f.frames);
}

TEST_F(FlicToolTest, ARingFrameBringsBackTheFirstAndCountsAsAFrame) {
  const FlicFrames f = Pattern(16, 16, 3);
  WriteFrames(f);
  ASSERT_EQ(Run({"make", Path("anim.txt"), Path("ring.flc"), "--ring"}), 0) << err_;
  const std::vector<std::vector<BYTE>> frames = Decoded("ring.flc");
  // Three pictures and the ring make four. That frames[2] is still the last picture shows the ring
  // was added and did not take its place.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[3], f.frames[0]);
  EXPECT_EQ(frames[2], f.frames[2]);
}

TEST_F(FlicToolTest, EveryChangeOfAnyWidthSurvivesTheRoundTrip) {
  // Random pictures and random sparse changes: odd widths use the last-pixel word, wide gaps
  // the bridging skips, repeated words the repeat packets, untouched lines the line skips.
  std::mt19937 rng(7);
  // The widths include a single pixel, small odd and even lines, and 255 and 256, which lie on
  // either side of what one byte can count.
  for (LONG w : {1, 2, 3, 5, 8, 255, 256, 300, 601}) {
    FlicFrames f{w, 23, 40, {}};
    std::vector<BYTE> px(std::size_t(w * 23));
    // About three pixels in four are 9, so the first picture mixes runs with scattered single
    // values.
    for (BYTE& p : px) p = BYTE(rng() % 4 == 0 ? rng() : 9);
    f.frames.push_back(px);
    for (int k = 0; k < 6; ++k) {
      // px is changed in place, so a frame differs from the one before by at most 39 stretches of
      // up to 299 pixels. Stretches may cross line ends, and a draw of 0 changes repeats the
      // picture.
      const int changes = int(rng() % 40);
      for (int c = 0; c < changes; ++c) {
        const std::size_t at = rng() % px.size();
        const std::size_t len = std::min<std::size_t>(rng() % 300, px.size() - at);
        const BYTE v = BYTE(rng());
        const bool same = rng() % 2 == 0;
        for (std::size_t i = 0; i < len; ++i) px[at + i] = same ? v : BYTE(rng());
      }
      f.frames.push_back(px);
    }
    f.frames.push_back(px);  // a frame with nothing changed: no chunk at all
    // With the ring, the last delta undoes the changes of all frames at once and is therefore the
    // largest step tried here.
    for (bool ring : {false, true}) {
      std::vector<std::vector<BYTE>> expected = f.frames;
      if (ring) expected.push_back(f.frames[0]);
      EXPECT_EQ(flictool::DecodeFlicFrames(flictool::EncodeFlic(f, ring), nullptr), expected)
          << "width " << w << (ring ? " ring" : "");
    }
  }
}

TEST_F(FlicToolTest, ALongLineOfDifferencesStaysBelowThePacketLimit) {
  // Every other word changes across a line 32767 pixels wide: 8192 packets, each a skip and one
  // word, below 0x4000 so that no packet count reads as a line skip.
  FlicFrames f{32767, 2, 0, {std::vector<BYTE>(2 * 32767, 1)}};
  std::vector<BYTE> next = f.frames[0];
  // Four pixels are two words, so words 0, 2, 4 and so on change, the last at x = 32764. The loop
  // ends with the first row; the second stays as it was.
  for (std::size_t x = 0; x < 32767; x += 4) next[x] = 2;
  f.frames.push_back(next);
  EXPECT_EQ(flictool::DecodeFlicFrames(flictool::EncodeFlic(f, false), nullptr), f.frames);
}

struct BadManifest {
  const char* text;
  const char* error;
};

TEST_F(FlicToolTest, ManifestMistakesAreOneLineErrorsNamingTheLine) {
  // The first case has a valid delay, so it fails only at the end of the text and names no line.
  // 4294967296 is one more than the largest delay, and the fifth case shows that blank and comment
  // lines are counted.
  const BadManifest cases[] = {
      {"delay 70\n", "m.txt: no frames"},
      {"delay\nframe a.png\n", "m.txt: line 1: delay takes one number of milliseconds"},
      {"delay -5\n", "m.txt: line 1: delay '-5' is not a number from 0 to 4294967295"},
      {"delay 4294967296\n", "m.txt: line 1: delay '4294967296' is not a number from 0 to 4294967295"},
      {"\n# x\nframe a.png b.png\n", "m.txt: line 3: frame takes one file name"},
      {"speed 3\n", "m.txt: line 1: 'speed' is neither delay nor frame"},
  };
  for (const BadManifest& c : cases) {
    try {
      flictool::ParseFlicManifest(c.text, "m.txt");
      ADD_FAILURE() << c.text;
    } catch (const tools::ToolFailure& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  // A good manifest with awkward spacing: a comment without a blank after '#', blanks around a
  // delay that stands between frames, and a last line without a line end.
  const flictool::FlicManifest m = flictool::ParseFlicManifest("frame a.png #x\n delay 9 \nframe b.png", "m");
  EXPECT_EQ(m.delay, 9u);
  EXPECT_EQ(m.frames, (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(FlicToolTest, BadFramesLeaveNoOutput) {
  const FlicFrames f = Pattern(6, 4, 2);
  WriteFrames(f);
  // Replaces the good second picture by one of 7 by 5, which is 35 pixels, while the manifest
  // stays the same.
  Write("f2.png", tools::EncodeIndexedPng(std::vector<BYTE>(35, 1), 7, 5, std::vector<XPcxRgb>(256)));
  EXPECT_EQ(Run({"make", Path("anim.txt"), Path("out.flc")}), 1);
  ExpectOneLineError();
  EXPECT_NE(err_.find("f2.png: 7 by 5 pixels, the first frame 6 by 4"), std::string::npos) << err_;
  EXPECT_FALSE(std::filesystem::exists(Path("out.flc")));

  // Four bytes a pixel at the right size, 6 by 4, so only the kind of PNG can be the reason for
  // the refusal.
  std::vector<BYTE> rgba(6 * 4 * 4, 200);
  Write("f2.png", tools::EncodeRgbaPng(rgba, 6, 4));
  EXPECT_EQ(Run({"make", Path("anim.txt"), Path("out.flc")}), 1);
  EXPECT_NE(err_.find("f2.png: not an indexed PNG"), std::string::npos) << err_;

  WriteText("anim.txt", "frame missing.png\n");
  EXPECT_EQ(Run({"make", Path("anim.txt"), Path("out.flc")}), 1);
  ExpectOneLineError();
  EXPECT_FALSE(std::filesystem::exists(Path("out.flc")));
}

TEST_F(FlicToolTest, FramesWritesOneIndexedPngAFrameInTheOrderTexturesStep) {
  const FlicFrames f = Pattern(9, 5, 3, 55);
  WriteFrames(f);
  ASSERT_EQ(Run({"make", Path("anim.txt"), Path("a.flc"), "--ring"}), 0) << err_;
  ASSERT_EQ(Run({"frames", Path("a.flc"), Path("out")}), 0) << err_;
  EXPECT_EQ(out_, Path("out") + ": 4 frames of 9 by 5 pixels, 55 ms apart\n");
  for (int k = 1; k <= 4; ++k) {
    const tools::PngPicture png = tools::DecodePng(Read("out/" + std::to_string(k) + ".png"), "png");
    ASSERT_TRUE(png.indexed);
    // The FLC was made with a ring, so the fourth PNG must hold the first picture again.
    EXPECT_EQ(png.pixels, f.frames[std::size_t(k == 4 ? 0 : k - 1)]) << k;
    ASSERT_EQ(png.palette.size(), 256u);
    EXPECT_EQ(png.palette[77], (XPcxRgb{77, 77, 77})) << "a grey ramp";
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out/5.png")));

  // With a palette: the colours of an indexed PNG of 4 colours, the rest black.
  Write("pal.png", tools::EncodeIndexedPng({0, 1, 2, 3}, 4, 1, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}));
  // Index 2 takes its colour from the file and index 200 lies beyond its four colours. The pixels
  // must match the first picture as before, since a palette changes only how indices are shown.
  ASSERT_EQ(Run({"frames", Path("a.flc"), Path("coloured"), "--palette", Path("pal.png")}), 0) << err_;
  const tools::PngPicture png = tools::DecodePng(Read("coloured/1.png"), "png");
  EXPECT_EQ(png.palette[2], (XPcxRgb{7, 8, 9}));
  EXPECT_EQ(png.palette[200], (XPcxRgb{0, 0, 0}));
  EXPECT_EQ(png.pixels, f.frames[0]);
}

TEST_F(FlicToolTest, AFlicThatDoesNotReadWritesNoFrames) {
  const FlicFrames f = Pattern(9, 5, 3);
  std::vector<BYTE> flic = flictool::EncodeFlic(f, false);
  // The magic is a little-endian word behind the four bytes of the file size, so changing its low
  // byte turns 0xAF12 into 0xAF11.
  flic[4] = 0x11;  // the FLI kind's magic
  Write("fli.flc", flic);
  EXPECT_EQ(Run({"frames", Path("fli.flc"), Path("out")}), 1);
  EXPECT_EQ(err_, "flictool: not a FLC animation (magic 0xAF11)\n");
  EXPECT_FALSE(std::filesystem::exists(Path("out/1.png")));

  flic = flictool::EncodeFlic(f, false);
  // Frames 1 and 2 are still whole and would decode, so this shows that a late failure keeps the
  // earlier pictures from being written too.
  flic.resize(flic.size() - 3);  // frame 3 cut short
  Write("cut.flc", flic);
  EXPECT_EQ(Run({"frames", Path("cut.flc"), Path("out")}), 1);
  EXPECT_EQ(err_, "flictool: frame 3 runs out of data\n");
  EXPECT_FALSE(std::filesystem::exists(Path("out/1.png"))) << "no frame written before the failure";
}

TEST_F(FlicToolTest, TheWriterRefusesWhatAFlicCannotHold) {
  auto failure = [](const FlicFrames& f, bool ring) -> std::string {
    try {
      flictool::EncodeFlic(f, ring);
    } catch (const tools::ToolFailure& e) {
      return e.what();
    }
    return "written";
  };
  EXPECT_EQ(failure(FlicFrames{4, 4, 0, {}}, false), "no frames to write");
  EXPECT_EQ(failure(FlicFrames{40000, 1, 0, {std::vector<BYTE>(40000)}}, false),
            "a FLIC of 40000 by 1 pixels cannot be written (1 to 32767)");
  EXPECT_EQ(failure(FlicFrames{2, 2, 0, {std::vector<BYTE>(4), std::vector<BYTE>(3)}}, false),
            "frame 2 is not 2 by 2 pixels");
  // The same 65535 pictures fit without a ring and fail with one, because the ring would be frame
  // 65536. One pixel a frame keeps the test small.
  FlicFrames many{1, 1, 0, std::vector<std::vector<BYTE>>(65535, std::vector<BYTE>(1))};
  EXPECT_EQ(failure(many, false), "written");
  EXPECT_EQ(failure(many, true), "65535 frames are more than a FLIC holds");
}

// A word of the manifest that an error quotes is cut short and its control bytes escaped.
TEST_F(FlicToolTest, AHostileWordIsShownShortAndEscaped) {
  WriteText("anim.txt", HostileWord() + " 3\n");
  EXPECT_EQ(Run({"make", Path("anim.txt"), Path("out.flc")}), 1);
  ExpectHostileWordShownShort();
  EXPECT_FALSE(std::filesystem::exists(Path("out.flc")));
}

}  // namespace
