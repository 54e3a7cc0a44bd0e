// The framework demo program run as a person would run it headless: an input script drags the
// star, switches to the gallery with Space, back with the arrow button, and quits with
// Escape. The program must end cleanly, say what it did, switch modules behind their fades and
// show its pictures: the screenshots are read back.
#include "platform/testing/PngRead.h"
#include "platform/testing/ProgramRunTest.h"

#include "framework/formats/CSimpleAdpcm.h"
#include "framework/formats/ElfFormat.h"
#include "framework/formats/XWaveFile.h"
#include "framework/formats/XPalFormat.h"
#include "framework/formats/XResType.h"
#include "framework/demo/DemoIds.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::testing::ReadText;
using platform::testing::At;
using platform::testing::Colour;
using platform::testing::RgbImage;

// Pixels of the colour inside the rectangle.
int Count(const RgbImage& image, int left, int top, int right, int bottom, Colour c) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += At(image, x, y) == c ? 1 : 0;
  return n;
}

std::size_t DistinctColours(const RgbImage& image) {
  std::set<std::uint32_t> seen;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Colour c = At(image, x, y);
      seen.insert(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
    }
  return seen.size();
}

class FrameworkDemoTest : public platform::testing::ProgramRunTest {
 protected:
  FrameworkDemoTest() : ProgramRunTest("nebrix-framework-demo") {}

  // Runs the demo headless on the script with drive D: the CD image (the built one unless
  // given); answers its exit status.
  int Run(const std::string& script, const std::string& env = "", const std::string& cd = NEBRIX_BINARY_DIR "/cd") {
    return RunProgram({NEBRIX_FRAMEWORK_DEMO, cd, script, env});
  }
  std::vector<std::string> TraceOf(const std::string& kind) const {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < trace.size()) {
      std::size_t end = trace.find('\n', at);
      if (end == std::string::npos) end = trace.size();
      const std::string line = trace.substr(at, end - at);
      if (line.rfind(kind + " ", 0) == 0) lines.push_back(line);
      at = end + 1;
    }
    return lines;
  }
  // A number field of a trace line; -1 without it.
  static long Field(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stol(line.substr(at + key.size() + 2));
  }
  RgbImage Shot(const char* name) const {
    RgbImage image = platform::testing::ReadPng((dir / name).string());
    EXPECT_TRUE(image.ok) << name;
    EXPECT_EQ(image.width, 640) << name;
    EXPECT_EQ(image.height, 480) << name;
    return image;
  }
};

