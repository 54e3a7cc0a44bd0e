// The flictool content tool: makes FLC animations from frames drawn as indexed PNG files and
// turns FLICs back into one PNG a frame, both through the program's own FLIC reader.
#pragma once
#include "platform/base/WinTypes.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace flictool {

// What a manifest says: the delay between frames and the frame pictures, in order (paths as
// written, relative to the manifest's folder).
struct FlicManifest {
  DWORD delay = 0;
  std::vector<std::string> frames;
};

// Reads a manifest's text; `name` names it in errors. Throws tools::ToolFailure ("NAME: line
// N: ...") for a line it does not understand.
FlicManifest ParseFlicManifest(const std::string& text, const std::string& name);

// Runs the tool on its arguments (without the program name). Answers the exit status: 0 on
// success, 1 on bad input, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace flictool
