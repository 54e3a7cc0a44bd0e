// Command lines and running programs from program files, with the stand-in program exitwith.
#include "platform/process/CommandLine.h"
#include "platform/process/Process.h"

#include "platform/base/Handles.h"
#include "platform/base/Trace.h"
#include "platform/base/WinError.h"
#include "platform/testing/ProgramRunTest.h"
#include "platform/testing/TestMachine.h"
#include "platform/version/block/ProgramFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(CommandLine, ArgumentsAreQuotedAsTheRuntimeReadsThemBack) {
  struct Case {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"RebootTRUE", "RebootTRUE"},
      {"", "\"\""},
      {"C:\\Program Files\\Orvane", "\"C:\\Program Files\\Orvane\""},
      {"C:\\Folder\\", "C:\\Folder\\"},
      {"a \\\"b\\", "\"a \\\\\\\"b\\\\\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
  };
  std::vector<std::string> all;
  std::string line;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(platform::QuoteArgument(c.argument), c.quoted);
    // The expected list has one element, so the empty argument must come back as one empty string
    // and not as no argument.
    EXPECT_EQ(platform::SplitArguments(c.quoted), std::vector<std::string>{c.argument});
    all.push_back(c.argument);
  }
  const std::string built = platform::BuildCommandLine("D:\\INSTAVO.EXE", all);
  std::string_view rest;
  EXPECT_EQ(platform::ProgramWord(built, &rest), "D:\\INSTAVO.EXE");
  EXPECT_EQ(platform::SplitArguments(rest), all);
  // A tab separates like a space, and text touching a closing quote joins the same argument ("c
  // d"e gives c de). In """x""" the first quote opens, the doubled quotes inside each give one
  // literal quote, and the last one closes.
  EXPECT_EQ(platform::SplitArguments("  a\tb  \"c d\"e \"\"\"x\"\"\" "), (std::vector<std::string>{"a", "b", "c de", "\"x\""}));
  EXPECT_EQ(platform::ProgramWord("setup.exe /q", &rest), "setup.exe");
  EXPECT_EQ(rest, "/q");
}

TEST(CommandLine, TheRunningProgramsLineStartsWithItsQuotedPath) {
  const std::string line = GetCommandLine();
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line[0], '"');
  EXPECT_EQ(std::string(GetCommandLine()), line);  // the same text for the whole run
}

class Processes : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetBuiltProgramFolderForTesting(NEBRIX_PROGRAM_DIR);
    platform::VersionResource r;
    r.fixed.dwFileVersionMS = 0x00010000;
    const std::string block = platform::WriteVersionBlock(r);
    m.WriteHostFile("C:\\Program Files\\Other Maker\\SETUP.EXE", platform::WriteProgramFile({"exitwith", block}));
    m.WriteHostFile("C:\\WINDOWS\\SYSTEM\\HELPER.EXE", platform::WriteProgramFile({"exitwith", block}));
    m.WriteHostFile("C:\\NOTES.EXE", "not a program");
    m.WriteHostFile("C:\\GONE.EXE", platform::WriteProgramFile({"no-such-program", block}));
  }
  // The folder setting is not part of the fixture and would last into later tests.
  void TearDown() override { platform::SetBuiltProgramFolderForTesting({}); }

  // Runs the command line to its end; its exit code, or a failed start's error (negative).
  long long Run(const char* commandLine) {
    // CreateProcess takes a writable LPSTR, so the constant text is copied first.
    std::string line = commandLine;
    STARTUPINFO si;
    PROCESS_INFORMATION pi;
    if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      // Negative results cannot collide with exit codes: a DWORD widened to long long stays
      // positive, so exit code 0xFFFFFFFF is 4294967295, while error 2 is -2.
      return -static_cast<long long>(GetLastError());
    }
    // The limit makes a hanging child fail the test instead of blocking it. The checks here are
    // EXPECT because ASSERT needs a function returning void.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    return code;
  }

  platform::ScopedTestMachine m;
};

