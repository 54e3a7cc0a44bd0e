// Profile (ini) files with the Windows rules:
// - section and key names ignore case; blanks around names and values are dropped, and a value
//   in matching double or single quotes loses them;
// - a read copies at most size - 1 characters and returns the number copied; a missing key
//   gives the default (trailing blanks removed);
// - a null key lists the section's keys, a null section lists the sections: each name ends in
//   a zero and the list in a second zero; a list that does not fit is cut and returns size - 2;
// - integers are read from the leading digits (an optional sign first), a value without digits
//   is 0, a missing or empty value gives the default;
// - a write with a null value deletes the key, with a null key deletes the section, and with
//   every argument null flushes (the files are always written through, so it only succeeds);
// - a missing file reads as empty and is created by the first write;
// - a file name without a folder is in the Windows folder.
// Writes replace the file as a whole (a new file, then renamed into place), so a failed write
// never damages the old file. Names and values that hold a line break are refused
// (ERROR_INVALID_PARAMETER): they would change the file's structure.
#pragma once
#include "platform/base/WinTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An ini file's lines, with lookups and edits that keep every other line as it was.
class IniFile {
 public:
  // Any text reads: lines that are neither a section, a key nor a comment are kept and ignored.
  static IniFile Parse(std::string_view text);
  std::string Serialize() const;  // lines joined with CR LF

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::vector<std::string> Sections() const;  // first spelling of each, in file order
  std::vector<std::string> Keys(std::string_view section) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool DeleteSection(std::string_view section);
  bool empty() const { return lines_.empty(); }

 private:
  struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed and unquoted
    std::string raw;    // the line as it stands in the file
  };
  static Line Classify(std::string raw);
  // The range of lines [begin, end) of the first section named `section` (begin = header).
  bool FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const;
  std::vector<Line> lines_;
};

// The Windows path that a profile file name stands for.
std::string ProfilePath(std::string_view fileName);

}  // namespace platform

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName);
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// The same on WIN.INI in the Windows folder.
DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
