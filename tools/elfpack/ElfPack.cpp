/*
 * Packs resources into one archive, lists an archive's directory and copies a resource out of one.
 * Run picks the command; Pack turns the manifest's lines into items, loads their files and builds
 * the archive in memory before it writes. List and Extract open the archive through HostArchive,
 * which reads the directory on construction and an entry's bytes on demand. Problems are thrown as
 * exceptions, which the shared command runner turns into an error line and an exit status.
 */
#include "tools/elfpack/ElfPack.h"

#include "framework/formats/ElfFormat.h"
#include "platform/base/Exceptions.h"
#include "tools/common/ToolCommands.h"
#include "tools/common/ToolFiles.h"
#include "tools/common/ToolWords.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace elfpack {
namespace {

namespace fs = std::filesystem;

const char kHelp[] =
    "Usage:\n"
    "  elfpack pack [--big-endian] OUT.elf MANIFEST\n"
    "  elfpack list ARCHIVE\n"
    "  elfpack extract ARCHIVE TYPE ID OUTFILE\n"
    "  elfpack --help\n"
    "\n"
    "pack     writes the resources that MANIFEST names into the archive OUT.elf, little-endian\n"
    "         unless --big-endian is given. The directory is sorted by type, then id.\n"
    "         With --files DIR (may be repeated), a relative FILE missing from the\n"
    "         manifest's folder is looked for in each DIR in order (content made in a build\n"
    "         folder).\n"
    "list     prints one line per entry in directory order: the type in single quotes (0x and\n"
    "         eight hex digits when it holds a character that is not printable), the id and\n"
    "         the size in bytes, separated by blanks, e.g.  'PCX ' 1234 5678\n"
    "extract  writes the bytes of the resource TYPE ID of ARCHIVE to OUTFILE.\n"
    "\n"
    "MANIFEST holds one resource a line:  TYPE ID FILE\n"
    "  TYPE  the four characters of the resource type, in single quotes when it holds blanks\n"
    "        ('PCX ', 'RM  ', TEXT), or 0x and eight hex digits (0x50435820 = 'PCX ')\n"
    "  ID    the resource id: a signed 32-bit decimal number\n"
    "  FILE  the file that holds the resource's bytes, relative to the manifest's folder\n"
    "        (quoted when it holds blanks)\n"
    "  Blank lines and lines whose first non-blank character is # are ignored.\n"
    "\n"
    "Exit status: 0 on success, 1 on bad input (the reason is printed on one line on standard\n"
    "error), 2 on a usage error. A failed run leaves no output file behind.\n";

using Failure = tools::ToolFailure;
using tools::ReadWholeFile;
using tools::SysError;
using tools::WriteFileAtomically;

using UsageError = tools::ToolUsageError;

// A type as list and the error messages show it: its four characters in single quotes, or 0x
// and eight hex digits when one of them is not printable (a line break would split the line).
std::string QuotedType(XResType type) {
  const std::string text = ResTypeToText(type);
  for (char c : text) {
    // A byte of 0x80 or more is caught whether char is signed (it is then below 0x20) or unsigned
    // (above 0x7E).
    if (c < 0x20 || c > 0x7E) {
      char hex[11];
      std::snprintf(hex, sizeof hex, "0x%08X", unsigned(type));
      return hex;
    }
  }
  return "'" + text + "'";
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// TYPE as given on a command line or in a manifest; quotes around it are optional. 0x and
// eight hex digits give the type's value.
XResType ParseType(std::string text, const std::string& where) {
  // Needs two characters, so that a lone quote is not taken for both ends of a pair.
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
      text.back() == text.front())
    text = text.substr(1, text.size() - 2);
  // Ten characters cannot be a four-character type, so the two forms do not clash. With exactly
  // eight hex digits stoul cannot throw and the value fits 32 bits.
  if (text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
      std::all_of(text.begin() + 2, text.end(), IsHexDigit))
    return static_cast<XResType>(std::stoul(text.substr(2), nullptr, 16));
  XResType type = 0;
  if (!ResTypeFromText(text, type))
    throw Failure(where + "type '" + tools::ShownWord(text) + "' is not four characters");
  return type;
}

LONG ParseId(const std::string& text, const std::string& where) {
  // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
  // otherwise refuse a good id.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // strtoll alone is too lenient: it answers 0 for an empty text and skips leading blanks, so both
  // are refused here. *end must be the closing zero, which rejects 12x, and the range check
  // rejects 2147483648, which fits a long long.
  if (text.empty() || *end != '\0' || errno == ERANGE || v < std::numeric_limits<LONG>::min() ||
      v > std::numeric_limits<LONG>::max() || text.find_first_of(" \t") != std::string::npos)
    throw Failure(where + "id '" + tools::ShownWord(text) + "' is not a 32-bit decimal number");
  return static_cast<LONG>(v);
}

// Splits a manifest line into blank-separated fields; a field may be quoted with ' or ".
std::vector<std::string> SplitFields(const std::string& line, const std::string& where) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    if (line[i] == '\'' || line[i] == '"') {
      const char q = line[i];
      const std::size_t close = line.find(q, i + 1);
      if (close == std::string::npos) throw Failure(where + "unclosed quote");
      // The quotes stay on the field: ParseType and Unquote take them off later, while ParseId
      // does not, so a quoted id is refused.
      fields.push_back(line.substr(i, close - i + 1));
      i = close + 1;
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        throw Failure(where + "no blank after a quoted field");
    } else {
      // A quote inside an unquoted word is an ordinary character. A carriage return ends the word,
      // so lines that end in CR LF read the same.
      const std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      fields.push_back(line.substr(start, i - start));
    }
  }
  return fields;
}

