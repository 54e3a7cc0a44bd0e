/*
 * Exercises the parser, the formatter and both commands, mostly in process: the fixture's Run
 * calls animc::Run, and the tests then look at the exit code, out_, err_ and the files in dir_.
 * One shared text, kCanonical, ties the round trips together, since it must come out of the
 * formatter unchanged. The last test instead starts the built program through the shell, which
 * covers main as well.
 */
#include "tools/animc/AnimC.h"

#include "framework/formats/XAnimFormat.h"
#include "tools/common/tests/ToolTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// Must match the formatter's output byte for byte, so a change of layout there has to be repeated
// here. It covers a type only hex can show, negative ids, the extremes of duration and position, a
// track without a key in the first frame and a key with the empty picture.
const char kCanonical[] =
    "# 'ANIM' sequence: 3 frames\n"
    "tracks 2\n"
    "ref a IMG# 5000\n"
    "ref b WAVE 77\n"
    "ref b 0x00FF2023 -4\n"
    "frame 100 sound-a 77\n"
    "  key 0 5001 20 -10\n"
    "frame 250 event 9 sound-b -3\n"
    "  key 0 5002 -32768 300\n"
    "  key 1 5003 1 32767\n"
    "frame 4294967295 event -1\n"
    "  key 1 0 0 0\n";

class AnimCTest : public ToolTest {
 protected:
  AnimCTest() : ToolTest("animc", &animc::Run) {}

  // After a failure: one line of error, and no file left beside the inputs but those named.
  void ExpectOneLineError(std::size_t filesLeft) {
    // Messages end in a line feed, so one line feed means exactly one line, even where the input
    // held odd bytes.
    EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
    EXPECT_EQ(err_.rfind("animc: ", 0), 0u) << err_;
    // Counting the directory's entries also reveals a leftover temporary file, which a check for
    // the output's name alone would miss.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
              std::ptrdiff_t(filesLeft));
  }
};

TEST_F(AnimCTest, DescriptionsAndResourcesGoRoundInBothByteOrders) {
  XAnimSequence seq = animc::ParseDescription(kCanonical);
  EXPECT_EQ(seq.trackCount, 2u);
  ASSERT_EQ(seq.frames.size(), 3u);
  EXPECT_EQ(seq.refsB[1].type, DWORD(0x00FF2023));
  // Duration, event, sound A, sound B: the sound A that the text leaves out reads as 0.
  EXPECT_EQ(seq.frames[1], (XAnimFrame{250, 9, 0, -3}));
  // Entry 3 is frame 1, track 1, as 1 * 2 + 1 = 3. The fields are image, present, x and y.
  EXPECT_EQ(seq.keys[3], (XAnimKey{5003, 1, 1, 32767}));
  EXPECT_EQ(seq.keys[1].present, 0);  // no key for track 1 in frame 0
  EXPECT_EQ(animc::FormatDescription(seq), kCanonical);

  WriteText("in.txt", kCanonical);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big);
    std::vector<std::string> extra;
    if (big) extra.push_back("--big-endian");
    // Works on a copy of the arguments and adds the byte order option at the end, so each command
    // below runs the same way in both passes.
    auto with = [&](std::vector<std::string> a) {
      a.insert(a.end(), extra.begin(), extra.end());
      return a;
    };
    ASSERT_EQ(Run(with({"compile", Path("in.txt"), Path("out.anim")})), 0) << err_;
    const std::string bin = ReadText("out.anim");
    const auto bytes = std::vector<BYTE>(bin.begin(), bin.end());
    // The file must hold just what the framework's writer gives for this byte order.
    EXPECT_EQ(bytes, EncodeAnimSequence(seq, big));
    ASSERT_EQ(Run(with({"decompile", Path("out.anim")})), 0) << err_;
    EXPECT_EQ(out_, kCanonical);
    ASSERT_EQ(Run(with({"decompile", Path("out.anim"), Path("back.txt")})), 0) << err_;
    ASSERT_EQ(Run(with({"compile", Path("back.txt"), Path("again.anim")})), 0) << err_;
    // Going from resource to text and back to resource must lose no byte.
    EXPECT_EQ(ReadText("again.anim"), bin);
  }
}

