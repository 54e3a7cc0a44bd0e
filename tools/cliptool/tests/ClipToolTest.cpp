// cliptool end to end: a scene drawn into frames, made into clips of both kinds and decoded
// back through the player, and the one-line failures that leave nothing behind.
#include "platform/media/AviClip.h"
#include "platform/testing/HeadlessFixture.h"
#include "tools/cliptool/ClipScene.h"
#include "tools/cliptool/ClipTool.h"
#include "tools/common/ToolFiles.h"
#include "tools/png/PngFile.h"
#include "framework/formats/XWaveFile.h"
#include "platform/base/Mmsystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the tool in-process, so what a command prints can be compared as text. Files written by one
// Run stay in the folder and can feed the next.
class ClipToolTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = platform::testing::MakeTestFolder("nebrix-cliptool"); }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before a later Run reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
  // Clears both streams first, so out and err hold the text of the last run alone. The first word
  // of args is the command, not a program name.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return cliptool::Run(args, out, err);
  }
  std::string P(const std::string& name) const { return (dir / name).string(); }
  // Entry i is (i, 7i mod 256, 255 - i), so no two entries are alike: entry 200 is (200, 120, 55).
  void WritePalette() {
    std::vector<XPcxRgb> pal(256);
    for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = XPcxRgb{BYTE(i), BYTE((i * 7) & 255), BYTE(255 - i)};
    const std::vector<BYTE> png = tools::EncodeIndexedPng(std::vector<BYTE>(256), 16, 16, pal);
    tools::WriteFileAtomically(P("pal.png"), png);
  }

  fs::path dir;
  std::ostringstream out, err;
};

// The number after a shape's name is its palette index, which the test looks for in the drawn
// pixels. The ellipse starts at x 10 and moves 40 over frames 0 to 4, so it ends at 50; the
// polygon is absent from frames 0 and 1.
constexpr const char* kScene =
    "canvas 64 48 frames 5 ms 100 background 20\n"
    "palette pal.png\n"
    "rect 40 0 36 64 12\n"
    "ellipse 90 10 10 6 6 frames 0-4 move 40 0\n"
    "polygon 120 5,35 15,20 25,35 frames 2-4\n"
    "text 200 32 30 14 \"Ab\"\n";

TEST_F(ClipToolTest, DrawnFramesMakeAClipThatDecodesToTheSameIndices) {
  WritePalette();
  Write("scene.txt", kScene);
  // The three runs form a chain: draw writes the frames and clip.txt, make reads that manifest,
  // and frames decodes the clip that make wrote. ASSERT stops the test at the first broken link
  // and shows the tool's error.
  ASSERT_EQ(Run({"draw", P("scene.txt"), P("drawn"), "--font", DEJAVU_BOLD}), 0) << err.str();
  ASSERT_EQ(Run({"make", P("drawn/clip.txt"), P("clip.avi")}), 0) << err.str();
  EXPECT_EQ(out.str(), P("clip.avi") + ": 64 by 48, 5 frames, 500 ms\n");
  ASSERT_EQ(Run({"frames", P("clip.avi"), P("out")}), 0) << err.str();
  for (int n = 0; n < 5; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame%04d.png", n);
    const auto drawn = tools::DecodePng(tools::ReadWholeFile(P(std::string("drawn/") + name)), name);
    std::snprintf(name, sizeof name, "%04d.png", n);
    const auto back = tools::DecodePng(tools::ReadWholeFile(P(std::string("out/") + name)), name);
    ASSERT_TRUE(back.indexed);
    EXPECT_EQ(back.pixels, drawn.pixels) << "frame " << n;
    EXPECT_EQ(back.palette[200], drawn.palette[200]);
  }
  const auto first = tools::DecodePng(tools::ReadWholeFile(P("drawn/frame0000.png")), "f");
  EXPECT_EQ(first.pixels[0], 20) << "the background";
  // Pixel (x, y) is at y * 64 + x: row 40, column 5 is 2565, inside the rect that starts at row
  // 36.
  EXPECT_EQ(first.pixels[std::size_t(40) * 64 + 5], 40) << "the ground";
  EXPECT_EQ(first.pixels[std::size_t(10) * 64 + 10], 90) << "the ball at its start";
  const auto last = tools::DecodePng(tools::ReadWholeFile(P("drawn/frame0004.png")), "f");
  EXPECT_EQ(last.pixels[std::size_t(10) * 64 + 50], 90) << "the ball moved 40 to the right";
  EXPECT_EQ(last.pixels[std::size_t(30) * 64 + 15], 120) << "the roof from frame 2";
  // The letters' exact pixels depend on the font, so the test counts those of index 200 instead of
  // looking at one place.
  int ink = 0;
  for (BYTE b : last.pixels) ink += b == 200;
  EXPECT_GT(ink, 30) << "the text";
  // A line of the list gives a picture and its start time, n * 100 ms, not its duration.
  std::ifstream list(P("out/frames.txt"));
  std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "0000.png 0\n0001.png 100\n0002.png 200\n0003.png 300\n0004.png 400\n");
}

