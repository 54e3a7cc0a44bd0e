#include "tools/rc/RcScript.h"

#include "tools/rc/DialogScript.h"

#include <cctype>
#include <set>
#include <sstream>
#include <utility>

namespace rc {
namespace {

const std::pair<const char*, const char*> kKinds[] = {
    {"STRING", "String"}, {"BITMAP", "Bitmap"}, {"ICON", "Icon"}, {"CURSOR", "Cursor"},
    {"DIALOG", "Dialog"}, {"MENU", "Menu"}, {"ACCELERATORS", "Accelerators"}, {"RCDATA", "RcData"},
};

// A failure on the current line; ParseResourceScript adds the line number.
struct Failure {
  std::string what;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string ParseString(const std::string& s, std::size_t& i) {
  if (i >= s.size() || s[i] != '"') throw Failure{"expected a string in double quotes"};
  std::string out;
  for (++i; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      ++i;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= s.size()) break;
    switch (s[i]) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case 'x': {
        const int hi = i + 1 < s.size() ? HexValue(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? HexValue(s[i + 2]) : -1;
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) throw Failure{"bad \\x escape"};
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: throw Failure{"unknown escape"};
    }
  }
  throw Failure{"unterminated string"};
}

std::string Word(const std::string& s, std::size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const std::size_t b = i;
  while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
  return s.substr(b, i - b);
}

}  // namespace

std::vector<RcResource> ParseResourceScript(const std::string& text, const RcFileReader& readFile) {
  std::vector<RcResource> resources;
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  try {
    while (std::getline(in, line)) {
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t i = 0;
      const std::string kind = Word(line, i);
      if (kind.empty() || kind[0] == '#') continue;
      RcResource r;
      for (const auto& [word, enumerator] : kKinds) {
        if (kind == word) r.kind = enumerator;
      }
      if (r.kind.empty()) throw Failure{"unknown resource kind " + kind};
      const std::string id = Word(line, i);
      if (id.empty()) throw Failure{"missing resource id"};
      if (id[0] >= '0' && id[0] <= '9') {
        if (id.find_first_not_of("0123456789") != std::string::npos || id.size() > 10 ||
            std::stoull(id) > 0xFFFFFFFFull) {
          throw Failure{"bad resource number " + id};
        }
        r.id = std::stoul(id);
      } else {
        for (char c : id) {
          if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') throw Failure{"bad resource name " + id};
        }
        if (r.kind == "String") throw Failure{"strings are numbered"};
        r.name = id;
      }
      // One resource a parsed id: 3 and 03 are one number, names are found whatever their case.
      std::string key = r.kind + (r.name.empty() ? ":#" + std::to_string(r.id) : ":$");
      for (char c : r.name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!seen.insert(key).second) throw Failure{"resource " + kind + " " + id + " given twice"};
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      const std::size_t restAt = i;
      if (r.kind == "String") {
        r.bytes = ParseString(line, i);
      } else if (r.kind == "Dialog" && Word(line, i) == "BEGIN") {
        // The dialog form: the template's lines up to END.
        if (!Word(line, i).empty()) throw Failure{"unexpected text after BEGIN"};
        const int first = lineNo;
        std::vector<ScriptLine> block;
        bool ended = false;
        while (std::getline(in, line)) {
          ++lineNo;
          if (!line.empty() && line.back() == '\r') line.pop_back();
          std::size_t j = 0;
          if (Word(line, j) == "END" && Word(line, j).empty()) {
            ended = true;
            break;
          }
          block.push_back(ScriptLine{lineNo, line});
        }
        if (!ended) {
          lineNo = first;
          throw Failure{"the dialog has no END"};
        }
        try {
          r.bytes = platform::WriteDialogTemplate(ParseDialogBlock(first, block));
        } catch (const platform::DialogTemplateError& e) {
          lineNo = first;
          throw Failure{e.what()};
        }
        resources.push_back(std::move(r));
        continue;
      } else {
        i = restAt;
        std::string file = line.substr(i);
        while (!file.empty() && (file.back() == ' ' || file.back() == '\t')) file.pop_back();
        if (file.empty()) throw Failure{"missing file name"};
        try {
          r.bytes = readFile(file);
        } catch (const RcFailure& f) {
          throw Failure{f.what};
        }
        i = line.size();
      }
      if (Word(line, i).size()) throw Failure{"unexpected text after the resource"};
      resources.push_back(std::move(r));
    }
  } catch (const Failure& f) {
    throw RcFailure{lineNo, f.what};
  }
  return resources;
}

}  // namespace rc