TEST_F(AnimCTest, LooseDescriptionsReadLikeTheirCanonicalForm) {
  // Tabs, comments, CR LF line ends, padded types, values in any order.
  const char loose[] =
      "\t# leading comment\r\n"
      "tracks   2   # two\r\n"
      "\r\n"
      "ref a IMG# 5000\r\n"
      "ref b WAVE +77\n"
      "ref b 0x00ff2023 -4\n"
      "frame 100 sound-a 77\n"
      "key 0 5001 20 -10\n"
      "frame 250 sound-b -3 event 9\n"
      "key 1 5003 1 32767\n"
      "key 0 5002 -32768 300\n"
      "frame 4294967295 event -1 sound-a 0\n"
      "\tkey 1 0 0 0\n";
  // The formatter brings the loose text to the canonical one: it sorts the keys by track, puts
  // event before sound-b, drops 'sound-a 0' and the plus sign, and prints the hex type in
  // capitals.
  EXPECT_EQ(animc::FormatDescription(animc::ParseDescription(loose)), kCanonical);
  // 'PCX' is 'PCX '; a first-frame key with data but no present byte is kept.
  XAnimSequence s = animc::ParseDescription("tracks 1\nref a PCX 3\nframe 5\n");
  // The usual compilers pack a multi-character constant with its first character highest, the same
  // layout ParseType builds.
  EXPECT_EQ(s.refsA[0].type, DWORD('PCX '));
  // Image 12, present 0, x 3, y 4: it is written as 'key 0 12 3 4' and so comes back with present
  // 1.
  s.keys[0] = {12, 0, 3, 4};
  EXPECT_EQ(animc::ParseDescription(animc::FormatDescription(s)).keys[0], (XAnimKey{12, 1, 3, 4}));
}

TEST_F(AnimCTest, BadDescriptionsFailOnTheirLineAndWriteNothing) {
  struct Case {
    const char* what;
    // A string with its own length, because one case holds a zero byte: nine characters for each
    // of its two lines make the 18 given there. A plain literal would end at the zero.
    std::string text;
    // Text the error must contain. It is a line number except where the tracks line is missing
    // altogether, an error that belongs to no line.
    const char* line;
  } cases[] = {
      {"no tracks", "frame 10\n", "line 1"},
      {"no tracks at all", "# nothing\n", "no tracks"},
      {"33 tracks", "tracks 33\n", "line 1"},
      {"tracks twice", "tracks 1\ntracks 2\n", "line 2"},
      {"tracks after a frame", "tracks 1\nframe 1\ntracks 1\n", "line 3"},
      {"key before a frame", "tracks 1\nkey 0 1 0 0\n", "line 2"},
      {"track out of range", "tracks 2\nframe 1\nkey 2 1 0 0\n", "line 3"},
      {"negative track", "tracks 2\nframe 1\nkey -1 1 0 0\n", "line 3"},
      {"two keys for a track", "tracks 2\nframe 1\nkey 1 1 0 0\nkey 1 2 0 0\n", "line 4"},
      {"x too large", "tracks 1\nframe 1\nkey 0 1 32768 0\n", "line 3"},
      {"y too small", "tracks 1\nframe 1\nkey 0 1 0 -32769\n", "line 3"},
      {"short key", "tracks 1\nframe 1\nkey 0 1 0\n", "line 3"},
      {"duration too long", "tracks 1\nframe 4294967296\n", "line 2"},
      {"negative duration", "tracks 1\nframe -1\n", "line 2"},
      {"id too large", "tracks 1\nframe 1 event 2147483648\n", "line 2"},
      {"number with junk", "tracks 1\nframe 1x\n", "line 2"},
      {"unknown frame value", "tracks 1\nframe 1 sound-c 4\n", "line 2"},
      {"value without number", "tracks 1\nframe 1 event\n", "line 2"},
      {"value twice", "tracks 1\nframe 1 event 1 event 2\n", "line 2"},
      {"ref part", "tracks 1\nref c IMG# 1\n", "line 2"},
      {"long type", "tracks 1\nref a IMAGE 1\n", "line 2"},
      {"ref after a frame", "tracks 1\nframe 1\nref a IMG# 1\n", "line 3"},
      {"unknown word", "tracks 1\nfrmae 1\n", "line 2"},
      {"zero byte", std::string("tracks 1\nframe 1\0\n", 18), "line 2"},
      {"huge number", "tracks 99999999999999999999999\n", "line 1"},
  };
  // Each case goes through the parser directly and then through the command, which must turn the
  // same failure into exit code 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(animc::ParseDescription(c.text), animc::Failure);
    WriteText("bad.txt", c.text);
    EXPECT_EQ(Run({"compile", Path("bad.txt"), Path("out.anim")}), 1);
    EXPECT_NE(err_.find(c.line), std::string::npos) << err_;
    // Each case overwrites bad.txt, so it must remain the only file; a second one would be output
    // of the failed run.
    ExpectOneLineError(1);
  }
}

