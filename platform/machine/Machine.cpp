/*
 * Presents a folder on the host as a Windows machine with lettered drives, a registry, a current
 * folder and a program path, and answers Win32-style calls from it. Construction reads the drive
 * table first, because the Windows folders and the first registry value are then made on drive C:.
 * A Windows path goes through FullPath, SplitNames, ReadyDriveRoot and WalkNames, which turn it
 * into a host path that stays inside its drive. The free functions at the end work on
 * CurrentMachine(), which is the installed machine or else one made on first use. A mutex guards
 * the drive list, current folder, program path and reported version.
 */
#include "platform/machine/Machine.h"

#include "platform/base/Trace.h"

#include "platform/base/AtomicFile.h"
#include "platform/machine/Registry.h"
#include "platform/machine/RunningPrograms.h"
#include "platform/base/WinError.h"
#include "platform/base/StringHelpers.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#ifndef NEBRIX_DEFAULT_CD
#define NEBRIX_DEFAULT_CD ""
#endif

namespace fs = std::filesystem;

namespace platform {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A drive table's blanks, a line break's carriage return among them.
std::string TrimLine(std::string_view s) { return Trim(s, " \t\r"); }

const char* KindName(DriveKind k) {
  switch (k) {
    case DriveKind::Fixed: return "fixed";
    case DriveKind::CdRom: return "cdrom";
    case DriveKind::Removable: return "removable";
  }
  return "fixed";
}

// Control bytes, the zero byte included, are refused along with the punctuation. Slashes need no
// test here, since FullPath has turned '/' into '\\' and SplitNames has cut the path at each '\\'.
bool BadNameChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' ||
         c == '*';
}