TEST_F(ClipToolTest, DurationsAndTheSoundTrackSetTheClipsTimes) {
  WritePalette();
  std::vector<XPcxRgb> pal(256);
  std::vector<BYTE> a(16, 3), b(16, 4);
  tools::WriteFileAtomically(P("a.png"), tools::EncodeIndexedPng(a, 4, 4, pal));
  tools::WriteFileAtomically(P("b.png"), tools::EncodeIndexedPng(b, 4, 4, pal));
  // A second of 8-bit mono sound at 11025 Hz.
  std::vector<BYTE> samples(11025, 200);
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 1;
  f.nSamplesPerSec = 11025;
  f.nAvgBytesPerSec = 11025;
  f.nBlockAlign = 1;
  f.wBitsPerSample = 8;
  tools::WriteFileAtomically(P("s.wav"), MakePcmWaveImage(f, samples));
  Write("clip.txt", "frame a.png 200\nframe b.png 600\nsound s.wav\n");
  ASSERT_EQ(Run({"make", P("clip.txt"), P("clip.avi"), "--codec", "cram"}), 0) << err.str();
  auto clip = platform::media::AviClip::Open(tools::ReadWholeFile(P("clip.avi")));
  // 200 and 600 ms share a tick of 200: a fills one tick and b three, which makes 4 ticks and 800
  // ms of picture.
  EXPECT_EQ(clip->FrameCount(), 4u) << "ticks of 200 ms";
  EXPECT_EQ(clip->TickToMs(clip->FrameCount()), 800u);
  EXPECT_EQ(clip->LengthMs(), 1000u) << "the sound lasts longer";
  ASSERT_TRUE(clip->HasAudio());
  EXPECT_NEAR(double(clip->Audio().size()) / 2, 22050.0, 50.0);
  platform::media::ClipPicture pic;
  clip->DecodeThrough(0, pic);
  EXPECT_FALSE(pic.indexed) << "16-bit colour";
  // Tick 3 is the last of b's ticks, 1 to 3; tick 0 above belongs to a.
  clip->DecodeThrough(3, pic);
  EXPECT_EQ(pic.pixels[0], BYTE(4 * 0)) << "b's colour";
}

// A frame of no duration is refused before anything is encoded: all of them at 0 ms would
// make a tick of 0 to divide by.
TEST(ClipEncodeTest, AFrameOfNoDurationIsRefused) {
  const std::vector<std::vector<BYTE>> frames(2, std::vector<BYTE>(16, 1));
  const std::vector<BYTE> palette(3 * 256, 0);
  // The durations of the second list have a common divisor of 100, so a check for a zero tick
  // alone would let its 0 through; the duration of every frame has to be tested.
  for (const std::vector<DWORD>& durations : {std::vector<DWORD>{0, 0}, std::vector<DWORD>{100, 0}}) {
    try {
      cliptool::EncodeClip(4, 4, frames, durations, palette, {}, "zmbv");
      ADD_FAILURE() << "a clip was made of " << durations[0] << " and " << durations[1] << " ms";
    } catch (const tools::ToolFailure& e) {
      EXPECT_STREQ(e.what(), "a frame shows for 0 ms");
    }
  }
}

