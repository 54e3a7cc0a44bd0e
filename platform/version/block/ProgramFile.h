// A program file: what stands on a drive of the machine (the CD image, the installed product)
// for one of the programs this repository builds. It carries the program's version block, so
// that the version service compares and installs it as Windows compares and installs a
// program, and the name of the built program it stands for, which running it starts
// (platform/process/, docs/programs.md).
//
// Layout: the four bytes "NXPF", a 16-bit format number (1), a 16-bit length and the built
// program's name (1 to 64 characters of letters, digits, '_', '-' and '.', not starting with
// '.'), a 32-bit length and the version block (VersionBlock.h; at most 64 KB, and a block that
// reads), and nothing after it. Numbers are little-endian.
#pragma once
#include "platform/version/block/VersionBlock.h"

#include <string>
#include <string_view>

namespace platform {

struct ProgramFile {
  std::string program;       // the built program, found beside the running one
  std::string versionBlock;  // its version block's bytes
};

// True when the bytes begin as a program file does (whatever follows).
bool LooksLikeProgramFile(std::string_view bytes);
// Throws VersionBlockError when the name or the block is not one a program file may hold.
std::string WriteProgramFile(const ProgramFile& file);
// Throws VersionBlockError naming what is wrong.
ProgramFile ReadProgramFile(std::string_view bytes);
// A name a program file may give: a plain file name of the build, never a path.
bool IsBuiltProgramName(std::string_view name);

}  // namespace platform
