/*
 * Writes and reads command lines in the Windows manner. QuoteArgument and SplitArguments are a
 * pair: what the first writes, the second reads back as the same argument, so a change to one
 * needs the matching change in the other. GetCommandLine joins the host's own arguments with the
 * same quoting unless the environment supplies a ready line.
 */
#include "platform/process/CommandLine.h"

#include "platform/machine/Machine.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace platform {

std::string QuoteArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) return std::string(argument);
  std::string out = "\"";
  // Backslashes are held back until the next character shows whether they stand before a quote.
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Doubles the held backslashes and adds one for the quote: a\"b is written as "a\\\"b".
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

std::string BuildCommandLine(std::string_view programPath, const std::vector<std::string>& arguments) {
  std::string line = "\"" + std::string(programPath) + "\"";
  for (const std::string& a : arguments) line += " " + QuoteArgument(a);
  return line;
}

std::string ProgramWord(std::string_view line, std::string_view* rest) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  std::string word;
  if (i < line.size() && line[i] == '"') {
    // Without a closing quote the word runs to the end of the line and `rest` is empty.
    const std::size_t close = line.find('"', i + 1);
    word = std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
    i = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    const std::size_t end = line.find_first_of(" \t", i);
    word = std::string(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    i = end == std::string_view::npos ? line.size() : end;
  }
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (rest) *rest = line.substr(i);
  return word;
}

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string arg;
    // Quotes may open and close in the middle of an argument: a" "b is the one argument "a b".
    bool quoted = false;
    while (i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t'))) {
      std::size_t backslashes = 0;
      while (i < text.size() && text[i] == '\\') ++backslashes, ++i;
      if (i < text.size() && text[i] == '"') {
        // Each pair of backslashes before a quote gives one. An odd one left over makes the quote
        // literal; otherwise the quote opens or closes a quoted part.
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2) {
          arg += '"';
        } else if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
          arg += '"';  // "" inside quotes: one quote
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        // The test is repeated because the backslashes may have ended at a blank, which outside
        // quotes ends the argument.
        if (i < text.size() && (quoted || (text[i] != ' ' && text[i] != '\t'))) arg += text[i++];
      }
    }
    // Stored even when empty, so "" counts as an argument.
    args.push_back(std::move(arg));
  }
  return args;
}

namespace {

// The host's arguments after the program's name (/proc/self/cmdline).
std::vector<std::string> HostArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  // Each argument ends with a zero byte, so two in a row mean an empty argument, which is kept.
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] != 0) continue;
    args.emplace_back(all.substr(start, i - start));
    start = i + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

}  // namespace
}  // namespace platform

LPSTR GetCommandLine() {
  static std::string line;
  static std::once_flag once;
  // CreateProcess sets this variable for a child, which thus sees the exact text its parent
  // passed. The result lives in a static string, so the pointer stays valid until the program
  // exits.
  std::call_once(once, [] {
    const char* given = std::getenv("NEBRIX_COMMAND_LINE");
    line = given && *given ? std::string(given)
                           : platform::BuildCommandLine(platform::CurrentMachine().ProgramPath(), platform::HostArguments());
  });
  return line.data();
}
