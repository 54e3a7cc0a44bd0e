// Replacing a file so that a crash at any moment leaves either the old or the new contents:
// the new contents go to a temporary file in the same folder, are flushed to the disk, and the
// temporary file is then renamed over the old one.
#pragma once
#include <filesystem>
#include <string_view>

namespace platform {

// Returns 0, or the host errno of the step that failed (the old file is then untouched).
int WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

}  // namespace platform
