// The programs running on a machine folder, the files they hold in use, and the recorded
// restart with the boot that follows it.
#include "platform/machine/Restart.h"
#include "platform/machine/RunningPrograms.h"

#include "platform/base/Handles.h"
#include "platform/base/Trace.h"
#include "platform/base/WinError.h"
#include "platform/machine/Machine.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Another program on the machine, in a child process: it registers as running from `path`
// (as a started program does) and waits until it is killed. Only calls that are safe after a
// fork.
class OtherProgram {
 public:
  OtherProgram(const fs::path& machineRoot, const std::string& path) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    const std::string folder = (machineRoot / "running").string();
    ::mkdir(folder.c_str(), 0755);
    child_ = ::fork();
    if (child_ == 0) {
      char name[64];
      std::snprintf(name, sizeof name, "/%d.0", static_cast<int>(::getpid()));
      const std::string file = folder + name;
      const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      const std::string text = path + "\n";
      if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(1);
      if (::write(ready[1], "x", 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    char byte = 0;
    if (child_ > 0 && ::read(ready[0], &byte, 1) != 1) child_ = -1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~OtherProgram() { End(); }
  void End() {
    if (child_ <= 0) return;
    ::kill(child_, SIGKILL);
    int status = 0;
    ::waitpid(child_, &status, 0);
    child_ = -1;
  }
  int Process() const { return child_; }

 private:
  pid_t child_ = -1;
};

TEST(RunningPrograms, AFileIsInUseWhileAProgramRunsFromItOrHoldsAClaim) {
  platform::ScopedTestMachine m;
  m.WriteHostFile("C:\\ORVANE\\PLAZA.ELF", "x");
  EXPECT_FALSE(platform::IsFileInUse("C:\\ORVANE\\PLAZA.ELF"));
  {
    platform::InUseClaim claim("c:\\orvane\\plaza.elf");
    ASSERT_TRUE(claim.Held());
    EXPECT_TRUE(platform::IsFileInUse("C:\\Orvane\\Plaza.elf"));  // as Windows compares paths
    EXPECT_FALSE(platform::IsFileInUse("C:\\ORVANE\\WIN.ELF"));
    EXPECT_TRUE(platform::OtherProgramsOnMachine().empty());       // this process's own claim
  }
  EXPECT_FALSE(platform::IsFileInUse("C:\\ORVANE\\PLAZA.ELF"));

  OtherProgram other(m.Root(), "C:\\ORVANE\\NEBRIX.EXE");
  ASSERT_GT(other.Process(), 0);
  EXPECT_TRUE(platform::IsFileInUse("C:\\ORVANE\\NEBRIX.EXE"));
  EXPECT_EQ(platform::OtherProgramsOnMachine(), std::vector<int>{other.Process()});
  other.End();  // however it ends, it runs no more and its entry goes at the next look
  EXPECT_FALSE(platform::IsFileInUse("C:\\ORVANE\\NEBRIX.EXE"));
  EXPECT_TRUE(platform::OtherProgramsOnMachine().empty());
  EXPECT_TRUE(fs::is_empty(m.Root() / "running"));
}

class Boot : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Trace::StartCapture();
    m.WriteHostFile("C:\\ORVANE\\NEBRIX.EXE", "old");
    m.WriteHostFile("C:\\ORVANE\\NEBRI1A2.TMP", "new");
    m.WriteHostFile("C:\\ORVANE\\GONE.DLL", "gone");
    m.WriteHostFile("C:\\WINDOWS\\WININIT.INI",
                    "[rename]\r\n"
                    "NUL=C:\\ORVANE\\NEBRIX.EXE\r\n"
                    "NUL=C:\\ORVANE\\GONE.DLL\r\n"
                    "C:\\ORVANE\\NEBRIX.EXE=C:\\ORVANE\\NEBRI1A2.TMP\r\n"
                    "NUL=C:\\ORVANE\\NOT-THERE.TXT\r\n"
                    "[Other]\r\n"
                    "kept=yes\r\n");
  }
  void TearDown() override { platform::Trace::StopCapture(); }
  std::vector<std::string> BootLines() const {
    std::vector<std::string> lines;
    for (const std::string& l : platform::Trace::Captured()) {
      if (l.rfind("boot ", 0) == 0) lines.push_back(l);
    }
    return lines;
  }

  platform::ScopedTestMachine m;
};

TEST_F(Boot, TheStartAfterARecordedRestartRunsTheRenameLinesOnce) {
  EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT, 0));
  ASSERT_TRUE(platform::RestartIsRecorded(m.machine()));
  platform::StartProgramOnMachine(m.machine());
  EXPECT_EQ(m.ReadHostFile("C:\\ORVANE\\NEBRIX.EXE"), "new");
  EXPECT_FALSE(fs::exists(m.Host("C:\\ORVANE\\NEBRI1A2.TMP")));
  EXPECT_FALSE(fs::exists(m.Host("C:\\ORVANE\\GONE.DLL")));
  EXPECT_EQ(m.ReadHostFile("C:\\WINDOWS\\WININIT.INI"), "[Other]\r\nkept=yes\r\n");
  EXPECT_FALSE(platform::RestartIsRecorded(m.machine()));
  EXPECT_EQ(BootLines(), (std::vector<std::string>{
                             R"(boot event=delete path="C:\\ORVANE\\NEBRIX.EXE")",
                             R"(boot event=delete path="C:\\ORVANE\\GONE.DLL")",
                             R"(boot event=move from="C:\\ORVANE\\NEBRI1A2.TMP" to="C:\\ORVANE\\NEBRIX.EXE")",
                             R"(boot event=delete path="C:\\ORVANE\\NOT-THERE.TXT" error=2)",
                             "boot event=done lines=4",
                         }));
  // Once: the next start finds nothing to do.
  m.WriteHostFile("C:\\ORVANE\\NEBRIX.EXE", "newer");
  platform::StartProgramOnMachine(m.machine());
  EXPECT_EQ(m.ReadHostFile("C:\\ORVANE\\NEBRIX.EXE"), "newer");
  EXPECT_EQ(BootLines().size(), 5u);
}

