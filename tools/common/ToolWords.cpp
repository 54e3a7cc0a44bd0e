/*
 * Escapes a word byte by byte up to a limit that counts the word's own bytes, so 60 control bytes
 * show as 240 characters without the dots.
 */
#include "tools/common/ToolWords.h"

namespace tools {

std::string ShownWord(std::string_view word) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t i = 0; i < word.size() && i < kMaxShownWord; ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    // Doubled, so a backslash in the word cannot pass for the start of an escape.
    if (c == '\\') {
      shown += "\\\\";
    } else if (c < 0x20 || c >= 0x7F) {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 15];
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (word.size() > kMaxShownWord) shown += "...";
  return shown;
}

}  // namespace tools
