#include "tools/rc/ScriptWords.h"

#include "tools/rc/RcScript.h"

namespace rc {

std::vector<std::string> ScriptWords(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    if (line[i] == '"') {
      // The marker stays even for an empty text, which comes out as a lone quote and so still
      // counts as a word.
      std::string text = "\"";
      for (++i;; ++i) {
        if (i >= line.size()) throw RcFailure{0, "unterminated string"};
        const char c = line[i];
        if (c == '"') {
          ++i;
          break;
        }
        if (c == '\\') {
          if (++i >= line.size()) throw RcFailure{0, "unterminated string"};
          switch (line[i]) {
            case '"': text += '"'; break;
            case '\\': text += '\\'; break;
            case 'n': text += '\n'; break;
            case 't': text += '\t'; break;
            default: throw RcFailure{0, "unknown escape"};
          }
          continue;
        }
        text += c;
      }
      out.push_back(text);
      continue;
    }
    // A bare word runs to the next blank, so a # or a quote inside it is kept as part of it.
    const std::size_t b = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    out.push_back(line.substr(b, i - b));
  }
  return out;
}

}  // namespace rc
