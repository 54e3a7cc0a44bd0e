// The elfpack content tool: packs resources into a ".elf" archive, lists an archive and
// extracts one resource. Works on host paths.
#pragma once
#include "framework/formats/ElfFormat.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace elfpack {

// One line of a manifest: the resource and the file that holds its bytes (unquoted, as given).
struct ManifestEntry {
  XResType type = 0;
  LONG id = 0;
  std::string file;
};

// The entries of a manifest's text in order. Bad lines throw tools::ToolFailure with the
// one-line reason "name:LINE: why".
std::vector<ManifestEntry> ParseManifest(const std::string& text, const std::string& name);

// The checked directory of the archive of length bytes that read reads; a bad archive throws
// tools::ToolFailure "name: why".
XElfDirectory ReadArchiveDirectory(std::uint64_t length, const XElfReadFn& read,
                                   const std::string& name);

// What list prints for a directory: one line an entry, e.g. "'PCX ' 1234 5678".
std::string ListDirectory(const XElfDirectory& directory);

// Runs the tool on its arguments (without the program name). Messages go to out and err.
// Answers the process exit code: 0 on success, 1 on bad input, 2 on a usage error.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace elfpack
