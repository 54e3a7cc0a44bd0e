// The command line every content tool shares: "tool COMMAND ARGS...", where "--help", "-h" or
// "help" prints the tool's help, and every failure ends as the tool's one-line error.
#pragma once
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// One command of a tool. `run` gets the whole command line, the command's name first, and
// answers the exit status; it throws ToolFailure, ToolUsageError or a class-library
// exception on failure.
struct ToolCommand {
  std::string name;
  std::function<int(const std::vector<std::string>& args, std::ostream& out)> run;
};

// Runs the command that args[0] names. Help writes `help` on out and answers 0; no command or
// one the tool does not have is a usage error. Every failure is written on err as one line
// (ReportToolFailure) and answers its exit status: 1 for bad input, 2 for a usage error.
int RunToolCommand(const char* tool, const char* help, const std::vector<ToolCommand>& commands,
                   const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// A tool's main: its arguments after the program name, given to `run` with the standard
// output and error streams.
using ToolRun = int (*)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int ToolMain(int argc, char** argv, ToolRun run);

}  // namespace tools
