// A test that runs one of our programs as a person would run it headless: in a folder of the
// test's own (the program's working folder, which gets its screenshots and its trace), on a
// machine of its own there whose drive D: is a CD image, on an input script. A run that hangs
// is ended after two minutes. The folder goes when the test passes.
#pragma once
#include "platform/testing/HeadlessFixture.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace platform::testing {

// The whole of a text file; empty when there is none.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What to run.
struct ProgramRun {
  std::string program;      // the program's path
  std::string cd;           // the CD image, drive D: (NEBRIX_CD)
  std::string script;       // the input script (NEBRIX_SCRIPT), from the test's folder
  std::string env = {};     // more of the environment: "NAME=value ..."
  std::string options = {}; // the program's arguments
};

class ProgramRunTest : public ::testing::Test {
 protected:
  // `stem` names the test's folders under the temporary folder.
  explicit ProgramRunTest(std::string stem) : stem_(std::move(stem)) {}

  void SetUp() override { dir = MakeTestFolder(stem_); }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir);
  }

  // Runs it; answers its exit status, -1 when it did not exit. out, err and trace hold its
  // standard output and error and its trace (NEBRIX_TRACE).
  int RunProgram(const ProgramRun& run) {
    const std::string command = "cd '" + dir.string() + "' && timeout 120 env " + run.env +
                                " NEBRIX_BACKEND=headless NEBRIX_MACHINE='" + (dir / "machine").string() +
                                "' NEBRIX_CD='" + run.cd + "' NEBRIX_SCRIPT='" + run.script +
                                "' NEBRIX_TRACE=trace.txt '" + run.program + "' " + run.options + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    out = ReadText(dir / "out.txt");
    err = ReadText(dir / "err.txt");
    trace = ReadText(dir / "trace.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir;
  std::string out, err, trace;

 private:
  std::string stem_;
};

}  // namespace platform::testing