std::string Unquote(const std::string& s) {
  if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front())
    return s.substr(1, s.size() - 2);
  return s;
}

// An archive opened for reading on the host.
class HostArchive {
 public:
  explicit HostArchive(const std::string& path) : path_(path) {
    tools::CheckRegularFile(path);
    in_.open(path, std::ios::binary);
    if (!in_) throw Failure(SysError(path));
    std::error_code ec;
    length_ = fs::file_size(path, ec);
    if (ec) throw Failure(path + ": " + ec.message());
    // The lambda reads through in_, so the stream must be open and length_ set before this line.
    dir_ = ReadArchiveDirectory(
        length_, [this](DWORD off, DWORD n, BYTE* buf) { ReadAt(off, n, buf); }, path);
  }

  void ReadAt(DWORD offset, DWORD count, BYTE* buffer) {
    // A short read leaves the stream failed, and seekg does nothing on a failed stream, so without
    // this one bad read would spoil the ones after it.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(offset));
    in_.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(count));
    if (!in_ || in_.gcount() != static_cast<std::streamsize>(count))
      throw CFileException(CFileException::endOfFile);
  }

  const XElfDirectory& Directory() const { return dir_; }

  std::vector<BYTE> ReadEntry(const XElfEntry& e) {
    std::vector<BYTE> data(static_cast<std::size_t>(e.size));
    try {
      // An empty entry is not read at all, so its offset is not sought and data() may be null.
      if (e.size > 0) ReadAt(e.offset, static_cast<DWORD>(e.size), data.data());
    } catch (const CFileException&) {
      throw Failure(path_ + ": cannot read the entry " + QuotedType(e.type) + " " +
                    std::to_string(e.id));
    }
    return data;
  }

 private:
  std::string path_;
  std::ifstream in_;
  std::uint64_t length_ = 0;
  XElfDirectory dir_;
};

int Pack(const std::vector<std::string>& args, std::ostream&) {
  bool big = false;
  std::vector<std::string> rest;
  std::vector<fs::path> fileDirs;
  // Starts at 1 because args[0] is the command's name. Options may stand before, between or after
  // the two paths.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--big-endian")
      big = true;
    else if (args[i] == "--files") {
      if (++i >= args.size()) throw UsageError("--files needs a folder");
      fileDirs.emplace_back(args[i]);
    }
    else if (args[i].size() > 2 && args[i].compare(0, 2, "--") == 0)
      throw UsageError("unknown option " + tools::ShownWord(args[i]));
    else
      rest.push_back(args[i]);
  }
  if (rest.size() != 2) throw UsageError("pack needs OUT.elf and MANIFEST");
  const std::string& outPath = rest[0];
  const std::string& manifest = rest[1];

  const std::vector<BYTE> text = ReadWholeFile(manifest, tools::kMaxTextBytes);
  const fs::path base = fs::path(manifest).parent_path();
  std::vector<XElfItem> items;
  for (const ManifestEntry& entry : ParseManifest(std::string(text.begin(), text.end()), manifest)) {
    XElfItem item;
    item.type = entry.type;
    item.id = entry.id;
    fs::path file = entry.file;
    if (file.is_relative()) {
      const fs::path given = file;
      file = base / given;
      std::error_code ec;
      // Tests a candidate before moving to the next, so the last one set is still untested when
      // the loop runs out: with folders A and B it tests the manifest's folder, then A, and ends
      // holding B. The check after the loop tests B and, if that is missing too, goes back to the
      // manifest's folder, so the error names that path.
      for (const fs::path& d : fileDirs) {
        if (fs::exists(file, ec)) break;
        file = d / given;
      }
      if (!fs::exists(file, ec)) file = base / given;
    }
    item.data = ReadWholeFile(file);
    items.push_back(std::move(item));
  }

  std::vector<BYTE> bytes;
  try {
    bytes = BuildElfArchive(std::move(items), big);
  } catch (const CFileException&) {
    throw Failure(outPath + ": the resources do not fit in one archive (4 GB at most)");
  }
  // The archive is complete in memory before the output is touched, so a failure above leaves an
  // older OUT.elf as it was.
  WriteFileAtomically(outPath, bytes);
  return 0;
}

