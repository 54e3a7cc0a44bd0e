// Command lines as Windows has them: one text, the program first, then the arguments, quoted
// with the rules the C runtime's reader undoes (backslashes count only before a double quote).
#pragma once
#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One argument as it is written into a command line: as it is when it holds no blank, tab or
// double quote (and is not empty), else in double quotes, with a backslash before each quote
// and the backslashes before a quote (and at the end) doubled.
std::string QuoteArgument(std::string_view argument);
// The command line of a program path and arguments: the path in double quotes (as Windows'
// shell starts programs), then each argument quoted, separated by one blank.
std::string BuildCommandLine(std::string_view programPath, const std::vector<std::string>& arguments);

// The program word of a command line: up to the first blank or tab, or the text between double
// quotes when it starts with one; `rest` is what follows, its leading blanks taken off.
std::string ProgramWord(std::string_view commandLine, std::string_view* rest = nullptr);
// The arguments of the text after the program word, read as the C runtime reads them.
std::vector<std::string> SplitArguments(std::string_view text);

}  // namespace platform

// The running program's command line: the one it was started with by a program of the
// machine (NEBRIX_COMMAND_LINE), else its Windows program path and its arguments joined by
// BuildCommandLine. The text stays the same for the whole run.
LPSTR GetCommandLine();
inline LPSTR GetCommandLineA() { return GetCommandLine(); }
