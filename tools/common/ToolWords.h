// How a tool's one-line error shows a word it was given (a word of an input file or of the
// command line): whatever the word holds, the error stays one short line.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// The most characters of a word an error shows.
constexpr std::size_t kMaxShownWord = 60;

// The word as an error shows it: its first 60 characters, then "..." when it is longer; a byte
// that is not printable ASCII (a control byte, a line break, DEL, a byte of 0x80 or more) as
// \xNN and a backslash as \\, so that nothing of it can break or colour the line.
std::string ShownWord(std::string_view word);

}  // namespace tools