// The host entry of `dir` whose name equals `name` without regard to case; an exact match wins.
bool FindEntry(const fs::path& dir, const std::string& name, std::string& found) {
  // lstat looks at the entry itself, so a link that leads nowhere still counts as found; WalkNames
  // then decides what to do with it.
  struct stat st;
  if (::lstat((dir / name).c_str(), &st) == 0) {
    found = name;
    return true;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  std::vector<std::string> hits;
  while (dirent* e = ::readdir(d)) {
    if (NamesEqual(e->d_name, name)) hits.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (hits.empty()) return false;
  // The order of readdir is not defined. With "Readme" and "README" both present and "readme"
  // asked for, sorting makes the answer "README" on each call instead of whichever entry comes
  // first.
  std::sort(hits.begin(), hits.end());
  found = hits.front();
  return true;
}

// Compares whole path components, so "/m/hd2" is not within "/m/hd" as a plain text prefix test
// would have it. Nothing is resolved here: links and ".." must be gone from both paths, which is
// why callers pass canonical ones.
bool Within(const fs::path& p, const fs::path& root) {
  auto r = root.begin(), pi = p.begin();
  for (; r != root.end(); ++r, ++pi) {
    if (r->empty()) continue;  // trailing separator of the root
    if (pi == p.end() || *pi != *r) return false;
  }
  return true;
}

// Not owned: SetMachine stores the caller's pointer, and that machine must outlive its time as the
// installed one. Null means that CurrentMachine falls back to the default machine.
std::atomic<Machine*> g_installed{nullptr};

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b) { return EqualsNoCase(a, b); }

// Matches the whole name, without regard to ASCII case; '?' stands for one character and '*' for
// any run, an empty one included. "*.*" is answered at once and so matches names without a dot
// too.
bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative wildcard match with one backtrack point.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      // Remembers where the latest '*' stood and which part of the name it has yet to take. On a
      // later mismatch the star takes one more character and matching resumes behind it. With
      // "*AB" and "AAB", the first A matches, the second fails against B, so the star takes the
      // first A and "AB" then fits. Only the latest star needs this, as an earlier one gains
      // nothing by taking more.
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "name.*" also matches "name" without a dot, as on Windows.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

namespace {

// "300000", "300K", "2M": at most 2^40 bytes.
std::optional<std::uint64_t> ParseByteCount(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    // Tested after each digit, so a long row of digits is refused before the value can wrap. The
    // limit applies to the number before its unit: the largest result is 2^40 times 2^20, or 2^60,
    // which still fits in 64 bits.
    if (value > (std::uint64_t(1) << 40)) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  std::uint64_t unit = 1;
  // The unit must be the last character: "300K" gives 307200, while "300KB" leaves a character
  // over and is refused below.
  if (i + 1 == text.size() && (text[i] == 'K' || text[i] == 'k')) unit = 1024, ++i;
  else if (i + 1 == text.size() && (text[i] == 'M' || text[i] == 'm')) unit = 1024 * 1024, ++i;
  if (i != text.size()) return std::nullopt;
  return value * unit;
}

// The options before a drive's host folder ("free=300K", "label=NEBRIX"), taken off the front
// of `rest` into the entry; answers why they are bad, or null.
const char* TakeDriveOptions(std::string& rest, DriveEntry& d) {
  // Takes one option per round, in either order, until the text starts with neither; what is left
  // is the host folder. "free=300K label=GAMES hd" sets 307200 bytes and the label GAMES and
  // leaves "hd". A value ends at the first blank, so a label cannot hold one, and a repeated
  // option replaces the earlier value.
  for (;;) {
    const bool free = rest.rfind("free=", 0) == 0;
    const bool label = rest.rfind("label=", 0) == 0;
    if (!free && !label) return nullptr;
    const std::size_t end = rest.find_first_of(" \t");
    const std::size_t start = free ? 5 : 6;
    const std::string value = rest.substr(start, end == std::string::npos ? end : end - start);
    if (free) {
      const std::optional<std::uint64_t> bytes = ParseByteCount(value);
      if (!bytes) return "bad free space (bytes, or a number with K or M)";
      d.freeBytes = bytes;
    } else {
      if (value.empty() || value.size() > DriveEntry::kMaxLabel) return "bad volume label (1 to 11 characters)";
      d.label = value;
    }
    rest = end == std::string::npos ? std::string() : TrimLine(rest.substr(end));
  }
}

}  // namespace

// Reads the table line by line; a bad line adds an error with its number and is left out, and the
// lines after it still count. "c: fixed free=2M my disk" becomes drive C with 2097152 free bytes
// and the host folder "my disk", since everything behind the options belongs to the folder, blanks
// included.
DriveTable ParseDriveTable(std::string_view text) {
  DriveTable table;
  std::size_t lineNo = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string line = TrimLine(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const char* why) {
      table.errors.push_back("line " + std::to_string(lineNo) + ": " + why);
    };
    // The host folder later reaches system calls as a C string, which would end at the zero byte
    // and name a different folder.
    if (line.find('\0') != std::string::npos) {
      fail("a NUL byte in the line");
      continue;
    }
    if (line.size() < 2 || !IsLetter(line[0]) || line[1] != ':') {
      fail("expected a drive letter and a colon");
      continue;
    }
    std::string rest = TrimLine(std::string_view(line).substr(2));
    const std::size_t sp = rest.find_first_of(" \t");
    const std::string kind = rest.substr(0, sp);
    std::string host = sp == std::string::npos ? std::string() : TrimLine(rest.substr(sp));
    DriveEntry d;
    if (const char* why = TakeDriveOptions(host, d)) {
      fail(why);
      continue;
    }
    // Letters are held in upper case throughout: lookups compare them directly, and
    // GetLogicalDrives subtracts 'A' to get a bit number.
    d.letter = AsciiUpper(line[0]);
    if (kind == "fixed") d.kind = DriveKind::Fixed;
    else if (kind == "cdrom") d.kind = DriveKind::CdRom;
    else if (kind == "removable") d.kind = DriveKind::Removable;
    else {
      fail("unknown drive type (fixed, cdrom or removable)");
      continue;
    }
    if (host.empty()) {
      fail("missing host folder");
      continue;
    }
    d.hostSpec = host;
    auto it = std::find_if(table.drives.begin(), table.drives.end(),
                           [&](const DriveEntry& e) { return e.letter == d.letter; });
    // A later line for the same letter replaces the whole earlier entry, its options included, so
    // the list holds a letter once.
    if (it != table.drives.end()) *it = d;
    else table.drives.push_back(d);
  }
  std::sort(table.drives.begin(), table.drives.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
  return table;
}

// Writes what ParseDriveTable reads back, so the options must stay between the type and the host
// folder. The text is built from the entries alone: comments a user put in the file are not
// carried over when the table is saved.
std::string FormatDriveTable(const std::vector<DriveEntry>& drives) {
  std::string out =
      "# Drive table: <letter>: <fixed|cdrom|removable> [free=N] [label=NAME] <host folder>\n"
      "# A relative host folder lies in the machine folder; $CD is the built CD image.\n";
  for (const auto& d : drives) {
    out += d.letter;
    out += ": ";
    out += KindName(d.kind);
    out += ' ';
    if (d.freeBytes) out += "free=" + std::to_string(*d.freeBytes) + ' ';
    if (!d.label.empty()) out += "label=" + d.label + ' ';
    out += d.hostSpec;
    out += '\n';
  }
  return out;
}

// Keeps the figures within what a program with signed 32-bit byte counts can multiply out. A
// cluster is 32768 bytes and at most 65535 are reported, so a 4 GB disk shows 65535 clusters, or
// 2147450880 bytes, just under 2^31. Free clusters are held to the total as well.
DiskFigures ClampDiskFigures(std::uint64_t freeBytes, std::uint64_t totalBytes) {
  constexpr std::uint64_t kCluster = 64 * 512;
  constexpr std::uint64_t kMaxClusters = 0x7FFFFFFFull / kCluster;  // 65535 clusters
  DiskFigures f;
  f.sectorsPerCluster = 64;
  f.bytesPerSector = 512;
  f.totalClusters = static_cast<DWORD>(std::min(totalBytes / kCluster, kMaxClusters));
  f.freeClusters = static_cast<DWORD>(std::min(freeBytes / kCluster, std::uint64_t(f.totalClusters)));
  return f;
}

// The order matters. The root must exist before anything is read from it, and it is made absolute
// so that a later change of the process's working folder does not move the machine. Throws
// std::runtime_error when the folder cannot be made, which DefaultMachine turns into a message and
// an exit.
Machine::Machine(fs::path root, fs::path cdImage)
    : root_(std::move(root)), cdImage_(cdImage.empty() ? DefaultCdImage() : std::move(cdImage)) {
  std::error_code ec;
  fs::create_directories(root_, ec);
  if (ec) throw std::runtime_error("cannot create the machine folder " + root_.string() + ": " +
                                   ec.message());
  root_ = fs::absolute(root_);
  // Asked before GetRegistry can open the file, so it tells whether the machine had a registry
  // when it started. A link that leads nowhere counts as an existing registry, so no defaults are
  // written for it.
  const bool freshRegistry = !fs::exists(RegistryFile(), ec) && !fs::is_symlink(RegistryFile(), ec);
  ReadDriveTable();
  ReadWindowsSetting();
  MakeFreshDefaults(freshRegistry);
}

// Runs from the constructor, before another thread can know the machine, so drives_ is changed
// here without the mutex. HasDrive takes the mutex itself.
void Machine::ReadDriveTable() {
  std::error_code ec;
  const fs::path table = DriveTableFile();
  bool tableRead = false;  // a table file was there and read (bad lines or not)
  if (fs::exists(table, ec)) {
    // A table is a small regular file; a device (/dev/zero) or a folder is not read at all.
    constexpr std::uintmax_t kMaxTable = 1u << 20;
    DriveTable t;
    if (!fs::is_regular_file(table, ec)) {
      t.errors.push_back("not a regular file");
    } else if (fs::file_size(table, ec) > kMaxTable) {
      t.errors.push_back("larger than 1 MB");
    } else {
      std::ifstream in(table, std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      t = ParseDriveTable(ss.str());
      tableRead = true;
    }
    drives_ = std::move(t.drives);
    driveErrors_ = std::move(t.errors);
    // Left-out lines are said, where the user sees them and in the trace: a drive missing
    // from the table is otherwise blamed on what it should have held.
    for (const std::string& e : driveErrors_) {
      std::fprintf(stderr, "nebrix: %s: %s (%s)\n", table.string().c_str(), e.c_str(),
                   tableRead ? "the line is left out" : "the default drives are used");
      Trace::Line("drives", {{"file", table.string()}, {"error", e}});
    }
  }
  bool changed = false;
  // Drive C: is added whenever it is missing, since the Windows folders and WIN.INI go there.
  // Drive D: is added only when no table was read: a table that was read and has no D: means a
  // machine without one, and RemoveDrive('D') would otherwise be undone at the next start.
  if (!HasDrive('C')) {
    drives_.push_back({'C', DriveKind::Fixed, "hd"});
    changed = true;
  }
  if (!tableRead && !HasDrive('D')) {
    drives_.push_back({'D', DriveKind::CdRom, "$CD", std::nullopt, kCdLabel});
    changed = true;
  }
  std::sort(drives_.begin(), drives_.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
  // A table with errors is not written back, because saving would wipe out the very lines the user
  // has to correct. The added default then holds for this run and is worked out again at the next.
  if (changed && driveErrors_.empty()) SaveDriveTableLocked();
}

// windows.txt, when there is one: a file that is not a small regular file of one good setting
// is said on stderr and in the trace, and the default stands.
void Machine::ReadWindowsSetting() {
  std::error_code ec;
  const fs::path file = WindowsSettingFile();
  // exists() follows links, so one that leads nowhere looks absent; the second test catches it,
  // and it is reported as not being a regular file instead of being passed over in silence.
  if (!fs::exists(file, ec) && !fs::is_symlink(file, ec)) return;
  std::string error;
  std::optional<ReportedWindows> w;
  if (!fs::is_regular_file(file, ec)) {
    error = "not a regular file";
  } else if (fs::file_size(file, ec) > 4096) {
    error = "larger than 4 KB";
  } else {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    w = ParseReportedWindows(ss.str(), error);
  }
  if (w) {
    windows_ = *w;
    return;
  }
  std::fprintf(stderr, "nebrix: %s: %s (the machine reports Windows 4.0)\n", file.string().c_str(), error.c_str());
  Trace::Line("windows", {{"file", file.string()}, {"error", error}});
}

// Drive C: with its Windows folder, the system profile and the places programs install to;
// a machine whose registry is new gets the value that names the programs folder.
void Machine::MakeFreshDefaults(bool freshRegistry) {
  std::error_code ec;
  const fs::path c = DriveHost('C');
  fs::create_directories(c / "WINDOWS" / "SYSTEM", ec);
  fs::create_directories(c / "WINDOWS" / "TEMP", ec);
  const fs::path winIni = c / "WINDOWS" / "WIN.INI";
  if (!fs::exists(winIni, ec)) WriteFileAtomically(winIni, "[windows]\r\n");
  // Goes through Map so that a folder already there in another case is found and not made a second
  // time. For a missing one, m.host holds the existing part in the host's spelling and the rest as
  // asked.
  if (const MappedPath m = Map(ProgramFilesFolder()); m.ok() && !m.exists) fs::create_directories(m.host, ec);
  if (const MappedPath m = Map(WindowsFolder() + "\\Start Menu\\Programs"); m.ok() && !m.exists) {
    fs::create_directories(m.host, ec);
  }
  // The value is written only for a new registry, so one that a program or user changed or deleted
  // later stays that way at the next start.
  if (!freshRegistry || !DriveReady('C')) return;
  Registry& registry = GetRegistry();
  HKEY key = nullptr;
  if (registry.CreateKey(HKEY_LOCAL_MACHINE, kCurrentVersionKey, &key, nullptr) != ERROR_SUCCESS) return;
  const std::string folder = ProgramFilesFolder();
  // The length counts the ending zero, as REG_SZ data does.
  registry.SetValue(key, "ProgramFilesDir", REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                    static_cast<DWORD>(folder.size() + 1));
  registry.CloseKey(key);
}

ReportedWindows Machine::Windows() const {
  std::lock_guard lock(mutex_);
  return windows_;
}

// The value and its file change under the same lock, so two threads calling this cannot leave the
// file with one setting and the machine with the other.
void Machine::SetWindows(const ReportedWindows& windows) {
  std::lock_guard lock(mutex_);
  windows_ = windows;
  WriteFileAtomically(WindowsSettingFile(), FormatReportedWindows(windows));
}

Machine::~Machine() = default;

// The registry is made on first call, under the mutex, so two threads cannot each make one. Later
// calls return the same object, which the machine owns: the reference is good as long as the
// machine lives.
Registry& Machine::GetRegistry() {
  std::lock_guard lock(mutex_);
  if (!registry_) registry_ = std::make_unique<Registry>(RegistryFile());
  return *registry_;
}

// The first variable that is set and not empty wins. NEBRIX_MACHINE is the machine folder itself,
// while the other two name a parent below which it lies. The temporary folder serves a process
// without even a HOME.
fs::path Machine::DefaultRoot() {
  if (const char* m = std::getenv("NEBRIX_MACHINE"); m && *m) return m;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "nebrix";
  if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/nebrix";
  return fs::temp_directory_path() / "nebrix-machine";
}

fs::path Machine::DefaultCdImage() {
  if (const char* c = std::getenv("NEBRIX_CD"); c && *c) return c;
  return NEBRIX_DEFAULT_CD;
}

std::vector<std::string> Machine::DriveTableErrors() const {
  std::lock_guard lock(mutex_);
  return driveErrors_;
}

// Returns a copy, so callers can loop over it without the mutex while another thread changes the
// drives.
std::vector<DriveEntry> Machine::Drives() const {
  std::lock_guard lock(mutex_);
  return drives_;
}

bool Machine::HasDrive(char letter) const {
  std::lock_guard lock(mutex_);
  letter = AsciiUpper(letter);
  return std::any_of(drives_.begin(), drives_.end(),
                     [&](const DriveEntry& d) { return d.letter == letter; });
}

// Replaces the drive of that letter or adds a new one. The list is sorted again because the saved
// table and ProgramPath's search follow its order, and it is saved before the lock is released so
// that file and list agree.
void Machine::SetDrive(const DriveEntry& drive) {
  std::lock_guard lock(mutex_);
  DriveEntry d = drive;
  d.letter = AsciiUpper(d.letter);
  auto it = std::find_if(drives_.begin(), drives_.end(),
                         [&](const DriveEntry& e) { return e.letter == d.letter; });
  if (it != drives_.end()) *it = d;
  else drives_.push_back(d);
  std::sort(drives_.begin(), drives_.end(),
            [](const DriveEntry& a, const DriveEntry& b) { return a.letter < b.letter; });
  SaveDriveTableLocked();
}

void Machine::RemoveDrive(char letter) {
  std::lock_guard lock(mutex_);
  letter = AsciiUpper(letter);
  std::erase_if(drives_, [&](const DriveEntry& d) { return d.letter == letter; });
  SaveDriveTableLocked();
}

// Callers hold the mutex, since drives_ is read here without taking it; the constructor's call
// comes before the machine is shared.
void Machine::SaveDriveTableLocked() const {
  WriteFileAtomically(DriveTableFile(), FormatDriveTable(drives_));
}

// "$CD" stands for the CD image folder, an absolute path is used as it is, and any other lies in
// the machine folder: "hd" becomes root_ / "hd". It reads just the entry passed in and two paths
// that stay as the constructor set them, so ProgramPath can call it without the mutex.
fs::path Machine::HostOf(const DriveEntry& d) const {
  if (d.hostSpec == "$CD") return cdImage_;
  fs::path p(d.hostSpec);
  return p.is_absolute() ? p : root_ / p;
}

fs::path Machine::DriveHost(char letter) const {
  std::lock_guard lock(mutex_);
  letter = AsciiUpper(letter);
  for (const auto& d : drives_) {
    if (d.letter == letter) return HostOf(d);
  }
  return {};
}

// stat follows links, so a drive whose host folder is a link to a folder is ready. An unknown
// letter and a "$CD" drive without an image both give an empty path and count as not ready.
bool Machine::DriveReady(char letter) const {
  const fs::path host = DriveHost(letter);
  if (host.empty()) return false;
  struct stat st;
  return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

MappedPath Machine::Map(std::string_view windowsPath) const {
  return MapImpl(windowsPath, false, nullptr);
}

MappedPath Machine::MapPattern(std::string_view windowsPath, std::string& pattern) const {
  return MapImpl(windowsPath, true, &pattern);
}

namespace {

// The names below a full path's root ("C:\A\..\B\" gives B): "." and empty names dropped,
// ".." taking the name before away, and trailing dots and blanks dropped as Windows does (but
// a wildcard pattern in the last name keeps them, and its '*' and '?').
LONG SplitNames(const std::string& full, bool wildcardLast, std::vector<std::string>& names) {
  // Skips the drive letter, colon and first separator, so `full` must have the form FullPath gives
  // it.
  std::size_t pos = 3;
  while (pos <= full.size()) {
    std::size_t next = full.find('\\', pos);
    if (next == std::string::npos) next = full.size();
    std::string name = full.substr(pos, next - pos);
    pos = next + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      // ".." is worked out on the text, before links are looked at, so no ".." ever reaches the
      // host path. "C:\A\..\.." is refused here, where the list is already empty.
      if (names.empty()) return ERROR_PATH_NOT_FOUND;  // would leave the drive
      names.pop_back();
      continue;
    }
    // Only a name that runs to the end of the path can be the pattern; in "C:\A*\B.TXT" the star
    // is refused as a bad character.
    const bool pattern = wildcardLast && next == full.size();
    if (!pattern) {
      while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
      if (name.empty()) return ERROR_INVALID_NAME;
    }
    for (char c : name) {
      if (BadNameChar(c) && !(pattern && (c == '*' || c == '?'))) return ERROR_INVALID_NAME;
    }
    names.push_back(std::move(name));
  }
  return ERROR_SUCCESS;
}

// The wildcard pattern of a path mapped for a search: its last name, taken off the names, or
// "*.*" when the path names a folder.
std::string TakePattern(std::vector<std::string>& names, bool endsInSeparator) {
  // "C:\WINDOWS\*.INI" leaves WINDOWS to be mapped and gives "*.INI"; "C:\WINDOWS\" gives "*.*"
  // for the same folder.
  if (endsInSeparator || names.empty()) return "*.*";
  std::string pattern = std::move(names.back());
  names.pop_back();
  return pattern;
}

// Follows the names down from the drive's root (`r.host`), taking the host's spelling of each
// name that exists and noting how far the path exists. A link that leads out of the drive (or
// nowhere) refuses the path.
LONG WalkNames(const std::vector<std::string>& names, const fs::path& canonicalRoot, MappedPath& r) {
  std::error_code ec;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string actual = names[i];
    bool found = false;
    // Once a name is missing, or is a file, nothing below it is looked up and the remaining names
    // are appended as asked. With "C:\WINDOWS\NEW\A.TXT" and no NEW, the result ends with exists
    // and parentExists both false; for "C:\WINDOWS\NEW" alone, parentExists is true, so a caller
    // may create it.
    if (r.exists && r.isDirectory) found = FindEntry(r.host, names[i], actual);
    r.parentExists = r.exists && r.isDirectory;
    r.host /= actual;
    if (i > 0) r.windowsPath += '\\';
    r.windowsPath += actual;
    if (!found) {
      r.exists = false;
      r.isDirectory = false;
      continue;
    }
    struct stat lst;
    // The entry may have gone since FindEntry saw it, in which case it is treated like any missing
    // name.
    if (::lstat(r.host.c_str(), &lst) != 0) {
      r.exists = false;
      r.isDirectory = false;
      continue;
    }
    if (S_ISLNK(lst.st_mode)) {
      // canonical() follows the whole chain of links and fails when it leads nowhere. The check is
      // made at each level on the way down, before the next name is looked up, so a link in the
      // middle of a path cannot carry the rest of it out of the drive.
      const fs::path target = fs::canonical(r.host, ec);
      if (ec || !Within(target, canonicalRoot)) return ERROR_ACCESS_DENIED;
    }
    struct stat fst;
    r.exists = ::stat(r.host.c_str(), &fst) == 0;
    r.isDirectory = r.exists && S_ISDIR(fst.st_mode);
  }
  if (names.empty()) r.parentExists = true;
  return ERROR_SUCCESS;
}

}  // namespace

// Makes a full path by text alone, without asking whether the drive exists. Empty names may
// remain: with "C:\" as the current folder, "A" becomes "C:\\A", and SplitNames drops the gap.
// Names on a network share, which start with two separators, are refused.
LONG Machine::FullPath(std::string_view input, std::string& full) const {
  std::string path(input);
  std::replace(path.begin(), path.end(), '/', '\\');
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return ERROR_BAD_NETPATH;
  const std::string current = CurrentDirectory();
  if (path.size() >= 2 && path[1] == ':') {
    // Drive letter, colon, then the names below the root or below the drive's current folder.
    if (!IsLetter(path[0])) return ERROR_INVALID_NAME;
    const char letter = AsciiUpper(path[0]);
    const std::string rest = path.substr(2);
    // There is one current folder for the whole machine, not one per drive. With "C:\APPS"
    // current, "C:X" means "C:\APPS\X", but "D:X" means "D:\X".
    if (!rest.empty() && rest[0] == '\\') full = std::string(1, letter) + ":" + rest;
    else if (AsciiUpper(current[0]) == letter) full = current + "\\" + rest;
    else full = std::string(1, letter) + ":\\" + rest;
  } else if (path[0] == '\\') {
    full = current.substr(0, 2) + path;  // the current drive's root
  } else {
    full = current + "\\" + path;
  }
  return ERROR_SUCCESS;
}

// `letter` must be upper case. The mutex covers just the table lookup, so a slow host folder does
// not hold up other threads. Two paths come back: `root` as the table spells it, on which host
// paths are built, and its canonical form, against which link targets are compared.
LONG Machine::ReadyDriveRoot(char letter, fs::path& root, fs::path& canonicalRoot) const {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(drives_.begin(), drives_.end(), [&](const DriveEntry& d) { return d.letter == letter; });
    if (it == drives_.end()) return ERROR_PATH_NOT_FOUND;
    root = HostOf(*it);
  }
  struct stat st;
  if (root.empty() || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_NOT_READY;
  std::error_code ec;
  canonicalRoot = fs::canonical(root, ec);
  return ec ? ERROR_NOT_READY : ERROR_SUCCESS;
}

// Each step stops the mapping with its own error. Results are filled in as far as the steps got,
// so a caller must look at the error before using them. A missing file is no error: it shows in
// exists and parentExists.
MappedPath Machine::MapImpl(std::string_view input, bool wildcardLast, std::string* pattern) const {
  MappedPath r;
  std::string full;
  if ((r.error = FullPath(input, full)) != ERROR_SUCCESS) return r;
  r.drive = AsciiUpper(full[0]);
  std::vector<std::string> names;
  if ((r.error = SplitNames(full, wildcardLast, names)) != ERROR_SUCCESS) return r;
  if (pattern) *pattern = TakePattern(names, full.back() == '\\');
  fs::path root, canonicalRoot;
  if ((r.error = ReadyDriveRoot(r.drive, root, canonicalRoot)) != ERROR_SUCCESS) return r;
  r.windowsPath = std::string(1, r.drive) + ":\\";
  // The walk starts from an existing root folder, and these values stand when there are no names
  // to follow, as for "C:\".
  r.host = root;
  r.exists = true;
  r.parentExists = true;
  r.isDirectory = true;
  r.isRoot = names.empty();
  if ((r.error = WalkNames(names, canonicalRoot, r)) != ERROR_SUCCESS) return r;
  // Measured on the finished path, after ".." and "." are gone. A length equal to MAX_PATH is
  // refused too, as the ending zero needs a place.
  if (r.windowsPath.size() >= static_cast<std::size_t>(MAX_PATH)) r.error = ERROR_FILENAME_EXCED_RANGE;
  return r;
}

std::string Machine::CurrentDirectory() const {
  std::lock_guard lock(mutex_);
  return currentDirectory_;
}

LONG Machine::SetCurrentDirectory(std::string_view windowsPath) {
  // Mapped before the mutex is taken, because Map locks it itself. The folder kept is the mapped
  // one, with the host's spelling of its names, and a refused path leaves the old one in place.
  const MappedPath m = Map(windowsPath);
  if (!m.ok()) return m.error;
  if (!m.exists) return m.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  if (!m.isDirectory) return ERROR_DIRECTORY;
  std::string dir = m.windowsPath;
  if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
  std::lock_guard lock(mutex_);
  currentDirectory_ = dir;
  return ERROR_SUCCESS;
}

// A path given to SetProgramPath wins. Otherwise the running executable is looked for below each
// drive's host folder: with C: at /m/hd, /m/hd/APPS/tool gives "C:\APPS\tool". An executable
// outside all drives gets a made-up path on C:.
std::string Machine::ProgramPath() const {
  {
    std::lock_guard lock(mutex_);
    if (!programPath_.empty()) return programPath_;
  }
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const std::string name = ec ? std::string("nebrix") : exe.stem().string();
  if (!ec) {
    for (const auto& d : Drives()) {
      const fs::path host = fs::weakly_canonical(HostOf(d), ec);
      if (ec || host.empty()) continue;
      if (Within(exe, host)) {
        std::string win = std::string(1, d.letter) + ":";
        const fs::path rel = exe.lexically_relative(host);
        for (const auto& part : rel) win += "\\" + part.string();
        return win;
      }
    }
  }
  return "C:\\NEBRIX\\" + name + ".exe";
}

void Machine::SetProgramPath(std::string windowsPath) {
  std::lock_guard lock(mutex_);
  programPath_ = std::move(windowsPath);
}

namespace {
// The program's own machine, made on first use. A machine folder that cannot be made (the
// path names a file, or lies under one) leaves the program nothing to run on: one line, and
// the program ends with an error.
//
// A program started from a program file by another program (or by hand, with the variable)
// gets its Windows program path and current folder from the environment: NEBRIX_PROGRAM_PATH,
// and NEBRIX_CURRENT_DIRECTORY or else the program file's folder. Then the program registers
// on the machine, which boots it after a recorded restart (RunningPrograms.h).
Machine& StartDefaultMachine(Machine& m) {
  // The program path and current folder are set before StartProgramOnMachine runs, so it finds
  // them in place. Without a folder variable, "C:\APPS\TOOL.EXE" is cut behind its last separator
  // to "C:\APPS\". A folder that is refused leaves the machine's current folder as it was.
  const char* program = std::getenv("NEBRIX_PROGRAM_PATH");
  if (program && *program) {
    m.SetProgramPath(program);
    const char* current = std::getenv("NEBRIX_CURRENT_DIRECTORY");
    std::string folder = current && *current ? std::string(current) : std::string(program);
    if (!(current && *current)) folder = folder.substr(0, folder.find_last_of('\\') + 1);
    m.SetCurrentDirectory(folder);
  }
  StartProgramOnMachine(m);
  return m;
}

Machine& DefaultMachine() {
  try {
    // Function-local statics are set up once, even when several threads arrive together. Code run
    // by StartDefaultMachine must use the machine passed to it: with none installed,
    // CurrentMachine would come back here while `started` is still being set up.
    static Machine defaultMachine(Machine::DefaultRoot());
    static Machine& started = StartDefaultMachine(defaultMachine);
    return started;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nebrix: %s\n", e.what());
    std::exit(2);
  }
}
}  // namespace

Machine& CurrentMachine() {
  // The acquire pairs with the release in SetMachine, so a thread that sees the pointer also sees
  // the machine fully built.
  if (Machine* m = g_installed.load(std::memory_order_acquire)) return *m;
  return DefaultMachine();
}

void SetMachine(Machine* machine) { g_installed.store(machine, std::memory_order_release); }

}  // namespace platform

namespace {

// Copies `text` for the copy calls: the length without the zero, or the size needed.
DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  // For a text of 10 characters, a size of 11 copies it and returns 10, while a size of 10 copies
  // nothing and returns 11. A result below the size therefore means success.
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return static_cast<DWORD>(text.size());
}

// Null, an empty text or a leading separator mean the current drive. After "X:" the rest is not
// looked at, and a text of another form gives 0.
char DriveOf(LPCSTR rootPath) {
  if (!rootPath || !*rootPath) return platform::CurrentMachine().CurrentDirectory()[0];
  if (rootPath[1] == ':' && platform::IsLetter(rootPath[0])) return platform::AsciiUpper(rootPath[0]);
  if (rootPath[0] == '\\' || rootPath[0] == '/') {
    return platform::CurrentMachine().CurrentDirectory()[0];
  }
  return 0;
}

}  // namespace

