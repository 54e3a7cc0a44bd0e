// The palette sources the content tools take (--palette FILE and the like): a PNG (an indexed
// one's palette, or a true-colour one's pixels as the colours), an 8-bit PCX picture's palette,
// or a 'PAL ' colour table's stored colours. Failures are tools::ToolFailure with a one-line
// reason that names the file.
#pragma once
#include "framework/formats/XPcxFormat.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tools {

inline constexpr std::size_t kPalMaxEntries = 256;

// The colours of a palette source given as its bytes; path names it in errors and its
// extension helps tell the kinds apart.
std::vector<XPcxRgb> ColorsFromBytes(const std::string& path, const std::vector<BYTE>& bytes);
// The same from the file.
std::vector<XPcxRgb> LoadColors(const std::string& path);

// A PCX picture by its extension or its contents.
bool LooksLikePcx(const std::string& path, const std::vector<BYTE>& bytes);
// The stored colours of a 'PAL ' resource (no brightening).
std::vector<XPcxRgb> ReadPal(const std::string& path, const std::vector<BYTE>& bytes);

}  // namespace tools
