/*
 * Reads the resource script line by line into a list of resources, each with its kind, its number
 * or name, and its finished bytes. A line gives a quoted string, names a file to load through the
 * callback, or opens a block that runs to END; blocks are read from the same stream, so the line
 * counter keeps in step. PNG files for bitmaps, icons and cursors are converted on the way.
 * Helpers throw the local Failure without a line, and ParseResourceScript turns it into an
 * RcFailure at the current line.
 */
#include "tools/rc/RcScript.h"

#include "tools/rc/DialogScript.h"
#include "tools/rc/ImageResources.h"
#include "tools/rc/VersionScript.h"
#include "tools/common/ToolWords.h"

#include <cctype>
#include <set>
#include <sstream>
#include <utility>

namespace rc {
namespace {

// The script's keyword, matched with its exact case, and the kind stored in RcResource. The
// parser's later tests compare the second spelling, so a change here must be made there too.
const std::pair<const char*, const char*> kKinds[] = {
    {"STRING", "String"}, {"BITMAP", "Bitmap"}, {"ICON", "Icon"}, {"CURSOR", "Cursor"},
    {"DIALOG", "Dialog"}, {"MENU", "Menu"}, {"ACCELERATORS", "Accelerators"}, {"RCDATA", "RcData"}, {"VERSION", "Version"},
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

// Reads the quoted text that starts at s[i] and leaves i just past the closing quote, so that the
// caller can go on with the rest of the line.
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
    // A backslash as the last character leaves the loop and is reported as an unterminated string.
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
        // Exactly two hex digits are taken, so \x414 is 'A' (4 * 16 + 1 = 65) followed by the
        // digit 4. \x00 is refused, so the escape cannot put a zero byte in the text.
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) throw Failure{"bad \\x escape"};
        out += static_cast<char>(hi * 16 + lo);
        // Stops on the second digit; the loop's own step moves past it.
        i += 2;
        break;
      }
      default: throw Failure{"unknown escape"};
    }
  }
  throw Failure{"unterminated string"};
}

// Returns the next run of non-blank characters and moves i past it. At the end of the line the
// result is empty, which callers use as their test for nothing left.
std::string Word(const std::string& s, std::size_t& i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  const std::size_t b = i;
  while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
  return s.substr(b, i - b);
}

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

bool ParseNumber(const std::string& word, unsigned long max, unsigned long& out) {
  // The length limit comes before std::stoull so that the conversion cannot go out of range and
  // throw. Signs and hex are refused, and out is left untouched on failure.
  if (word.empty() || word.size() > 10 || word.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long v = std::stoull(word);
  if (v > max) return false;
  out = static_cast<unsigned long>(v);
  return true;
}

// One line of the ACCELERATORS form: KEY COMMAND [VIRTKEY] [CONTROL] [SHIFT] [ALT] [NOINVERT]
// (commas between them allowed), KEY a character in double quotes or a key code. Written as
// the system's record: flags, key, command, padding.
std::string AcceleratorRecord(const std::string& line) {
  std::string text;
  for (char c : line) text += c == ',' ? ' ' : c;
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  unsigned long key = 0;
  bool character = false;
  if (i < text.size() && text[i] == '"') {
    const std::string ch = ParseString(text, i);
    if (ch.size() != 1) throw Failure{"an accelerator's key is one character"};
    key = static_cast<unsigned char>(ch[0]);
    character = true;
  } else if (!ParseNumber(Word(text, i), 0xFFFF, key)) {
    throw Failure{"an accelerator needs a key: a character in double quotes or a key code"};
  }
  unsigned long command = 0;
  if (!ParseNumber(Word(text, i), 0xFFFF, command)) throw Failure{"an accelerator needs a command number"};
  unsigned flags = 0;
  // Options may come in any order and may repeat, since they only set bits. ASCII is accepted and
  // sets nothing, being the absence of VIRTKEY.
  for (std::string w = Word(text, i); !w.empty(); w = Word(text, i)) {
    if (w == "VIRTKEY") flags |= 0x01;
    else if (w == "NOINVERT") flags |= 0x02;
    else if (w == "SHIFT") flags |= 0x04;
    else if (w == "CONTROL") flags |= 0x08;
    else if (w == "ALT") flags |= 0x10;
    else if (w != "ASCII") throw Failure{"unknown accelerator option " + tools::ShownWord(w)};
  }
  // A virtual key named by its character is the character's upper-case code, as letters are.
  if ((flags & 0x01) && character && key >= 'a' && key <= 'z') key -= 'a' - 'A';
  // Four 16-bit values make a record of 8 bytes, a size the caller relies on to find the last one.
  // "a", 100, VIRTKEY, CONTROL gives flags 0x09, key 0x41, command 0x64 and zero padding.
  std::string record;
  Put16(record, flags);
  Put16(record, static_cast<unsigned>(key));
  Put16(record, static_cast<unsigned>(command));
  Put16(record, 0);
  return record;
}

// A picture given as a PNG becomes the form its kind is read in; other files are kept as
// they are.
std::string ConvertPicture(const std::string& kind, const std::string& file, const std::string& bytes, int hotX,
                           int hotY) {
  // The content decides, not the file's extension. A PNG under another kind, such as RCDATA,
  // passes through unchanged at the end.
  if (!IsPng(bytes)) return bytes;
  try {
    if (kind == "Bitmap") return BitmapFromPng(bytes, file);
    if (kind == "Icon") return IconFromPng(bytes, file);
    if (kind == "Cursor") return CursorFromPng(bytes, file, hotX, hotY);
  } catch (const RcFailure& f) {
    // Repacked as Failure so that the script's line number replaces the 0 it came with.
    throw Failure{f.what};
  }
  return bytes;
}

}  // namespace