// A word an error line shows is cut to 60 characters and its control bytes escaped: a 1 MB
// word stays a short line.
TEST_F(AnimCTest, LongWordsAreCutInTheErrorLine) {
  const std::string word = HostileWord();
  // Puts the word where a command, a number and a type are expected, as each place builds its own
  // message.
  for (const std::string& text : {"tracks 1\n" + word + " 1\n", "tracks " + word + "\n", "tracks 1\nref a " + word + " 1\n"}) {
    WriteText("bad.txt", text);
    EXPECT_EQ(Run({"compile", Path("bad.txt"), Path("out.anim")}), 1);
    ExpectOneLineError(1);
    EXPECT_NE(err_.find("'" + HostileWordShown() + "'"), std::string::npos) << err_.substr(0, 200);
    // The bound covers the whole line, path included, so it shows that the message doesn't grow
    // with the word.
    EXPECT_LT(err_.size(), 200u);
  }
}

TEST_F(AnimCTest, BadResourcesAndCommandsFailCleanly) {
  XAnimSequence s = animc::ParseDescription(kCanonical);
  auto good = EncodeAnimSequence(s);
  auto tooMany = good;
  // One more than the 32 tracks allowed.
  tooMany[16] = 33;  // track count
  auto cut = good;
  cut.resize(good.size() - 1);
  // A track count over the limit, a resource one byte short, and ten zero bytes.
  for (const auto& bad : {tooMany, cut, std::vector<BYTE>(10, 0)}) {
    WriteText("bad.anim", std::string(bad.begin(), bad.end()));
    WriteText("keep.txt", "old");
    EXPECT_EQ(Run({"decompile", Path("bad.anim"), Path("keep.txt")}), 1);
    // The two files are the input and the existing keep.txt.
    ExpectOneLineError(2);
    EXPECT_EQ(ReadText("keep.txt"), "old");  // an existing output stays as it was
    EXPECT_TRUE(out_.empty());
  }
  // The little-endian resource read as big-endian is refused too.
  WriteText("good.anim", std::string(good.begin(), good.end()));
  EXPECT_EQ(Run({"decompile", Path("good.anim"), "--big-endian"}), 1);

  // The next four are wrong uses of the command line and give 2: no command, an unknown one, a
  // missing path and an unknown option. The two after them are well formed but name an input that
  // can't be read, a missing file and a directory, and give 1.
  EXPECT_EQ(Run({}), 2);
  EXPECT_EQ(Run({"frobnicate"}), 2);
  EXPECT_EQ(Run({"compile", Path("good.anim")}), 2);
  EXPECT_EQ(Run({"decompile", Path("good.anim"), "--little"}), 2);
  EXPECT_EQ(Run({"compile", Path("missing.txt"), Path("out.anim")}), 1);
  EXPECT_EQ(Run({"compile", dir_.string(), Path("out.anim")}), 1);
  EXPECT_FALSE(fs::exists(Path("out.anim")));
  ASSERT_EQ(Run({"--help"}), 0);
  for (const char* word : {"tracks", "ref a|b", "frame DURATION", "sound-a", "sound-b", "event",
                           "key TRACK IMAGE X Y", "--big-endian"})
    EXPECT_NE(out_.find(word), std::string::npos) << word;
}

TEST_F(AnimCTest, TheProgramCompilesTheSamples) {
  for (const char* sample : {"wave", "crowd"}) {
    SCOPED_TRACE(sample);
    const std::string src = NEBRIX_SOURCE_DIR "/tools/animc/samples/" + std::string(sample) + ".txt";
    // The '&&' starts the second command only if the first succeeded, so one exit status answers
    // for both.
    const std::string cmd = std::string(ANIMC_PATH) + " compile " + src + " " + Path("s.anim") +
                            " --big-endian && " + ANIMC_PATH + " decompile " + Path("s.anim") +
                            " " + Path("s.txt") + " --big-endian";
    // std::system answers a wait status, not an exit code, hence the macros.
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    // The decompiled text says what the sample says.
    std::ifstream in(src);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(animc::ParseDescription(ReadText("s.txt")), animc::ParseDescription(text));
  }
  // Shows that the exit code of Run reaches the shell; the expected error message is sent to
  // /dev/null.
  int status = std::system((std::string(ANIMC_PATH) + " decompile " + Path("none") + " 2>/dev/null").c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

}  // namespace