int List(const std::vector<std::string>& args, std::ostream& out) {
  if (args.size() != 2) throw UsageError("list needs ARCHIVE");
  HostArchive archive(args[1]);
  out << ListDirectory(archive.Directory());
  return 0;
}

int Extract(const std::vector<std::string>& args, std::ostream&) {
  if (args.size() != 5) throw UsageError("extract needs ARCHIVE TYPE ID OUTFILE");
  const XResType type = ParseType(args[2], "");
  const LONG id = ParseId(args[3], "");
  HostArchive archive(args[1]);
  // Find answers null when the directory lacks the pair, so e may be followed only past the check
  // below.
  const XElfEntry* e = archive.Directory().Find(type, id);
  if (!e)
    throw Failure(args[1] + ": no resource " + QuotedType(type) + " " + std::to_string(id));
  WriteFileAtomically(args[4], archive.ReadEntry(*e));
  return 0;
}

}  // namespace

// Entries keep the manifest's order, and the first bad line ends the reading with an error such as
// m.txt:3: expected TYPE ID FILE. Skipped lines are counted too, so the number matches the file.
std::vector<ManifestEntry> ParseManifest(const std::string& text, const std::string& name) {
  std::vector<ManifestEntry> entries;
  // Keyed on the parsed values, not the text, so 'PCX ' 7 and 0x50435820 7 count as the same
  // resource.
  std::set<std::pair<XResType, LONG>> seen;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    const std::string where = name + ":" + std::to_string(lineNo) + ": ";
    // # opens a comment only as the first non-blank character; further along it belongs to a
    // field, as in a file called a#b.
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::vector<std::string> f = SplitFields(line, where);
    if (f.size() != 3) throw Failure(where + "expected TYPE ID FILE");
    ManifestEntry entry;
    entry.type = ParseType(f[0], where);
    entry.id = ParseId(f[1], where);
    if (!seen.insert({entry.type, entry.id}).second)
        throw Failure(where + "duplicate resource " + QuotedType(entry.type) + " " +
                      std::to_string(entry.id));
    entry.file = Unquote(f[2]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Turns the reader's CFileException causes into messages that name the archive.
// HostArchive::ReadAt reports a short read as endOfFile, which lands in the first message; causes
// other than the two tested get the last one, and exceptions of other types pass through.
XElfDirectory ReadArchiveDirectory(std::uint64_t length, const XElfReadFn& read,
                                   const std::string& name) {
  try {
    return ReadElfDirectory(length, read);
  } catch (const CFileException& e) {
    if (e.m_cause == CFileException::endOfFile)
      throw Failure(name + ": truncated archive (header or directory runs past the end)");
    if (e.m_cause == CFileException::badSeek)
      throw Failure(name + ": not a valid resource archive (its directory reaches past 4 GB, "
                           "beyond the entries' 32-bit offsets)");
    throw Failure(name + ": not a valid resource archive (bad magic, an entry outside the "
                         "file or an unsorted directory)");
  }
}

std::string ListDirectory(const XElfDirectory& directory) {
  std::ostringstream out;
  for (const XElfEntry& e : directory.entries)
    out << QuotedType(e.type) << ' ' << e.id << ' ' << e.size << '\n';
  return out.str();
}

// The table is built once, on the first call; commands are found by name, so its order does not
// matter.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  static const std::vector<tools::ToolCommand> commands = {{"pack", Pack}, {"list", List}, {"extract", Extract}};
  return tools::RunToolCommand("elfpack", kHelp, commands, args, out, err);
}

}  // namespace elfpack