// The tour that scripts/run.sh runs without a display.
TEST_F(FrameworkDemoTest, TheTourDragsTheStarSwitchesModulesAndQuits) {
  ASSERT_EQ(Run(NEBRIX_SOURCE_DIR "/framework/demo/tour.txt"), 0) << out << err;
  EXPECT_EQ(err, "");

  // What it said it did.
  for (const char* said : {"the playground is shown", "the star is picked up at (100, 380)",
                           "the star is dropped at (280, 340)", "Space: switching to the gallery",
                           "the gallery is shown", "the arrow button: switching to the playground",
                           "Escape: quitting", "the end: 3 module openings, 1 drags, 1 button presses"})
    EXPECT_NE(out.find(said), std::string::npos) << said << "\n" << out;
  EXPECT_EQ(out.find(" 0 parades played"), std::string::npos) << out;

  // The sound set up as the shell does it: the automatic choice is DirectSound (the
  // platform's stand-in), which takes every sound: a chime at each module's opening, the
  // gallery's looped tune, the arrow button's click.
  EXPECT_NE(out.find("sound on the CDirectSound device"), std::string::npos) << out;
  const auto sounds = TraceOf("sound");
  std::vector<std::string> ids;
  for (const std::string& line : sounds) {
    EXPECT_NE(line.find(" device=CDirectSound result=0 "), std::string::npos) << line;
    ids.push_back(line.substr(0, line.find(" channel=")));
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"sound id=999203", "sound id=999203", "sound id=999204",
                                           "sound id=999201", "sound id=999203"}))
      << trace;

  // Three modules opened, the later two each behind a fade out and in of about 500 ms.
  EXPECT_EQ(TraceOf("module"), (std::vector<std::string>{"module id=910000 result=open",
                                                         "module id=920000 result=open",
                                                         "module id=910000 result=open"}));
  const auto fades = TraceOf("fade");
  EXPECT_EQ(std::count_if(fades.begin(), fades.end(), [](const std::string& l) { return l.find("to=black") != std::string::npos; }), 2)
      << trace;
  EXPECT_EQ(std::count_if(fades.begin(), fades.end(), [](const std::string& l) { return l.find("to=colours") != std::string::npos; }), 3)
      << trace;
  for (const std::string& fade : fades) {
    const long length = Field(fade, "end") - Field(fade, "start");
    EXPECT_TRUE(length >= 490 && length <= 600) << fade;
  }
  EXPECT_EQ(TraceOf("screenshot").size(), 4u);

  // The playground: the sample background, not a blank screen.
  const RgbImage playground = Shot("playground.png");
  const RgbImage dropped = Shot("dropped.png");
  const RgbImage gallery = Shot("gallery.png");
  const RgbImage back = Shot("back.png");
  ASSERT_TRUE(playground.ok && dropped.ok && gallery.ok && back.ok);
  EXPECT_GT(DistinctColours(playground), 20u);
  const Colour black{0, 0, 0};
  EXPECT_NE(At(playground, 320, 150), black) << "the sky and hills";

  // The parade's fourth track shows a member of the sprite set: every one has a light grey hub
  // at its hot spot, here (180, 60) + (360, 48) + (16, 16), over the blue sky.
  const Colour hub = At(playground, 572, 140);
  EXPECT_TRUE(hub.r == hub.g && hub.g == hub.b && hub.r > 150) << int(hub.r) << "," << int(hub.g) << "," << int(hub.b);

  // The star: its middle's colour moved from the old place to the new one.
  const Colour star = At(playground, 120, 399);
  EXPECT_NE(star, At(dropped, 120, 399)) << "the background shows where the star was";
  EXPECT_EQ(At(dropped, 300, 359), star);
  EXPECT_GT(Count(dropped, 280, 340, 320, 378, star), 100);
  EXPECT_EQ(Count(dropped, 100, 380, 140, 418, star), 0);

  // The gallery: black behind its stills, fewer colours than the playground.
  EXPECT_EQ(At(gallery, 320, 200), black);
  EXPECT_EQ(At(gallery, 10, 10), black);
  EXPECT_LT(DistinctColours(gallery), DistinctColours(playground));
  // Back in the playground, fully faded in: the star stands at its first place again (the
  // module was made anew) and the background is as it was.
  EXPECT_EQ(At(back, 120, 399), star);
  EXPECT_EQ(At(back, 320, 150), At(playground, 320, 150));
  EXPECT_EQ(At(back, 10, 10), At(playground, 10, 10));
}

// The bytes of one resource of the built sample archive.
std::vector<BYTE> SampleResource(XResType type, LONG id) {
  std::ifstream in(NEBRIX_BINARY_DIR "/cd/Data/Sample.elf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const XElfDirectory d = ReadElfDirectory(bytes.size(), [&](DWORD offset, DWORD count, BYTE* out) {
    std::memcpy(out, bytes.data() + offset, count);
  });
  for (const XElfEntry& e : d.entries)
    if (e.type == type && e.id == id)
      return std::vector<BYTE>(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
  ADD_FAILURE() << "no resource " << id;
  return {};
}