TEST(ClipSceneTest, ShapesFarLargerThanTheCanvasCostOnlyTheCanvasPixels) {
  // Each shape covers the canvas many thousand times over; drawing it walks the canvas only.
  struct Case {
    const char* shape;
    BYTE colour;
    bool coversWhenMoved;  // still over pixel (9, 5) once moved 100000 to the right
  } cases[] = {
      {"ellipse 7 5 5 100000 100000", 7, true},
      {"polygon 8 -100000,-100000 100000,-100000 0,100000", 8, false},
      {"rect 9 -50000 -50000 100000 100000", 9, false},
  };
  for (const Case& c : cases) {
    const cliptool::Scene scene =
        cliptool::ParseScene(std::string("canvas 10 10 frames 2 ms 100 background 1\n") + c.shape + " move 100000 0\n");
    // The move is spread from the first frame to the last, so with two frames, frame 0 has the
    // shape at its start and frame 1 has it the full 100000 to the right.
    for (int n = 0; n < 2; ++n) {
      const std::vector<BYTE> px = cliptool::RenderFrame(scene, n, "");
      ASSERT_EQ(px.size(), 100u);
      // px[59] is pixel (9, 5) on a canvas 10 wide. Once moved, the ellipse spans x 5 to 200005 in
      // row 5 and still covers it; the rect starts at x 50000 and the polygon's left side crosses
      // row 5 near x 50002, so the background 1 shows.
      EXPECT_EQ(px[59], n == 0 || c.coversWhenMoved ? c.colour : BYTE(1)) << c.shape << " frame " << n;
    }
  }
}

TEST_F(ClipToolTest, BadInputIsOneLineAndWritesNothing) {
  WritePalette();
  std::vector<XPcxRgb> pal(256);
  tools::WriteFileAtomically(P("a.png"), tools::EncodeIndexedPng(std::vector<BYTE>(16, 1), 4, 4, pal));
  tools::WriteFileAtomically(P("big.png"), tools::EncodeIndexedPng(std::vector<BYTE>(25, 1), 5, 5, pal));
  tools::WriteFileAtomically(P("rgb.png"), tools::EncodeRgbaPng(std::vector<BYTE>(64, 9), 4, 4));
  struct Case {
    std::string manifest;
    std::string error;
  } cases[] = {
      {"frame a.png 0\n", "cliptool: manifest line 1: a frame shows for 1 to 60000 ms\n"},
      {"frame a.png 100\nframe big.png 100\n", "5 by 5, not the first frame's size\n"},
      {"frame rgb.png 100\n", "rgb.png: not an indexed picture\n"},
      {"jump a.png\n", "cliptool: manifest line 1: unknown command 'jump'\n"},
      {"# nothing\n", "cliptool: the manifest has no frames\n"},
      {"frame a.png 100\nsound a.png\n", "the sound track: "},
  };
  for (const Case& c : cases) {
    Write("m.txt", c.manifest);
    EXPECT_EQ(Run({"make", P("m.txt"), P("out.avi")}), 1) << c.manifest;
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    const std::string e = err.str();
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_FALSE(fs::exists(P("out.avi")));
  }
  // Microsoft Video 1 codes 4 by 4 blocks: a 5 by 5 clip is refused before its encoder is asked.
  Write("m.txt", "frame big.png 100\n");
  EXPECT_EQ(Run({"make", P("m.txt"), P("out.avi"), "--codec", "cram"}), 1);
  EXPECT_EQ(err.str(), "cliptool: cram clips are a multiple of 4 pixels wide and high, not 5 by 5\n");
  EXPECT_FALSE(fs::exists(P("out.avi")));
  Write("m.txt", "frame a.png 100\n");
  // The same command with a 4 by 4 picture succeeds, which ties the refusal above to the size and
  // not to the codec. It leaves out.avi in the folder, so from here on the test cannot check that
  // this file is absent.
  EXPECT_EQ(Run({"make", P("m.txt"), P("out.avi"), "--codec", "cram"}), 0) << "4 by 4: " << err.str();
  Write("junk.avi", "RIFF\x10\x00\x00\x00" "AVI LIST");
  EXPECT_EQ(Run({"frames", P("junk.avi"), P("frames")}), 1);
  EXPECT_NE(err.str().find("junk.avi: "), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(P("frames")));
  Write("scene.txt", "canvas 10 10 frames 1 ms 100 background 0\npalette pal.png\nstar 1 2 3\n");
  EXPECT_EQ(Run({"draw", P("scene.txt"), P("drawn")}), 1);
  EXPECT_EQ(err.str(), "cliptool: scene line 3: unknown command 'star'\n");
  // A missing OUT.avi is a misuse of the command line, which answers 2; bad content answers 1.
  EXPECT_EQ(Run({"make", P("m.txt")}), 2);
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out.str().find("cliptool make MANIFEST OUT.avi"), std::string::npos);
}

