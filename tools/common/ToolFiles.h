// What every content tool does with its input and output files: read a whole file, write one
// so that a failed run never leaves a partial file, and report failures on one line.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace tools {

// Bad input or a file that cannot be read or written, with its one-line reason.
struct ToolFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A command line the tool does not understand.
struct ToolUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Called from a catch block: writes the exception being handled as the tool's one-line error
// on err and returns the exit status (2 for a usage error, else 1).
int ReportToolFailure(const char* tool, std::ostream& err);

// "what: <the reason errno gives>".
std::string SysError(const std::string& what);

// The most a tool reads of one input: a resource's size is a signed 32-bit count.
constexpr std::uint64_t kMaxResourceBytes = 0x7FFFFFFF;
// The most a tool reads of a text it parses (a manifest, a description).
constexpr std::uint64_t kMaxTextBytes = 16u << 20;

// ToolFailure unless path names a regular file ("is a folder", "is not a regular file": a
// device such as /dev/zero would be read for ever).
void CheckRegularFile(const std::string& path);

// The whole file; ToolFailure when it is not a regular file, holds more than maxBytes or
// cannot be read.
std::vector<BYTE> ReadWholeFile(const std::string& path, std::uint64_t maxBytes = kMaxResourceBytes);

// Writes the bytes to a temporary file next to path and renames it over path, so that a failure
// never leaves a partial file; ToolFailure on any error (the old file is then untouched).
void WriteFileAtomically(const std::string& path, const std::vector<BYTE>& bytes);

}  // namespace tools