// The left and right samples of the frames of a mix capture (22050 Hz, stereo, 16-bit).
std::vector<std::pair<int, int>> MixFrames(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<BYTE> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  XWaveChunks c;
  std::vector<std::pair<int, int>> frames;
  if (ReadWaveChunks(wav, c) != MMSYSERR_NOERROR) return frames;
  for (DWORD at = c.dataOffset; at + 4 <= c.dataOffset + c.dataSize; at += 4)
    frames.emplace_back(SHORT(WORD(wav[at] | (wav[at + 1] << 8))), SHORT(WORD(wav[at + 2] | (wav[at + 3] << 8))));
  return frames;
}

// Each device that makes sound, forced in turn, plays the tour's sounds: the same sounds at the
// same times of the trace; the mix capture holds the first chime, as the program decodes it,
// from the time the trace gives, and sound after each of the others.
TEST_F(FrameworkDemoTest, EachDeviceForcedInTurnPlaysTheToursSoundsIntoTheMix) {
  CSimpleAdpcm decoder;
  ASSERT_EQ(decoder.Decode(SampleResource('IMA ', 999203), platform::PcmFormat(1, 22050, 8)), MMSYSERR_NOERROR);
  const std::vector<BYTE> chime(decoder.GetImage().begin() + decoder.GetDataOffset(), decoder.GetImage().end());
  ASSERT_GT(chime.size(), 10000u);
  struct Device {
    const char* forced;
    const char* name;
  };
  std::vector<std::string> firstSounds;
  std::size_t firstChimeAt = 0;
  for (const Device& d : {Device{"mixer", "COrvnSound"}, Device{"directsound", "CDirectSound"},
                          Device{"wavemix", "CWaveMixSound"}}) {
    SCOPED_TRACE(d.forced);
    ASSERT_EQ(Run(NEBRIX_SOURCE_DIR "/framework/demo/tour.txt", std::string("NEBRIX_SOUND=") + d.forced + " NEBRIX_AUDIO_CAPTURE=cap"), 0)
        << out << err;
    EXPECT_NE(out.find(std::string("sound on the ") + d.name + " device"), std::string::npos) << out;
    std::vector<std::string> sounds;
    for (std::string line : TraceOf("sound")) {
      EXPECT_NE(line.find(std::string(" device=") + d.name + " result=0 "), std::string::npos) << line;
      sounds.push_back(line.replace(line.find(" device="), std::strlen(" device=") + std::strlen(d.name), ""));
    }
    ASSERT_EQ(sounds.size(), 5u) << trace;
    if (firstSounds.empty()) firstSounds = sounds;
    EXPECT_EQ(sounds, firstSounds) << "the same sounds at the same times";

    // Where the trace says each sound went into the output: at its play, or, for the own
    // mixer, where its own line puts it in its stream.
    std::vector<std::size_t> starts;
    const auto mixer = TraceOf("mixer");
    for (std::size_t i = 0; i < sounds.size(); ++i) {
      std::size_t frame = std::size_t(Field(sounds[i], "time")) * 22050 / 1000;
      if (std::string(d.forced) == "mixer") {
        ASSERT_EQ(mixer.size(), sounds.size());
        frame = std::size_t(Field(mixer[i], "run")) * 22050 / 1000 + std::size_t(Field(mixer[i], "frame"));
      }
      starts.push_back(frame);
    }
    const auto mix = MixFrames(dir / "cap-mix.wav");
    ASSERT_GT(mix.size(), starts.back());
    // The first chime, alone: each decoded sample s as (s - 128) x 256 on both sides.
    bool found = false;
    for (std::size_t at = starts[0] - 1; at <= starts[0] + 1 && !found; ++at) {
      found = at + chime.size() <= mix.size();
      for (std::size_t i = 0; i < chime.size() && found; ++i)
        found = mix[at + i] == std::make_pair((int(chime[i]) - 128) * 256, (int(chime[i]) - 128) * 256);
      if (found) {
        if (firstChimeAt == 0) firstChimeAt = at;
        EXPECT_EQ(at, firstChimeAt) << "every device puts it at the same time";
      }
    }
    EXPECT_TRUE(found) << "the first chime at frame " << starts[0];
    for (std::size_t i = 1; i < starts.size(); ++i) {
      int loudest = 0;
      for (std::size_t f = starts[i]; f < starts[i] + 2205 && f < mix.size(); ++f)
        loudest = std::max({loudest, std::abs(mix[f].first), std::abs(mix[f].second)});
      EXPECT_GT(loudest, 1000) << "sound " << i << " at frame " << starts[i];
    }
  }
}