// frames writes only a whole clip: one cut in half (the player would show its first half) is
// refused, and nothing is written.
TEST_F(ClipToolTest, FramesOfAClipCutShortIsAnErrorThatWritesNothing) {
  std::vector<std::vector<BYTE>> frames;
  // The index n * 37 mod 256 is different in all 100 frames, because 37 is odd: frame 6 is filled
  // with 222 and frame 7 with 3.
  for (int n = 0; n < 100; ++n) frames.push_back(std::vector<BYTE>(64 * 48, BYTE(n * 37)));
  std::vector<BYTE> palette(3 * 256);
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = BYTE(i * 7);
  const std::vector<BYTE> whole =
      cliptool::EncodeClip(64, 48, frames, std::vector<DWORD>(100, 100), palette, {}, "zmbv");
  tools::WriteFileAtomically(P("whole.avi"), whole);
  // The first half keeps the headers from the start of the file, which still announce 100 frames,
  // while the data of the later frames is gone.
  tools::WriteFileAtomically(P("half.avi"), std::vector<BYTE>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2)));
  // The uncut clip goes first as a control: it yields a hundredth picture, 0099.png, so the
  // refusal below comes from the cut.
  ASSERT_EQ(Run({"frames", P("whole.avi"), P("all")}), 0) << err.str();
  EXPECT_TRUE(fs::exists(P("all/0099.png")));
  EXPECT_EQ(Run({"frames", P("half.avi"), P("part")}), 1);
  EXPECT_NE(err.str().find("half.avi: the clip is cut short or damaged ("), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("of the 100 frames its headers announce)\n"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(P("part")));
}

// A word of a manifest or a scene that an error quotes is cut short (60 characters) and its
// control bytes escaped: the error stays one short line.
TEST_F(ClipToolTest, AHostileWordIsShownShortAndEscaped) {
  const std::string word = std::string("\x01\x1b[2J") + std::string(1 << 20, 'z');
  // The limit counts the word's bytes, not the characters shown: the 5 bytes before the letters
  // and 55 letters make 60, though the two escapes take four characters each.
  const std::string shown = "'\\x01\\x1B[2J" + std::string(55, 'z') + "...'";
  Write("m.txt", word + " a.png\n");
  EXPECT_EQ(Run({"make", P("m.txt"), P("out.avi")}), 1);
  EXPECT_EQ(err.str(), "cliptool: manifest line 1: unknown command " + shown + "\n");
  Write("scene.txt", "canvas 10 10 frames 1 ms 100 background 0\nrect 1 0 0 2 2 " + word + "\n");
  // The rect is complete before the long word, so here the word is refused as something extra and
  // not as a command.
  EXPECT_EQ(Run({"draw", P("scene.txt"), P("drawn")}), 1);
  EXPECT_EQ(err.str(), "cliptool: scene line 2: unexpected " + shown + "\n");
  EXPECT_FALSE(fs::exists(P("out.avi")));
  EXPECT_FALSE(fs::exists(P("drawn")));
}

}  // namespace
