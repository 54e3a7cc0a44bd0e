// The animc content tool: compiles a text description of a sequence (references, frames with
// durations, events and sounds, keys per track with image and position) into an 'ANIM'
// resource, and decompiles 'ANIM' resources back into the text, through the framework's own
// reader and writer.
#pragma once
#include "framework/formats/XAnimFormat.h"
#include "tools/common/ToolFiles.h"

#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace animc {

// Bad input: the message names the line ("line 4: ...") where there is one.
using Failure = tools::ToolFailure;

// The sequence a description gives. Throws Failure.
XAnimSequence ParseDescription(const std::string& text);

// The description of a sequence; ParseDescription gives the sequence back, except that every
// present byte other than 0 reads back as 1.
std::string FormatDescription(const XAnimSequence& sequence);

// Runs the tool on its arguments (without the program name). Messages go to out and err.
// Answers the process exit code: 0 on success, 1 on bad input, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace animc