TEST_F(FrameworkDemoTest, WithoutTheSampleArchiveItSaysWhatIsMissing) {
  const std::string command = "timeout 120 env NEBRIX_BACKEND=headless NEBRIX_MACHINE='" + (dir / "machine").string() +
                              "' NEBRIX_CD='" + (dir / "nocd").string() + "' '" NEBRIX_FRAMEWORK_DEMO "' >/dev/null 2>'" +
                              (dir / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadText(dir / "err.txt").find("Sample.elf is missing"), std::string::npos);
}

// Headless without a script nothing could ever end the run: it closes itself.
TEST_F(FrameworkDemoTest, HeadlessWithoutAScriptItEndsAfterFiveSecondsOfVirtualTime) {
  ASSERT_EQ(Run(""), 0) << out << err;
  EXPECT_NE(out.find("[   5000 ms] headless without an input script: closing"), std::string::npos) << out;
  EXPECT_EQ(TraceOf("module"), (std::vector<std::string>{"module id=910000 result=open"}));
}

// A first module whose archive is damaged cannot open: the run says why in one line and ends
// with an error instead of waiting for ever with nothing on the screen.
TEST_F(FrameworkDemoTest, ADamagedArchiveOfTheFirstModuleEndsTheRunWithOneLine) {
  const fs::path built = NEBRIX_BINARY_DIR "/cd/Data/Sample.elf";
  const auto size = fs::file_size(built);
  std::ifstream in(built, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  struct Case {
    const char* name;
    std::string content;  // the damaged archive; a folder when null-named content is "<dir>"
  };
  const Case cases[] = {
      {"empty", ""},
      {"only its header", bytes.substr(0, 16)},
      {"truncated", bytes.substr(0, size / 2)},
      {"a folder", "<dir>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path cd = dir / "cd";
    fs::remove_all(cd);
    fs::create_directories(cd / "Data");
    if (c.content == "<dir>") {
      fs::create_directories(cd / "Data" / "Sample.elf");
    } else {
      std::ofstream(cd / "Data" / "Sample.elf", std::ios::binary) << c.content;
    }
    EXPECT_EQ(Run(NEBRIX_SOURCE_DIR "/framework/demo/tour.txt", "", cd.string()), 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("framework_demo: ", 0), 0u) << err;
    EXPECT_NE(err.find("D:\\Data\\Sample.elf"), std::string::npos) << err;
    EXPECT_EQ(TraceOf("module"), (std::vector<std::string>{"module id=910000 result=failed"}));
    EXPECT_EQ(TraceOf("application"), (std::vector<std::string>{"application end=no-module id=910000"}));
  }
}

// The built sample archive with one resource's bytes replaced.
std::string SampleWith(XResType type, LONG id, const std::vector<BYTE>& replacement) {
  std::ifstream in(NEBRIX_BINARY_DIR "/cd/Data/Sample.elf", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const XElfDirectory d = ReadElfDirectory(bytes.size(), [&](DWORD offset, DWORD count, BYTE* out) {
    std::memcpy(out, bytes.data() + offset, count);
  });
  std::vector<XElfItem> items;
  bool replaced = false;
  for (const XElfEntry& e : d.entries) {
    XElfItem item{e.type, e.id, {}};
    if (e.type == type && e.id == id) {
      item.data = replacement;
      replaced = true;
    } else {
      item.data.assign(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size);
    }
    items.push_back(std::move(item));
  }
  EXPECT_TRUE(replaced) << ResTypeToText(type) << " " << id;
  const std::vector<BYTE> out = BuildElfArchive(std::move(items), false);
  return std::string(out.begin(), out.end());
}

// Damaged colours, background or sprite set of the first module: not a black or empty screen
// with a normal end, but one line naming what is damaged and an error exit.
TEST_F(FrameworkDemoTest, DamagedColoursBackgroundsAndSetsAreReportedInOneLine) {
  std::vector<BYTE> zeroColours(kPalHeaderSize, 0);
  zeroColours[6] = 1;
  const std::vector<BYTE> garbage(200, 'g');
  std::vector<BYTE> hugeSet(4 + 12, 0);
  hugeSet[0] = 0xFF;  // a count of 0x7FFFFFFF members
  hugeSet[1] = 0xFF;
  hugeSet[2] = 0xFF;
  hugeSet[3] = 0x7F;
  struct Case {
    XResType type;
    LONG id;
    std::vector<BYTE> bytes;
    const char* message;
  };
  const Case cases[] = {
      {'PAL ', demo::kPalette, zeroColours, "colour table 999100 holds no colours"},
      {'PAL ', demo::kPalette, garbage, "colour table 999100 holds no colours"},
      {'PCX ', demo::kBackground, garbage, "background picture 999101 is of depth 10609, which draws nothing"},
      {'PCX ', demo::kBackground, {}, "'PCX ' 999101: PCX picture shorter than its header"},
      {'IMG#', 999110, hugeSet, "'IMG#' 999110: resource set directory longer than the set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const fs::path cd = dir / "cd";
    fs::remove_all(cd);
    fs::create_directories(cd / "Data");
    std::ofstream(cd / "Data" / "Sample.elf", std::ios::binary) << SampleWith(c.type, c.id, c.bytes);
    EXPECT_EQ(Run(NEBRIX_SOURCE_DIR "/framework/demo/tour.txt", "", cd.string()), 1);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// A machine path that is a file, or lies under one, ends the run in one line with an error;
// a drive table whose D: line is bad says so, and the run names the table, not the CD image.
TEST_F(FrameworkDemoTest, AMachineThatCannotBeMadeOrABadDriveTableIsNamed) {
  std::ofstream(dir / "plain-file") << "not a folder";
  for (const fs::path& machine : {dir / "plain-file", dir / "plain-file" / "below"}) {
    const std::string command = "timeout 60 env NEBRIX_BACKEND=headless NEBRIX_MACHINE='" + machine.string() +
                                "' '" NEBRIX_FRAMEWORK_DEMO "' >/dev/null 2>'" + (dir / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    err = ReadText(dir / "err.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot create the machine folder " + machine.string()), std::string::npos) << err;
  }
  fs::create_directories(dir / "machine");
  std::ofstream(dir / "machine" / "drives.txt") << "C: fixed hd\nD: cdrum $CD\n";
  const int code = Run(NEBRIX_SOURCE_DIR "/framework/demo/tour.txt");
  EXPECT_EQ(code, 1);
  EXPECT_NE(err.find("drives.txt: line 2: unknown drive type"), std::string::npos) << err;
  EXPECT_NE(err.find("drive D: is not in the drive table"), std::string::npos) << err;
  EXPECT_NE(trace.find("drives file="), std::string::npos) << trace;
}

// A script that is a folder or a device ends the run at once, as a missing one does.
TEST_F(FrameworkDemoTest, AScriptThatIsAFolderOrADeviceEndsTheRunAtOnce) {
  for (const char* script : {"/dev/zero", "/tmp"}) {
    SCOPED_TRACE(script);
    EXPECT_EQ(Run(script), 2);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.rfind("NEBRIX_SCRIPT: cannot read the script ", 0), 0u) << err;
  }
}

}  // namespace
