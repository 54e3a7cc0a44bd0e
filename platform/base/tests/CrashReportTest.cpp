// A crash signal ends the program with one line on the standard error stream and one in the
// trace, and the exit code 128 + the signal; while crashes are left to the system, the signal
// does what it does by default.
#include "platform/base/CrashReport.h"

#include "platform/base/Trace.h"
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `crash` in a child process with its standard error stream and the trace in files of
// `dir`, the report installed (left to the system when `leave`); answers the child's status.
int CrashInChild(const fs::path& dir, int sig, bool leave) {
  const pid_t child = ::fork();
  if (child == 0) {
    const int err = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(1);
    if (!platform::Trace::OpenFile((dir / "trace.txt").string())) ::_exit(1);
    platform::Trace::Line("test", {{"step", "before"}});
    platform::InstallCrashReport("crashtest");
    platform::LeaveCrashesToTheSystem(leave);
    ::raise(sig);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST(CrashReport, ACrashSignalIsWrittenDownAndEndsTheProgram) {
  const fs::path dir = platform::testing::MakeTestFolder("crash-report");
  // The sanitizers keep the memory and arithmetic faults for themselves; these two they leave.
  const struct {
    int sig;
    const char* name;
  } cases[] = {{SIGILL, "SIGILL"}, {SIGABRT, "SIGABRT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = CrashInChild(dir, c.sig, false);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.sig);
    EXPECT_EQ(ReadAll(dir / "err.txt"),
              "crashtest: Internal error.  Exception code: " + std::to_string(c.sig) + " (" + c.name + ")\n");
    EXPECT_EQ(ReadAll(dir / "trace.txt"),
              "test step=before\ncrash signal=" + std::to_string(c.sig) + " name=" + c.name + "\n");
  }
  const int status = CrashInChild(dir, SIGILL, true);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGILL);
  EXPECT_EQ(ReadAll(dir / "err.txt"), "");
  fs::remove_all(dir);
}

}  // namespace