// While another program holds the machine it has not been restarted: the boot waits for a
// start that finds the machine to itself.
TEST_F(Boot, WaitsWhileAnotherProgramHoldsTheMachine) {
  platform::RecordRestart(m.machine(), "test");
  OtherProgram other(m.Root(), "C:\\WINDOWS\\OTHER.EXE");
  platform::StartProgramOnMachine(m.machine());
  EXPECT_EQ(m.ReadHostFile("C:\\ORVANE\\NEBRIX.EXE"), "old");
  EXPECT_TRUE(platform::RestartIsRecorded(m.machine()));
  other.End();
  platform::StartProgramOnMachine(m.machine());
  EXPECT_EQ(m.ReadHostFile("C:\\ORVANE\\NEBRIX.EXE"), "new");
}

// A restart recorded by hand (any file restart.txt) boots the same way; a log-off records none,
// and a WinInit.ini of [rename] lines alone goes when they are done.
TEST_F(Boot, ARestartRecordedByHandBootsAndALogOffRecordsNone) {
  EXPECT_TRUE(ExitWindowsEx(EWX_LOGOFF, 0));
  EXPECT_FALSE(platform::RestartIsRecorded(m.machine()));
  m.WriteHostFile("C:\\WINDOWS\\WININIT.INI", "[rename]\r\nNUL=C:\\ORVANE\\GONE.DLL\r\n");
  std::FILE* f = std::fopen(platform::RestartRecordFile(m.machine()).c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  platform::StartProgramOnMachine(m.machine());
  EXPECT_FALSE(fs::exists(m.Host("C:\\ORVANE\\GONE.DLL")));
  EXPECT_FALSE(fs::exists(m.Host("C:\\WINDOWS\\WININIT.INI")));
}

TEST(ShutdownPrivilege, TheTokenCallsSucceed) {
  HANDLE token = nullptr;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token));
  TOKEN_PRIVILEGES tp;
  ASSERT_TRUE(LookupPrivilegeValue(nullptr, SE_SHUTDOWN_NAME, &tp.Privileges[0].Luid));
  tp.PrivilegeCount = 1;
  tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  EXPECT_TRUE(AdjustTokenPrivileges(token, FALSE, &tp, 0, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_TRUE(CloseHandle(token));
  EXPECT_FALSE(LookupPrivilegeValue(nullptr, "SeTimeZonePrivilege", &tp.Privileges[0].Luid));
}

}  // namespace