UINT GetDriveType(LPCSTR rootPath) {
  const char letter = DriveOf(rootPath);
  if (!letter) return DRIVE_NO_ROOT_DIR;
  for (const auto& d : platform::CurrentMachine().Drives()) {
    if (d.letter != letter) continue;
    switch (d.kind) {
      case platform::DriveKind::Fixed: return DRIVE_FIXED;
      case platform::DriveKind::CdRom: return DRIVE_CDROM;
      case platform::DriveKind::Removable: return DRIVE_REMOVABLE;
    }
  }
  return DRIVE_NO_ROOT_DIR;
}

DWORD GetLogicalDrives() {
  DWORD mask = 0;
  // Bit 0 is A:, so a machine with C: and D: gives 4 + 8 = 12.
  for (const auto& d : platform::CurrentMachine().Drives()) mask |= 1u << (d.letter - 'A');
  return mask;
}

BOOL GetDiskFreeSpace(LPCSTR rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                      DWORD* freeClusters, DWORD* totalClusters) {
  platform::Machine& m = platform::CurrentMachine();
  const char letter = DriveOf(rootPath);
  if (!letter || !m.HasDrive(letter)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!m.DriveReady(letter)) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  struct statvfs vfs;
  if (::statvfs(m.DriveHost(letter).c_str(), &vfs) != 0) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  // f_bavail leaves out the blocks kept for the superuser, so this is the space an ordinary
  // process can use.
  std::uint64_t freeBytes = std::uint64_t(vfs.f_bavail) * vfs.f_frsize;
  const std::uint64_t totalBytes = std::uint64_t(vfs.f_blocks) * vfs.f_frsize;
  for (const auto& d : m.Drives()) {
    // A figure from the drive table replaces the host's, held to the size of the disk. The CD rule
    // comes after it, so "free=" has no effect on a CD drive.
    if (d.letter == letter && d.freeBytes) freeBytes = std::min(*d.freeBytes, totalBytes);
  }
  if (GetDriveType(rootPath) == DRIVE_CDROM) freeBytes = 0;  // a CD is never writable
  const platform::DiskFigures f = platform::ClampDiskFigures(freeBytes, totalBytes);
  if (sectorsPerCluster) *sectorsPerCluster = f.sectorsPerCluster;
  if (bytesPerSector) *bytesPerSector = f.bytesPerSector;
  if (freeClusters) *freeClusters = f.freeClusters;
  if (totalClusters) *totalClusters = f.totalClusters;
  return TRUE;
}

