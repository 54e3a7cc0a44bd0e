// The main program run as a person runs it, headless, on machine states set up for each case:
// the refusals of start-up with their messages, the data disc's prompt, a machine without sound
// or printers, a second copy, and the normal start with the introduction, the Plaza asked for
// (not built yet) and the shutdown in its order. Everything is read back from the run's trace.
#include "platform/base/Trace.h"
#include "platform/machine/InstanceLock.h"
#include "platform/machine/Machine.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

class NebrixProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = platform::testing::MakeTestFolder("nebrix-program");
    machine = dir / "machine";
    WriteText(machine / "drives.txt", "C: fixed hd\nD: cdrom $CD\n");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // Runs the program headless on the script with the environment given, in the test's folder,
  // and closes it at the script's end (the program's timers would keep it running); answers
  // its exit status. A run that hangs is ended after a minute.
  int Run(const std::string& script, const std::string& env = {}) {
    WriteText(dir / "script.txt", script + "wait 100\nquit\nwait 100\n");
    const std::string command = "cd '" + dir.string() + "' && timeout 60 env NEBRIX_BACKEND=headless NEBRIX_MACHINE='" +
                                machine.string() + "' NEBRIX_CD='" NEBRIX_BINARY_DIR "/cd' NEBRIX_SCRIPT=script.txt " +
                                "NEBRIX_TRACE=trace.txt " + env + " '" NEBRIX_PROGRAM "' >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    trace.clear();
    std::ifstream in(dir / "trace.txt");
    for (std::string line; std::getline(in, line);) trace.push_back(line);
    err = ReadText(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::vector<std::string> Lines(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& l : trace) {
      if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
    }
    return out;
  }
  int IndexOf(const std::string& prefix) const {
    for (std::size_t i = 0; i < trace.size(); ++i) {
      if (trace[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    }
    return -1;
  }
  static std::string Box(const std::string& text, const std::string& rest) {
    return "messagebox caption=\"Vantoro Nebrix Raverazi\" text=\"" + text + "\" " + rest;
  }
  std::string All() const {
    std::string s;
    for (const std::string& l : trace) s += l + "\n";
    return s + err;
  }

  fs::path dir, machine;
  std::vector<std::string> trace;
  std::string err;
};

// The screen's pixels that differ from black inside a rectangle, every fourth row and column.
int LitPixels(const platform::testing::RgbImage& shot, int left, int top, int right, int bottom) {
  int lit = 0;
  for (int y = top; y < bottom; y += 4)
    for (int x = left; x < right; x += 4) {
      const std::uint8_t* p = shot.At(x, y);
      lit += p[0] != 0 || p[1] != 0 || p[2] != 0 ? 1 : 0;
    }
  return lit;
}

// The tour of scripts/run.sh: the frame opens, the introduction plays, a key asks for the Plaza
// (not built yet: the introduction stays), the adult dialog opens on its keys and its Play goes
// back, and the close shuts the program down in its order and gives the saved volume back.
TEST_F(NebrixProgramTest, TheTourPlaysTheIntroductionAndShutsDownInOrder) {
  WriteText(machine / "hd/WINDOWS/nebrix.ini", "[General]\nUse System Volume=0\nCustom Volume=40\n");
  ASSERT_EQ(Run(ReadText(NEBRIX_TOUR)), 0) << All();
  EXPECT_EQ(err, "");
  const std::vector<std::string> order = {
      "shell step=heap-pool ceiling=16777216 threshold=272",
      "shell step=data-disc path=\"D:\\\\Data\\\\\"",
      "shell step=frame",
      "shell step=sound device=",
      "shell step=printer printer=none",
      "shell step=volume percent=40",
      "shell step=framework-started",
      "clip event=open device=1 file=\"D:\\\\DATA\\\\EXTRA\\\\500001.AVI\"",
      "module id=500001 result=open",
      "screenshot file=intro.png",
      "clip event=end device=1 position=",  // the key stops the clip
      "module id=500000 result=unknown",
      "dialog event=open template=sheet caption=\"Adult Options\" kind=sheet",
      "screenshot file=adult.png",
      "shell step=adult-dialog result=1",
      "clip event=close device=1",
      "shell step=framework-shut-down",
      "shell step=sound-closed",
      "shell step=purge-handler-removed",
      "shell step=wing-unloaded",
      "shell step=exit code=0",
      "shell step=volume-restored percent=100",
  };
  int last = -1;
  for (const std::string& step : order) {
    const int at = IndexOf(step);
    EXPECT_GT(at, last) << step << "\n" << All();
    last = at;
  }
  EXPECT_TRUE(Lines("messagebox").empty()) << All();  // no printers says nothing at start
  // The clip plays in the middle of the screen, at (160, 80), over the introduction's
  // background, and its last frame stays after the key.
  for (const char* file : {"intro.png", "after.png"}) {
    const auto shot = platform::testing::ReadPng((dir / file).string());
    ASSERT_TRUE(shot.ok) << file;
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    EXPECT_GT(LitPixels(shot, 160, 80, 480, 320), 80 * 60 / 2) << file;
  }
}

// Left alone, the introduction plays to its end (ten seconds) and asks for the Plaza itself.
// The start's report: one line at the first frame presented however many follow, taken before
// FFmpeg's libraries come in (they are loaded for the introduction's clip, about a hundred
// shared libraries with theirs).
TEST_F(NebrixProgramTest, TheFirstFrameIsReportedOnceBeforeTheClipsLibrariesComeIn) {
  ASSERT_EQ(Run("wait 3000\n", "NEBRIX_FIRST_FRAME=first-frame.txt"), 0) << All();
  EXPECT_NE(IndexOf("clip event=play"), -1) << "the introduction's clip played";
  const std::string report = ReadText(dir / "first-frame.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(report, m, std::regex("first-frame realtime_us=[0-9]+ cpu_us=[0-9]+ libraries=([0-9]+)\n")))
      << report;
  EXPECT_LT(std::stoi(m[1]), 100) << report;
}

TEST_F(NebrixProgramTest, TheIntroductionsEndAsksForThePlaza) {
  EXPECT_EQ(Run("wait 11000\n"), 0) << All();
  const int end = IndexOf("clip event=end device=1 position=100 reason=done time=10505");
  EXPECT_NE(end, -1) << All();
  EXPECT_GT(IndexOf("module id=500000 result=unknown"), end) << All();
  EXPECT_NE(IndexOf("shell step=exit code=0"), -1) << All();
}

TEST_F(NebrixProgramTest, ADisplayOfFewerThan256ColoursIsRefusedBeforeAnyWindow) {
  EXPECT_EQ(Run("", "NEBRIX_DISPLAY_BPP=4"), 1) << All();
  EXPECT_NE(IndexOf(Box("This application requires a color mode of 256 or higher.", "icon=exclamation buttons=ok")), -1)
      << All();
  EXPECT_EQ(IndexOf("shell step=frame"), -1);
  EXPECT_EQ(IndexOf("shell step=heap-pool"), -1);  // before the start proper
}

TEST_F(NebrixProgramTest, ADiskWithLessThan512KBFreeIsRefused) {
  WriteText(machine / "drives.txt", "C: fixed free=300K hd\nD: cdrom $CD\n");
  EXPECT_EQ(Run(""), 1) << All();
  EXPECT_NE(IndexOf(Box("Either there is not enough disk space to start the application, or you are attempting to "
                        "run Nebrix Raverazi directly from the CD.",
                        "icon=exclamation")),
            -1)
      << All();
  EXPECT_EQ(IndexOf("shell step=frame"), -1);
}

TEST_F(NebrixProgramTest, WithoutTheDataDiscTheProgramAsksForItAndCancelEndsIt) {
  fs::create_directories(machine / "empty-cd");
  WriteText(machine / "drives.txt", "C: fixed hd\nD: cdrom empty-cd\n");
  EXPECT_EQ(Run("answer retry\nanswer cancel\n"), 1) << All();
  const auto boxes = Lines("messagebox");
  ASSERT_EQ(boxes.size(), 3u) << All();
  EXPECT_EQ(boxes[0], Box("Please insert the CD-ROM.", "icon=exclamation buttons=retrycancel answer=retry by=script"));
  EXPECT_EQ(boxes[1], Box("Please insert the CD-ROM.", "icon=exclamation buttons=retrycancel answer=cancel by=script"));
  EXPECT_EQ(boxes[2].rfind(Box("Unable to find the CD-ROM.", "icon=exclamation buttons=ok answer=ok"), 0), 0u)
      << boxes[2];
  EXPECT_EQ(IndexOf("shell step=frame"), -1);
}

TEST_F(NebrixProgramTest, WithoutASoundDeviceTheProgramSaysSoAndRunsSilently) {
  EXPECT_EQ(Run("answer ok\nwait 1000\n", "NEBRIX_WAVEOUT=none"), 0) << All();
  EXPECT_NE(IndexOf("shell step=sound device=CNoSound message=1074"), -1) << All();
  const auto boxes = Lines("messagebox");
  ASSERT_EQ(boxes.size(), 1u) << All();
  EXPECT_EQ(boxes[0], Box("A sound device was not detected; the application will run silently.",
                          "icon=information buttons=ok answer=ok by=script"));
  EXPECT_GT(IndexOf("shell step=framework-started"), IndexOf("shell step=sound device="));
  EXPECT_NE(IndexOf("module id=500001 result=open"), -1);
}

TEST_F(NebrixProgramTest, AnEmptyDevicesSectionGivesNoMessage) {
  WriteText(machine / "hd/WINDOWS/WIN.INI", "[windows]\n[Devices]\n");
  EXPECT_EQ(Run(""), 0) << All();
  EXPECT_NE(IndexOf("shell step=printer printer=none"), -1) << All();
  EXPECT_TRUE(Lines("messagebox").empty()) << All();
  EXPECT_NE(IndexOf("module id=500001 result=open"), -1);
}

// A copy of the built CD image in the test's folder, to damage.
fs::path CopyOfTheCd(const fs::path& dir) {
  const fs::path cd = dir / "cd";
  fs::copy(NEBRIX_BINARY_DIR "/cd", cd, fs::copy_options::recursive);
  return cd;
}

// An introduction clip that is missing or damaged is said so, with what is wrong with it, and
// the introduction ends as at the clip's end (it asks for the Plaza); the program runs on and
// shuts down in its order.
TEST_F(NebrixProgramTest, AClipThatCannotPlayIsSaidSoAndTheIntroductionEnds) {
  const struct {
    const char* what;
    std::function<void(const fs::path& clip)> damage;
    std::string text;
  } cases[] = {
      {"missing", [](const fs::path& clip) { fs::remove(clip); }, "D:\\\\DATA\\\\EXTRA\\\\500001.AVI was not found."},
      {"cut short",
       [](const fs::path& clip) { fs::resize_file(clip, 5000); },
       "The video clip D:\\\\DATA\\\\EXTRA\\\\500001.AVI cannot be played: The specified file cannot be played on the "
       "specified MCI device."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path cd = CopyOfTheCd(dir);
    c.damage(cd / "Data/Extra/500001.avi");
    EXPECT_EQ(Run("answer ok\nwait 2000\n", "NEBRIX_CD='" + cd.string() + "'"), 0) << All();
    const auto boxes = Lines("messagebox");
    ASSERT_EQ(boxes.size(), 1u) << All();
    EXPECT_EQ(boxes[0].rfind(Box(c.text, "icon=exclamation buttons=ok answer=ok by=script"), 0), 0u) << boxes[0];
    EXPECT_GT(IndexOf("module id=500000 result=unknown"), IndexOf("messagebox")) << All();
    const std::vector<std::string> shutdown = {"shell step=framework-shut-down", "shell step=exit code=0",
                                               "shell step=volume-restored"};
    for (const std::string& step : shutdown) EXPECT_NE(IndexOf(step), -1) << step << "\n" << All();
    fs::remove_all(cd);
    fs::remove_all(machine / "hd");
  }
}

// A damaged archive of the Plaza: the first module cannot open, which is said with the
// resource failure's message and the fatal report's, and the program ends through its normal
// shutdown (it ended with code 3 without it).
TEST_F(NebrixProgramTest, ADamagedPlazaArchiveIsReportedAndTheProgramShutsDownInOrder) {
  const fs::path cd = CopyOfTheCd(dir);
  fs::resize_file(cd / "Data/Plaza.elf", 3000);
  EXPECT_EQ(Run("wait 1000\n", "NEBRIX_CD='" + cd.string() + "'"), 1) << All();
  const auto boxes = Lines("messagebox");
  ASSERT_EQ(boxes.size(), 2u) << All();
  EXPECT_EQ(boxes[0].rfind(Box("An unspecified error occurred while accessing D:\\\\Data\\\\Plaza.elf.", "icon=exclamation"), 0),
            0u)
      << boxes[0];
  EXPECT_EQ(boxes[1].rfind(Box("The application must exit due to an error.", "icon=stop"), 0), 0u) << boxes[1];
  const std::vector<std::string> order = {"module id=500001 result=failed", "shell step=framework-shut-down",
                                          "shell step=sound-closed", "shell step=exit code=1",
                                          "shell step=volume-restored"};
  int last = -1;
  for (const std::string& step : order) {
    const int at = IndexOf(step);
    EXPECT_GT(at, last) << step << "\n" << All();
    last = at;
  }
}

// Settings files far too large to be ones (the program's own ini file, a user's file, the
// system's WIN.INI) do not stop the start: each is named on stderr and in the trace and kept
// aside beside itself, and the program runs without it (the damaged user is left out, the
// others stay).
TEST_F(NebrixProgramTest, OversizedSettingsFilesAreSetAsideAndTheProgramRuns) {
  WriteText(machine / "hd/NEBRIX/Kid00001/ORVNKID.INI", "[UserInfo]\r\nName=Eve\r\n");
  WriteText(machine / "hd/WINDOWS/nebrix.ini", std::string(4u << 20, 'x'));
  const std::vector<fs::path> huge = {machine / "hd/NEBRIX/Kid00002/ORVNKID.INI", machine / "hd/WINDOWS/WIN.INI"};
  for (const fs::path& file : huge) {
    WriteText(file, "");
    fs::resize_file(file, std::uintmax_t(100) << 20);
  }
  EXPECT_EQ(Run("wait 1000\n"), 0) << All();
  EXPECT_NE(IndexOf("module id=500001 result=open"), -1) << All();
  EXPECT_TRUE(Lines("messagebox").empty()) << All();
  const std::vector<fs::path> damaged = {machine / "hd/WINDOWS/nebrix.ini", huge[0], huge[1]};
  for (const fs::path& file : damaged) {
    const std::string kept = file.string() + ".bad";
    EXPECT_NE(err.find("nebrix: The settings file " + file.string() + " is damaged (it is larger than 256 KB); it was kept as " +
                       kept + " and the program goes on without it.\n"),
              std::string::npos)
        << All();
    EXPECT_NE(IndexOf("settings event=set-aside file=" + file.string()), -1) << All();
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
  EXPECT_EQ(fs::file_size(huge[0].string() + ".bad"), std::uintmax_t(100) << 20);
  EXPECT_EQ(ReadText(machine / "hd/NEBRIX/Kid00001/ORVNKID.INI"), "[UserInfo]\r\nName=Eve\r\n");
  EXPECT_NE(IndexOf("shell step=exit code=0"), -1) << All();
}

// A lock that cannot be taken (a folder in its place) would let two copies share one machine
// folder: the program refuses to start and names the path.
TEST_F(NebrixProgramTest, AOneCopyLockThatCannotBeTakenRefusesTheStart) {
  const fs::path lock = machine / "Vantoro Nebrix Raverazi.lock";
  fs::create_directories(lock);
  EXPECT_EQ(Run(""), 1) << All();
  const auto boxes = Lines("messagebox");
  ASSERT_EQ(boxes.size(), 1u) << All();
  EXPECT_EQ(boxes[0].rfind(Box("Unable to launch the application: the lock that keeps a second copy of it away cannot "
                               "be used (cannot open " +
                                   lock.string() + ": Is a directory).",
                               "icon=exclamation buttons=ok"),
                           0),
            0u)
      << boxes[0];
  EXPECT_EQ(IndexOf("shell step=frame"), -1);
  EXPECT_TRUE(fs::is_directory(lock));
}

// What a save cut short left in the machine folder (the atomic writer's temporary files of a
// process that is gone) is removed at the start, under the lock; nothing else is touched.
TEST_F(NebrixProgramTest, TheStartSweepsTheTemporaryFilesOfSavesCutShort) {
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string pid = std::to_string(gone);
  const std::vector<fs::path> left = {machine / ("registry.dat.tmp" + pid + "-0"),
                                      machine / ("hd/NEBRIX/Kid00000/Guest.ini.tmp" + pid + "-3")};
  const std::vector<fs::path> kept = {machine / "hd/NEBRIX/notes.tmp", machine / ("hd/WINDOWS/a.tmp" + pid)};
  for (const fs::path& f : left) WriteText(f, "half");
  for (const fs::path& f : kept) WriteText(f, "keep");
  EXPECT_EQ(Run(""), 0) << All();
  for (const fs::path& f : left) {
    EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_NE(IndexOf("shell step=left-temporary-file-removed file=" + platform::Trace::Value(f.string())), -1) << All();
  }
  for (const fs::path& f : kept) EXPECT_EQ(ReadText(f), "keep") << f;
  EXPECT_LT(IndexOf("shell step=left-temporary-file-removed"), IndexOf("shell step=heap-pool")) << All();
}

TEST_F(NebrixProgramTest, ASecondCopyAsksTheFirstToComeToTheFrontAndEndsWithoutAWord) {
  platform::Machine first(machine, NEBRIX_BINARY_DIR "/cd");
  platform::SetMachine(&first);
  platform::InstanceLock running("Vantoro Nebrix Raverazi");
  ASSERT_TRUE(running.Held());
  platform::TakeFrontRequest();
  EXPECT_EQ(Run(""), 0) << All();
  platform::SetMachine(nullptr);
  EXPECT_TRUE(Lines("messagebox").empty()) << All();
  EXPECT_NE(IndexOf("shell step=second-copy asked=yes"), -1) << All();
  EXPECT_EQ(IndexOf("shell step=frame"), -1);
  EXPECT_TRUE(platform::TakeFrontRequest());
}

}  // namespace
