#include "tools/common/ToolCommands.h"

#include "tools/common/ToolFiles.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace {

// A tool of three commands: one that echoes its arguments, one that fails on its input and one
// that misuses the class library.
struct Runs {
  std::ostringstream out, err;
  int status = -1;
};

Runs RunDemo(const std::vector<std::string>& args) {
  static const std::vector<tools::ToolCommand> commands = {
      {"echo",
       [](const std::vector<std::string>& a, std::ostream& out) {
         for (const auto& w : a) out << w << ';';
         return 0;
       }},
      {"bad", [](const std::vector<std::string>&, std::ostream&) -> int { throw tools::ToolFailure("in.txt: no colours"); }},
      {"lib", [](const std::vector<std::string>&, std::ostream&) -> int { throw CResourceException("no such picture"); }},
  };
  Runs r;
  r.status = tools::RunToolCommand("demo", "demo COMMAND\n", commands, args, r.out, r.err);
  return r;
}

TEST(ToolCommands, HelpIsPrintedForEachOfItsSpellings) {
  for (const char* word : {"--help", "-h", "help"}) {
    SCOPED_TRACE(word);
    Runs r = RunDemo({word});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.str(), "demo COMMAND\n");
    EXPECT_EQ(r.err.str(), "");
  }
}

TEST(ToolCommands, TheCommandGetsTheWholeCommandLine) {
  Runs r = RunDemo({"echo", "a", "--b"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.str(), "echo;a;--b;");
}

TEST(ToolCommands, EveryFailureIsOneLineWithItsExitStatus) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* line;
  };
  const Case cases[] = {
      {{}, 2, "demo: no command given (see demo --help)\n"},
      {{"pack"}, 2, "demo: unknown command 'pack' (see demo --help)\n"},
      {{"bad"}, 1, "demo: in.txt: no colours\n"},
      {{"lib"}, 1, "demo: no such picture\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Runs r = RunDemo(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err.str(), c.line);
    EXPECT_EQ(r.out.str(), "");
  }
}

}  // namespace
