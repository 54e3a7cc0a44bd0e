// nebrix_rc SCRIPT OUTPUT.cpp
// Reads a resource script (format in platform/ExeResources.h) and writes a C++ file that
// defines platform::ProgramResources() with every resource's bytes, plus OUTPUT.cpp.d, a
// dependency file naming the script and every file it uses. Exits 1 with "script:line: why"
// on the first error.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Resource {
  std::string kind;  // the platform::ExeResType enumerator
  unsigned long id = 0;
  std::string name;
  std::string bytes;
};

const std::pair<const char*, const char*> kKinds[] = {
    {"STRING", "String"}, {"BITMAP", "Bitmap"}, {"ICON", "Icon"}, {"CURSOR", "Cursor"},
    {"DIALOG", "Dialog"}, {"MENU", "Menu"}, {"ACCELERATORS", "Accelerators"}, {"RCDATA", "RcData"},
};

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

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: nebrix_rc SCRIPT OUTPUT.cpp\n");
    return 2;
  }
  const fs::path script = fs::absolute(argv[1]);
  const fs::path output = argv[2];
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the script\n", script.string().c_str());
    return 1;
  }
  std::vector<Resource> resources;
  std::vector<fs::path> deps{script};
  std::set<std::string> seen;
  std::string line;
  int lineNo = 0;
  try {
    while (std::getline(in, line)) {
      ++lineNo;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t i = 0;
      const std::string kind = Word(line, i);
      if (kind.empty() || kind[0] == '#') continue;
      Resource r;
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
      if (!seen.insert(r.kind + ":" + id).second) throw Failure{"resource " + kind + " " + id + " given twice"};
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      if (r.kind == "String") {
        r.bytes = ParseString(line, i);
      } else {
        std::string file = line.substr(i);
        while (!file.empty() && (file.back() == ' ' || file.back() == '\t')) file.pop_back();
        if (file.empty()) throw Failure{"missing file name"};
        const fs::path p = script.parent_path() / file;
        std::ifstream f(p, std::ios::binary);
        if (!f) throw Failure{"cannot read " + p.string()};
        std::stringstream ss;
        ss << f.rdbuf();
        r.bytes = ss.str();
        deps.push_back(p);
        i = line.size();
      }
      if (Word(line, i).size()) throw Failure{"unexpected text after the resource"};
      resources.push_back(std::move(r));
    }
  } catch (const Failure& f) {
    std::fprintf(stderr, "%s:%d: %s\n", script.string().c_str(), lineNo, f.what.c_str());
    return 1;
  }

  std::ostringstream out;
  out << "// Generated by nebrix_rc from " << script.filename().string() << ". Do not edit.\n"
      << "#include \"platform/ExeResources.h\"\n\nnamespace {\n";
  for (std::size_t n = 0; n < resources.size(); ++n) {
    out << "const BYTE r" << n << "[] = {";
    const std::string& b = resources[n].bytes;
    for (std::size_t k = 0; k < b.size(); ++k) {
      if (k % 16 == 0) out << "\n ";
      out << ' ' << static_cast<unsigned>(static_cast<unsigned char>(b[k])) << ',';
    }
    out << "0};\n";  // one spare byte so that no array is empty
  }
  out << "const platform::ExeResource kTable[] = {\n";
  for (std::size_t n = 0; n < resources.size(); ++n) {
    const Resource& r = resources[n];
    out << "  {platform::ExeResType::" << r.kind << ", " << r.id << "u, "
        << (r.name.empty() ? "nullptr" : "\"" + r.name + "\"") << ", r" << n << ", "
        << r.bytes.size() << "},\n";
  }
  if (resources.empty()) out << "  {platform::ExeResType::RcData, 0u, \"\", nullptr, 0},\n";
  out << "};\n}  // namespace\n\nnamespace platform {\n"
      << "ExeResourceTable ProgramResources() { return {kTable, " << resources.size() << "}; }\n"
      << "}  // namespace platform\n";

  const std::string text = out.str();
  {
    std::ofstream o(output, std::ios::binary | std::ios::trunc);
    o << text;
    if (!o) {
      std::fprintf(stderr, "%s: cannot write\n", output.string().c_str());
      return 1;
    }
  }
  std::ofstream d(output.string() + ".d", std::ios::binary | std::ios::trunc);
  d << output.string() << ":";
  for (const auto& p : deps) {
    std::string s = p.string();
    std::string escaped;
    for (char c : s) {
      if (c == ' ') escaped += '\\';
      escaped += c;
    }
    d << " \\\n  " << escaped;
  }
  d << "\n";
  return 0;
}