namespace {

// "X:\\" (or "X:/", "x:\\"): the letter, else 0.
char RootLetter(LPCSTR rootPath) {
  // Each test stops at the first mismatch, so a text shorter than three characters is not read
  // beyond its ending zero.
  if (!rootPath || !platform::IsLetter(rootPath[0]) || rootPath[1] != ':' ||
      (rootPath[2] != '\\' && rootPath[2] != '/') || rootPath[3] != 0) {
    return 0;
  }
  return platform::AsciiUpper(rootPath[0]);
}

// Null means the caller does not want the text and counts as success. A buffer without room for
// the ending zero fails and is left untouched.
bool CopyName(const std::string& text, LPSTR buffer, DWORD size) {
  if (!buffer) return true;
  if (size <= text.size()) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

}  // namespace

BOOL GetVolumeInformation(LPCSTR rootPath, LPSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                          DWORD* maxComponentLength, DWORD* fileSystemFlags, LPSTR fileSystemName,
                          DWORD fileSystemNameSize) {
  platform::Machine& m = platform::CurrentMachine();
  const char letter = RootLetter(rootPath);
  if (!letter) {
    SetLastError(ERROR_INVALID_NAME);
    return FALSE;
  }
  std::optional<platform::DriveEntry> drive;
  for (const auto& d : m.Drives()) {
    if (d.letter == letter) drive = d;
  }
  if (!drive) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (!m.DriveReady(letter)) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  const std::string fileSystem = drive->kind == platform::DriveKind::CdRom ? "CDFS" : "FAT";
  if (!CopyName(drive->label, volumeName, volumeNameSize) || !CopyName(fileSystem, fileSystemName, fileSystemNameSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (serialNumber) {
    // Made from the letter and label alone, so a drive keeps its number from run to run and gets
    // another when its label changes. The unsigned arithmetic wraps by definition.
    DWORD serial = 0x4E580000u + static_cast<DWORD>(letter);  // "NX" and the letter
    for (char c : drive->label) serial = serial * 31 + static_cast<unsigned char>(c);
    *serialNumber = serial;
  }
  if (maxComponentLength) *maxComponentLength = 255;
  if (fileSystemFlags) *fileSystemFlags = 0;
  return TRUE;
}

DWORD GetModuleFileName(HMODULE, LPSTR buffer, DWORD size) {
  const std::string path = platform::CurrentMachine().ProgramPath();
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // Cuts a long path to fit, unlike CopyOut, which then copies nothing. "C:\APPS\TOOL.EXE" with a
  // size of 8 gives "C:\APPS", returns 7 and sets the error.
  const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  if (n < path.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<DWORD>(n);
}

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
  return CopyOut(platform::CurrentMachine().CurrentDirectory(), buffer, size);
}

BOOL SetCurrentDirectory(LPCSTR path) {
  const LONG err = platform::CurrentMachine().SetCurrentDirectory(path ? path : "");
  if (err != ERROR_SUCCESS) {
    SetLastError(static_cast<DWORD>(err));
    return FALSE;
  }
  return TRUE;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  return CopyOut(platform::Machine::WindowsFolder(), buffer, size);
}

UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  return CopyOut(platform::Machine::SystemFolder(), buffer, size);
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
  return CopyOut(platform::Machine::TempFolder(), buffer, size);
}

DWORD GetFullPathName(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart) {
  // Uses Map, so the answer takes the host's spelling of names that exist, and a drive that is not
  // ready is an error. The file itself need not exist.
  const platform::MappedPath m = platform::CurrentMachine().Map(path ? path : "");
  if (!m.ok()) {
    SetLastError(static_cast<DWORD>(m.error));
    return 0;
  }
  const DWORD n = CopyOut(m.windowsPath, buffer, size);
  if (filePart) {
    *filePart = nullptr;
    // filePart points into the caller's buffer, so it is set only when the path was copied there.
    // A drive's root has no last name and leaves it null.
    if (buffer && n < size && !m.isRoot) {
      *filePart = buffer + m.windowsPath.rfind('\\') + 1;
    }
  }
  return n;
}
