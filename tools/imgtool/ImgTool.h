// The imgtool content tool: makes PCX pictures, GCD pictures ('IMG '), colour tables ('PAL ')
// and resource sets from PNG files, and turns them back into PNG files, all through the
// framework's own readers and writers.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace imgtool {

// Runs the tool on its arguments (without the program name). Messages go to out and err.
// Answers the process exit code: 0 on success, 1 on bad input, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace imgtool