// Block forms add their resource and continue with the next line; the string and file forms fall
// through to the common check for leftover text at the bottom. The first failure ends the parse
// and no partial list is returned.
std::vector<RcResource> ParseResourceScript(const std::string& text, const RcFileReader& readFile) {
  std::vector<RcResource> resources;
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string line;
  // The block loops below advance this too. Whatever it holds when a Failure is thrown becomes the
  // reported line, so code that blames a block's opening line must set it back first.
  int lineNo = 0;
  try {
    while (std::getline(in, line)) {
      ++lineNo;
      // std::getline removes only the line feed, so a script with CRLF endings still has its
      // carriage return here.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::size_t i = 0;
      const std::string kind = Word(line, i);
      if (kind.empty() || kind[0] == '#') continue;
      RcResource r;
      for (const auto& [word, enumerator] : kKinds) {
        if (kind == word) r.kind = enumerator;
      }
      if (r.kind.empty()) throw Failure{"unknown resource kind " + tools::ShownWord(kind)};
      const std::string id = Word(line, i);
      if (id.empty()) throw Failure{"missing resource id"};
      if (id[0] >= '0' && id[0] <= '9') {
        // The digit and length tests must stay in front of std::stoull, which would throw its own
        // exceptions on other input. The largest number is 4294967295.
        if (id.find_first_not_of("0123456789") != std::string::npos || id.size() > 10 ||
            std::stoull(id) > 0xFFFFFFFFull) {
          throw Failure{"bad resource number " + tools::ShownWord(id)};
        }
        r.id = std::stoul(id);
      } else {
        for (char c : id) {
          if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') throw Failure{"bad resource name " + tools::ShownWord(id)};
        }
        if (r.kind == "String") throw Failure{"strings are numbered"};
        r.name = id;
      }
      // One resource a parsed id: 3 and 03 are one number, names are found whatever their case.
      std::string key = r.kind + (r.name.empty() ? ":#" + std::to_string(r.id) : ":$");
      for (char c : r.name) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // The kind is part of the key, as in "Icon:#3" or "Icon:$MAIN", so an icon and a bitmap may
      // share an id while two icons may not.
      if (!seen.insert(key).second) throw Failure{"resource " + kind + " " + tools::ShownWord(id) + " given twice"};
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      // The tests for BEGIN below consume a word from i even when they fail; the file form goes
      // back to this position.
      const std::size_t restAt = i;
      if (r.kind == "String") {
        r.bytes = ParseString(line, i);
      } else if (r.kind == "Accelerators" && Word(line, i) == "BEGIN") {
        if (!Word(line, i).empty()) throw Failure{"unexpected text after BEGIN"};
        const int first = lineNo;
        bool ended = false;
        std::string records;
        while (std::getline(in, line)) {
          ++lineNo;
          if (!line.empty() && line.back() == '\r') line.pop_back();
          std::size_t j = 0;
          const std::string head = Word(line, j);
          // END counts only when it stands alone. With more text after it, the line is read as an
          // accelerator and fails for want of a key.
          if (head == "END" && Word(line, j).empty()) {
            ended = true;
            break;
          }
          if (head.empty() || head[0] == '#') continue;
          records += AcceleratorRecord(line);
        }
        if (!ended) {
          // The stream has run out, so the counter stands at the script's last line; the error
          // belongs to the line that opened the block.
          lineNo = first;
          throw Failure{"the accelerators have no END"};
        }
        if (records.empty()) {
          lineNo = first;
          throw Failure{"the accelerators name no key"};
        }
        // Marks the end of the table with 0x80 in the low flags byte of the last 8-byte record:
        // with three records, 24 bytes, that is byte 16. The check for an empty block must come
        // first, or the index would wrap below zero.
        records[records.size() - 8] = static_cast<char>(records[records.size() - 8] | 0x80);  // the last record
        r.bytes = records;
        resources.push_back(std::move(r));
        continue;
      } else if (r.kind == "Version") {
        // The version form: the block's lines up to END.
        if (Word(line, i) != "BEGIN" || !Word(line, i).empty()) throw Failure{"a version is written as VERSION id BEGIN"};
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
          // Blank and comment lines are passed on as well; the block's parser skips them. Each
          // line carries its script number so that an error can name it.
          block.push_back(ScriptLine{lineNo, line});
        }
        if (!ended) {
          lineNo = first;
          throw Failure{"the version has no END"};
        }
        try {
          r.bytes = platform::WriteVersionBlock(ParseVersionBlock(first, block));
        } catch (const RcFailure& f) {
          // The block's parser knows the exact line, so its number replaces the counter, which
          // already stands at END.
          lineNo = f.line;
          throw Failure{f.what};
        }
        resources.push_back(std::move(r));
        continue;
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
          // Only the template writer's error is translated here. An RcFailure from
          // ParseDialogBlock passes the outer handler, which catches Failure alone, and reaches
          // the caller with its own line.
          r.bytes = platform::WriteDialogTemplate(ParseDialogBlock(first, block));
        } catch (const platform::DialogTemplateError& e) {
          lineNo = first;
          throw Failure{e.what()};
        }
        resources.push_back(std::move(r));
        continue;
      } else {
        i = restAt;
        int hotX = 0, hotY = 0;
        if (r.kind == "Cursor") {
          // Looks ahead on a copy of the position, so a cursor without HOTSPOT keeps its whole
          // rest as the file name. CURSOR 5 HOTSPOT 3 4 arrow.png gives the hot spot 3, 4 and then
          // the file.
          std::size_t j = i;
          if (Word(line, j) == "HOTSPOT") {
            unsigned long x = 0, y = 0;
            if (!ParseNumber(Word(line, j), 255, x) || !ParseNumber(Word(line, j), 255, y)) {
              throw Failure{"HOTSPOT needs two numbers of 0 to 255"};
            }
            hotX = static_cast<int>(x);
            hotY = static_cast<int>(y);
            while (j < line.size() && (line[j] == ' ' || line[j] == '\t')) ++j;
            i = j;
          }
        }
        // The file name is the rest of the line, so it may contain blanks inside; only those at
        // the end are dropped.
        std::string file = line.substr(i);
        while (!file.empty() && (file.back() == ' ' || file.back() == '\t')) file.pop_back();
        if (file.empty()) throw Failure{"missing file name"};
        try {
          r.bytes = readFile(file);
        } catch (const RcFailure& f) {
          throw Failure{f.what};
        }
        r.bytes = ConvertPicture(r.kind, file, r.bytes, hotX, hotY);
        // The whole line has been used as the file name, so the check below must find nothing
        // left.
        i = line.size();
      }
      // In effect this guards the string form, where text can follow the closing quote.
      if (Word(line, i).size()) throw Failure{"unexpected text after the resource"};
      resources.push_back(std::move(r));
    }
  } catch (const Failure& f) {
    throw RcFailure{lineNo, f.what};
  }
  return resources;
}

}  // namespace rc
