/*
 * Finds the command that args[0] names in the tool's table and runs it. One try block surrounds
 * both the lookup and the run, so a missing command, an unknown name and a failure inside the
 * command all end in ReportToolFailure.
 */
#include "tools/common/ToolCommands.h"

#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"

#include <iostream>

namespace tools {

namespace {

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h" || word == "help"; }

const ToolCommand& FindCommand(const std::vector<ToolCommand>& commands, const std::string& name) {
  for (const ToolCommand& c : commands)
    if (c.name == name) return c;
  throw ToolUsageError("unknown command '" + ShownWord(name) + "'");
}

}  // namespace

int RunToolCommand(const char* tool, const char* help, const std::vector<ToolCommand>& commands,
                   const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.empty()) throw ToolUsageError("no command given");
    if (IsHelp(args[0])) {
      out << help;
      return 0;
    }
    return FindCommand(commands, args[0]).run(args, out);
  } catch (...) {
    return ReportToolFailure(tool, err);
  }
}

int ToolMain(int argc, char** argv, ToolRun run) {
  // Leaves out the program's name, so argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  return run(args, std::cout, std::cerr);
}

}  // namespace tools
