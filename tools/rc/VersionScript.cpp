/*
 * Compiles the lines of a version block into a VersionResource. ParseVersionBlock splits each line
 * with ScriptWords, hands the words to ParseLine, which fills the resource according to the first
 * word, and then checks and completes the whole. The helpers throw a local Failure without a line;
 * the variable at in ParseVersionBlock remembers which line to blame.
 */
#include "tools/rc/VersionScript.h"

#include "tools/rc/RcScript.h"
#include "tools/rc/ScriptWords.h"

#include <cstdlib>
#include <map>

namespace rc {
namespace {

struct Failure {
  std::string what;
};

unsigned long Number(const std::string& w, unsigned long max, const char* what) {
  if (w.empty() || IsScriptText(w)) throw Failure{std::string("expected ") + what};
  char* end = nullptr;
  // Base 0 accepts decimal, 0x hex and octal with a leading zero: 0x0409 is 1033 and 010 is 8. A
  // minus sign needs its own refusal below, because strtoul would wrap the value instead of
  // failing.
  const unsigned long v = std::strtoul(w.c_str(), &end, 0);
  if (*end != '\0' || w[0] == '-' || v > max) throw Failure{std::string("bad ") + what + " " + w};
  return v;
}

// "1,2,0,0" or "1 2 0 0": the two 32-bit halves of a version.
void Version(const std::vector<std::string>& words, DWORD& ms, DWORD& ls) {
  std::vector<std::string> parts;
  for (std::size_t k = 1; k < words.size(); ++k) {
    std::string part;
    // The added comma closes the word's last part. Empty parts are dropped, so "1, 2, 0, 0" also
    // gives four numbers.
    for (char c : words[k] + ",") {
      if (c != ',') {
        part += c;
      } else if (!part.empty()) {
        parts.push_back(part);
        part.clear();
      }
    }
  }
  if (parts.size() != 4) throw Failure{"a version is four numbers"};
  unsigned long n[4];
  for (int k = 0; k < 4; ++k) n[k] = Number(parts[static_cast<std::size_t>(k)], 0xFFFF, "version number");
  // The first number of each pair is the high half: 1,2,0,0 gives ms 0x00010002 and ls 0.
  ms = static_cast<DWORD>((n[0] << 16) | n[1]);
  ls = static_cast<DWORD>((n[2] << 16) | n[3]);
}

const std::map<std::string, DWORD> kFileTypes = {
    {"UNKNOWN", VFT_UNKNOWN}, {"APP", VFT_APP},   {"DLL", VFT_DLL},
    {"DRV", VFT_DRV},         {"FONT", VFT_FONT}, {"STATIC_LIB", VFT_STATIC_LIB},
};

// Needs at least one word, which the caller ensures. A repeated line overwrites the earlier one,
// except VALUE, whose names must differ.
void ParseLine(const std::vector<std::string>& w, platform::VersionResource& r, bool& haveFileVersion) {
  const std::string& head = w[0];
  if (head == "FILEVERSION") {
    Version(w, r.fixed.dwFileVersionMS, r.fixed.dwFileVersionLS);
    haveFileVersion = true;
  } else if (head == "PRODUCTVERSION") {
    Version(w, r.fixed.dwProductVersionMS, r.fixed.dwProductVersionLS);
  } else if (head == "FILETYPE") {
    if (w.size() != 2) throw Failure{"FILETYPE takes one type"};
    const auto it = kFileTypes.find(w[1]);
    // A word that is not a known type is tried as a number, so a misspelt type is reported as a
    // bad file type.
    r.fixed.dwFileType = it != kFileTypes.end() ? it->second : static_cast<DWORD>(Number(w[1], 0xFFFFFFFF, "file type"));
  } else if (head == "TRANSLATION") {
    if (w.size() != 3) throw Failure{"TRANSLATION takes a language and a code page"};
    r.language = static_cast<WORD>(Number(w[1], 0xFFFF, "language"));
    r.codePage = static_cast<WORD>(Number(w[2], 0xFFFF, "code page"));
  } else if (head == "VALUE") {
    if (w.size() != 3 || !IsScriptText(w[1]) || !IsScriptText(w[2])) {
      throw Failure{"VALUE takes a name and a text, each in double quotes"};
    }
    const std::string name = w[1].substr(1);
    if (name.empty()) throw Failure{"a value needs a name"};
    // A linear search over a list that keeps the script's order; names differing only in case
    // count as different.
    for (const auto& [known, value] : r.strings) {
      if (known == name) throw Failure{"the value " + name + " is given twice"};
    }
    r.strings.emplace_back(name, w[2].substr(1));
  } else {
    throw Failure{"unknown version line " + head};
  }
}

}  // namespace

platform::VersionResource ParseVersionBlock(int headerLine, const std::vector<ScriptLine>& lines) {
  platform::VersionResource r;
  r.fixed.dwFileType = VFT_APP;
  bool haveFileVersion = false;
  int at = headerLine;
  try {
    for (const ScriptLine& line : lines) {
      at = line.number;
      const std::vector<std::string> words = ScriptWords(line.text);
      if (!words.empty()) ParseLine(words, r, haveFileVersion);
    }
    // From here on an error concerns the block as a whole, so the opening line is blamed.
    at = headerLine;
    if (!haveFileVersion) throw Failure{"the version has no FILEVERSION"};
    // A product version still zero after the last line takes the file version's numbers.
    if (r.fixed.dwProductVersionMS == 0 && r.fixed.dwProductVersionLS == 0) {
      r.fixed.dwProductVersionMS = r.fixed.dwFileVersionMS;
      r.fixed.dwProductVersionLS = r.fixed.dwFileVersionLS;
    }
    // The result is dropped; the call is made for its VersionBlockError, reported below at the
    // opening line.
    platform::WriteVersionBlock(r);  // it must fit a block
  } catch (const Failure& f) {
    throw RcFailure{at, f.what};
  } catch (const RcFailure& f) {
    throw RcFailure{at, f.what};
  } catch (const platform::VersionBlockError& e) {
    throw RcFailure{headerLine, e.what()};
  }
  return r;
}

}  // namespace rc
