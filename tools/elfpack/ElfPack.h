// The elfpack content tool: packs resources into a ".elf" archive, lists an archive and
// extracts one resource. Works on host paths.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace elfpack {

// Runs the tool on its arguments (without the program name). Messages go to out and err.
// Answers the process exit code: 0 on success, 1 on bad input, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace elfpack
