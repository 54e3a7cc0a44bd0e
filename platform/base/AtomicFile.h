// Replacing a file so that a crash at any moment leaves either the old or the new contents:
// the new contents go to a temporary file in the same folder, are flushed to the disk, and the
// temporary file is then renamed over the old one.
//
// Whole contents at once go through WriteFileAtomically. A writer that produces its file over
// time (a file open through a long recording) writes the temporary file itself, named by
// TemporaryPathFor, and puts it in place with CommitTemporaryFile once every write succeeded,
// or removes it to keep the old file; CommitNewFile puts it in place only where no file is.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Returns 0, or the host errno of the step that failed (the old file is then untouched).
int WriteFileAtomically(const std::filesystem::path& path, std::string_view contents);

// What is appended to a file's path to name a temporary file beside it: ".tmp", the process
// id, "-" and a number this process never gives twice.
std::string TemporarySuffix();
std::filesystem::path TemporaryPathFor(const std::filesystem::path& path);

// Puts the temporary file `temp`, written and closed, in place of `path`: flushed to the
// disk, renamed over `path` and the rename made durable. Returns 0, or the host errno of the
// step that failed; the temporary file is then removed and `path` is untouched.
int CommitTemporaryFile(const std::filesystem::path& temp, const std::filesystem::path& path);

// As CommitTemporaryFile, but never replaces a file: `path` is linked to the temporary file,
// which fails with EEXIST when a file is there, even one that appeared since the caller looked.
// The temporary file is removed either way.
int CommitNewFile(const std::filesystem::path& temp, const std::filesystem::path& path);

// True when `fileName` is exactly what TemporaryPathFor makes of some file's name: a name,
// ".tmp", digits, "-" and digits.
bool IsTemporaryName(const std::string& fileName);
// A writer killed in the middle leaves its temporary file behind. Removes, in `folder` and
// every folder under it, the files that bear a temporary name of a process that no longer runs
// (nor this one: it has written none yet when it sweeps); answers the files removed. The
// caller must be the only program that writes there, as under a one-copy lock.
std::vector<std::filesystem::path> RemoveLeftTemporaryFiles(const std::filesystem::path& folder);

}  // namespace platform