// The host's exit status would keep just the low byte, 300 & 255 = 44, so the 300 and -1 cases
// show that the code travels whole.
TEST_F(Processes, AProgramFileStartsTheProgramItStandsForAndGivesItsWholeExitCode) {
  struct Case {
    const char* commandLine;
    long long result;
  } cases[] = {
      {"\"C:\\Program Files\\Other Maker\\SETUP.EXE\" 7", 7},
      {"C:\\Program Files\\Other Maker\\SETUP.EXE 1", 1},  // the shortest run of words that names a file
      {"C:\\Program Files\\Other Maker\\SETUP 0", 0},      // ".exe" added
      {"helper -1", 0xFFFFFFFF},                            // the system folder; all 32 bits
      {"helper 300", 300},
      {"C:\\NOWHERE.EXE", -ERROR_FILE_NOT_FOUND},
      {"C:\\NO FOLDER\\X.EXE", -ERROR_PATH_NOT_FOUND},
      {"C:\\NOTES.EXE", -ERROR_BAD_EXE_FORMAT},
      {"C:\\GONE.EXE", -ERROR_FILE_NOT_FOUND},  // its program is not in the build
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(Run(c.commandLine), c.result);
  }
  // NOWHERE.EXE and GONE.EXE give the same error, so the message on stderr is what tells them
  // apart. Reading it also ends the capture begun before the loop.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("C:\\GONE.EXE stands for the program no-such-program"),
            std::string::npos);
}

TEST_F(Processes, WinExecAnswersAsWindowsDoes) {
  EXPECT_GT(WinExec("helper 0", 1), 31u);
  EXPECT_EQ(WinExec("C:\\NOWHERE.EXE", 1), 2u);
  EXPECT_EQ(WinExec("C:\\NO FOLDER\\X.EXE", 1), 3u);
  // WinExec has its own number here: CreateProcess reports the same file as ERROR_BAD_EXE_FORMAT.
  EXPECT_EQ(WinExec("C:\\NOTES.EXE", 1), 11u);
}

TEST_F(Processes, AStillRunningProgramIsActiveUntilItEnds) {
  // The child sleeps 300 ms before ending with code 4; the first two checks below must run within
  // that time.
  std::string line = "helper 4 300";
  PROCESS_INFORMATION pi;
  ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A zero timeout polls without blocking.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(pi.hThread, INFINITE), WAIT_OBJECT_0);
  // The end was seen through the thread handle, yet the code stays readable through the process
  // handle until that is closed.
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 4u);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  // The closed handle's old value must be refused by the query and by a second close.
  EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseHandle(pi.hProcess));
}

// The started program runs on this machine with its own program path and command line and the
// current folder, and writes its own trace beside the parent's.
TEST_F(Processes, TheStartedProgramHasItsPathItsLineAndItsOwnTrace) {
  const fs::path dir = m.Root() / "run";
  fs::create_directories(dir);
  const std::string trace = (dir / "trace.txt").string();
  ::setenv("NEBRIX_TRACE", trace.c_str(), 1);
  platform::Trace::StartCapture();
  SetCurrentDirectory("C:\\WINDOWS");
  // Run returns after the child has ended, so its trace file is complete when read below.
  EXPECT_EQ(Run("\"C:\\Program Files\\Other Maker\\SETUP.EXE\" 5 \"two words\""), 5);
  SetCurrentDirectory("C:\\");
  ::unsetenv("NEBRIX_TRACE");
  const std::vector<std::string> lines = platform::Trace::Captured();
  platform::Trace::StopCapture();
  ASSERT_FALSE(lines.empty());
  // rfind from position 0 tests for a prefix; the pid further along differs from run to run.
  EXPECT_EQ(lines.back().rfind("process event=start file=\"C:\\\\Program Files\\\\Other Maker\\\\SETUP.EXE\" "
                               "program=exitwith command=",
                               0),
            0u)
      << lines.back();
  EXPECT_NE(lines.back().find("trace=" + platform::Trace::Value((dir / "trace.exitwith.txt").string())), std::string::npos);
  const std::string child = platform::testing::ReadText(dir / "trace.exitwith.txt");
  // Comparing the whole text also shows that the child wrote one line. Trace values escape
  // backslashes and quotes.
  EXPECT_EQ(child, "exitwith command=\"\\\"C:\\\\Program Files\\\\Other Maker\\\\SETUP.EXE\\\" 5 \\\"two words\\\"\" "
                   "program=\"C:\\\\Program Files\\\\Other Maker\\\\SETUP.EXE\" folder=\"C:\\\\WINDOWS\" code=5\n");
  // The dot in the folder b.c is no extension, so the name goes at the end.
  EXPECT_EQ(platform::ChildFileName("a/b.c/trace", "register"), "a/b.c/trace.register");
  EXPECT_EQ(platform::ChildFileName("install.txt", "register"), "install.register.txt");
}

}  // namespace
