/*
 * Checks the shared command line with a small demo tool, and the quoting of words in error lines.
 * RunDemo calls RunToolCommand with string streams and returns the status and both texts in a
 * Runs, so a test can compare them exactly.
 */
#include "tools/common/ToolCommands.h"

#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"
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
    std::string line;
  };
  // The usage errors answer 2 and end with the --help hint; failures thrown inside a command
  // answer 1 without it. The long word's first 60 bytes are pa, the line break, ck and 55 more k,
  // so 56 k follow the c.
  const Case cases[] = {
      {{}, 2, "demo: no command given (see demo --help)\n"},
      {{"pack"}, 2, "demo: unknown command 'pack' (see demo --help)\n"},
      {{std::string("pa\nck") + std::string(100, 'k')}, 2,
       "demo: unknown command 'pa\\x0Ac" + std::string(56, 'k') + "...' (see demo --help)\n"},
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

// A word an error line quotes: at most 60 characters, and nothing in it that could break or
// colour the line.
TEST(ToolWords, AQuotedWordIsCutAndEscaped) {
  // Tries both sides of the limit, 60 and 61 bytes. The last word has 61: its first line break is
  // byte 60 and is escaped, the second falls past the limit and becomes the dots. The NUL case
  // passes its length, since a plain literal would end at the NUL.
  const struct {
    std::string word;
    std::string shown;
  } cases[] = {
      {"frame", "frame"},
      {"", ""},
      {std::string(60, 'a'), std::string(60, 'a')},
      {std::string(61, 'a'), std::string(60, 'a') + "..."},
      {std::string(1 << 20, 'b'), std::string(60, 'b') + "..."},
      {"a\nb\tc\r", "a\\x0Ab\\x09c\\x0D"},
      {"\x1b[31mred", "\\x1B[31mred"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"\x7f\x80\xff", "\\x7F\\x80\\xFF"},
      {"C:\\x41", "C:\\\\x41"},
      {std::string(59, 'c') + "\n\n", std::string(59, 'c') + "\\x0A..."},
  };
  // substr keeps the message of a failed check short for the megabyte word.
  for (const auto& c : cases) EXPECT_EQ(tools::ShownWord(c.word), c.shown) << c.word.substr(0, 80);
}

}  // namespace
