/*
 * Answers the Win32 profile calls by reading a whole settings file into a list of lines, searching
 * or editing that list, and writing the whole text back when something changed. No parsed file is
 * kept between calls, so each lookup sees what is on disk at that moment. Lines that an edit does
 * not touch keep their raw text, which preserves comments and odd spacing. One lock covers the
 * span from load to save. The WIN.INI calls are thin wrappers that pass a fixed path to the
 * general ones.
 */
#include "platform/machine/Profile.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Exceptions.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/base/WinError.h"
#include "platform/base/StringHelpers.h"
#include "platform/base/Trace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

namespace platform {
namespace {

// Held from load to save, so that two writers cannot both start from the same old text and lose
// one edit. It is not recursive: a function holding it must not call another profile call.
std::mutex g_profileMutex;

// A line break inside a name or value would come back from the next parse as separate lines,
// possibly as a new section header. Null counts as having none, because null arguments select the
// delete cases.
bool HasLineBreak(LPCSTR s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

}  // namespace

// Blank lines, comments and lines without '=' return early with only their raw text set, so
// lookups pass over them while Serialize still writes them out. The trimmed copy has to be taken
// before `raw` is moved away.
IniFile::Line IniFile::Classify(std::string raw) {
  Line line;
  const std::string t = Trim(raw);
  line.raw = std::move(raw);
  if (t.empty() || t[0] == ';') return line;
  if (t[0] == '[') {
    const std::size_t close = t.find(']');
    line.kind = Line::Section;
    // For "[abc]" the bracket is at index 4, so 3 characters are taken; text after the bracket is
    // ignored. A header without a closing bracket uses the rest of the line, so "[abc" also names
    // abc.
    line.name = Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return line;
  }
  // The first '=' splits the line, so "a=b=c" is key a with value "b=c".
  const std::size_t eq = t.find('=');
  if (eq == std::string::npos) return line;
  line.kind = Line::Key;
  line.name = Trim(std::string_view(t).substr(0, eq));
  std::string v = Trim(std::string_view(t).substr(eq + 1));
  // Strips one matching outer pair of quotes after trimming, so blanks inside the quotes survive.
  // The length test keeps a lone quote from serving as both ends. `raw` still holds the quotes.
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  line.value = std::move(v);
  return line;
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  // A final newline ends the last line rather than starting an empty one: "a\r\n" gives one line,
  // "a\n\nb" gives three.
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string raw(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    ini.lines_.push_back(Classify(std::move(raw)));
  }
  return ini;
}

// Every line is written with CRLF, so the first write converts a file with bare newlines and
// terminates an unfinished last line.
std::string IniFile::Serialize() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l.raw;
    out += "\r\n";
  }
  return out;
}

bool IniFile::FindSection(std::string_view section, std::size_t& begin, std::size_t& end) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Line::Section && NamesEqual(lines_[i].name, section)) {
      begin = i;
      end = i + 1;
      while (end < lines_.size() && lines_[end].kind != Line::Section) ++end;
      return true;
    }
  }
  return false;
}

// The first matching key wins. A key with an empty value returns an empty string, not nullopt, so
// the string call does not fall back to its default.
std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  std::size_t b, e;
  if (!FindSection(Trim(section), b, e)) return std::nullopt;
  const std::string k = Trim(key);
  for (std::size_t i = b + 1; i < e; ++i) {
    if (lines_[i].kind == Line::Key && NamesEqual(lines_[i].name, k)) return lines_[i].value;
  }
  return std::nullopt;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> out;
  for (const auto& l : lines_) {
    if (l.kind != Line::Section) continue;
    // Names differing only in case are listed once, in the spelling met first.
    if (std::none_of(out.begin(), out.end(), [&](const std::string& s) { return NamesEqual(s, l.name); })) {
      out.push_back(l.name);
    }
  }
  return out;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> out;
  std::size_t b, e;
  if (!FindSection(Trim(section), b, e)) return out;
  for (std::size_t i = b + 1; i < e; ++i) {
    const Line& l = lines_[i];
    if (l.kind != Line::Key) continue;
    if (std::none_of(out.begin(), out.end(), [&](const std::string& s) { return NamesEqual(s, l.name); })) {
      out.push_back(l.name);
    }
  }
  return out;
}

void IniFile::Set(std::string_view sectionIn, std::string_view keyIn, std::string_view value) {
  const std::string section = Trim(sectionIn), key = Trim(keyIn);
  std::size_t b, e;
  if (!FindSection(section, b, e)) {
    // Puts a blank line before the new section, unless the file is empty or already ends with one.
    if (!lines_.empty() && !Trim(lines_.back().raw).empty()) lines_.push_back(Classify(""));
    lines_.push_back(Classify("[" + section + "]"));
    lines_.push_back(Classify(key + "=" + std::string(value)));
    return;
  }
  // Tracks the last line of the section that is not blank, starting at the header, so a new key
  // goes before the blank lines that precede the next section. With the header at 0, a key at 1, a
  // blank at 2 and the next header at 3, the key is inserted at 2.
  std::size_t lastUsed = b;
  for (std::size_t i = b + 1; i < e; ++i) {
    if (lines_[i].kind == Line::Key && NamesEqual(lines_[i].name, key)) {
      // Keeps the key's existing spelling. Going through Classify makes the stored value the one a
      // later parse would give, with outer quotes removed.
      lines_[i] = Classify(lines_[i].name + "=" + std::string(value));
      return;
    }
    if (!Trim(lines_[i].raw).empty()) lastUsed = i;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastUsed + 1),
                Classify(key + "=" + std::string(value)));
}

bool IniFile::DeleteKey(std::string_view section, std::string_view keyIn) {
  std::size_t b, e;
  if (!FindSection(Trim(section), b, e)) return false;
  const std::string key = Trim(keyIn);
  for (std::size_t i = b + 1; i < e; ++i) {
    if (lines_[i].kind == Line::Key && NamesEqual(lines_[i].name, key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

bool IniFile::DeleteSection(std::string_view section) {
  std::size_t b, e;
  if (!FindSection(Trim(section), b, e)) return false;
  // The range runs up to the next header, so comments and blank lines inside the section go with
  // it.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(b), lines_.begin() + static_cast<std::ptrdiff_t>(e));
  return true;
}

// A bare "app.ini" means "C:\WINDOWS\app.ini", not a file in the current directory. A name with a
// separator or colon goes to Map unchanged, so ".\app.ini" does start at the current directory.
std::string ProfilePath(std::string_view fileName) {
  if (fileName.find_first_of("\\/:") == std::string_view::npos) {
    return Machine::WindowsFolder() + "\\" + std::string(fileName);
  }
  return std::string(fileName);
}

namespace {

// A settings file is a few kilobytes; one larger than this is none the program wrote, and
// every read holds the whole file in memory, where the heap pool's ceiling counts it.
constexpr std::uintmax_t kMaxProfileFile = 256u << 10;

// Where a damaged profile file is kept: beside itself as "<name>.bad" (then ".bad1"...).
std::filesystem::path AsideName(const std::filesystem::path& host) {
  std::error_code ec;
  std::filesystem::path aside = host.string() + ".bad";
  // The name must be free because rename silently replaces an existing file. Links are not
  // followed, so a dangling link also counts as taken.
  for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
    aside = host.string() + ".bad" + std::to_string(n);
  }
  return aside;
}

// A profile file that cannot be read as one is reported and moved aside, so that the program
// goes on without it and no later write replaces it. Answers false when it stays where it is
// (then nothing may be written in its place).
bool SetAside(const MappedPath& m, const std::string& why) {
  const std::filesystem::path aside = AsideName(m.host);
  const bool moved = ::rename(m.host.c_str(), aside.c_str()) == 0;
  // Read straight after the rename, before later calls can change errno; it is used only when the
  // move failed.
  const std::string problem = std::strerror(errno);
  std::string message = "The settings file " + m.host.string() + " is damaged (" + why + ")";
  message += moved ? "; it was kept as " + aside.string() + " and the program goes on without it."
                   : " and could not be moved aside (" + problem + "); it is not read and not written.";
  std::fprintf(stderr, "nebrix: %s\n", message.c_str());
  Trace::Line("settings", {{"event", moved ? "set-aside" : "unusable"},
                           {"file", m.host.string()},
                           {"reason", why},
                           {"kept", moved ? aside.string() : std::string()}});
  return moved;
}

// Why the profile file cannot be read as one (empty when it can); its text in `text`.
std::string ReadProfileText(const MappedPath& m, std::string& text) {
  struct stat st {};
  if (::stat(m.host.c_str(), &st) != 0) return {};  // gone meanwhile: reads as empty
  // Tested before opening, since opening a FIFO for reading would wait for a writer.
  if (!S_ISREG(st.st_mode)) return "it is not a regular file";
  if (std::uintmax_t(st.st_size) > kMaxProfileFile) return "it is larger than 256 KB";
  std::ifstream in(m.host, std::ios::binary);
  if (!in) return std::string("it cannot be opened: ") + std::strerror(errno);
  text.resize(static_cast<std::size_t>(st.st_size));
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return "it cannot be read";
  // Cuts the buffer to what was really read, in case the file shrank after stat. Such a short read
  // sets eof and fail but not bad, so it is accepted.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return {};
}

// Reads the profile file; a missing one reads as empty, and so does a damaged one, which is
// set aside first. `usable` says whether the file's place may be written.
IniFile Load(LPCSTR fileName, MappedPath* mapped = nullptr, bool* usable = nullptr) {
  const MappedPath m = CurrentMachine().Map(ProfilePath(fileName ? fileName : ""));
  // Filled before the early returns, so that a writer can examine the mapping error itself;
  // `usable` speaks only of a damaged file that could not be moved.
  if (mapped) *mapped = m;
  if (usable) *usable = true;
  if (!m.ok() || !m.exists || m.isDirectory) return IniFile{};
  std::string text;
  const std::string why = ReadProfileText(m, text);
  if (!why.empty()) {
    const bool moved = SetAside(m, why);
    if (usable) *usable = moved;
    return IniFile{};
  }
  return IniFile::Parse(text);
}

// Builds a list of zero-terminated names closed by an extra zero, which the result does not count.
// Names "a" and "bc" make 5 characters: a buffer of 6 holds them and returns 5, while a buffer of
// 5 receives "a", "b" and two closing zeros and returns 3. The caller guarantees a buffer of at
// least 1.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  std::string list;
  for (const auto& n : names) {
    list += n;
    list += '\0';
  }
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<DWORD>(list.size());
  }
  // Handled apart because `size - 2` would wrap around below zero.
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// Reads an optional sign and the digits after it, and stops at the first other character: "12abc"
// gives 12 and "abc" gives 0. Only an empty value yields the default.
INT LeadingInteger(const std::string& s, INT defaultValue) {
  if (s.empty()) return defaultValue;
  std::size_t i = 0;
  bool negative = false;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    ++i;
  }
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Capping at each digit keeps the next multiplication within long long however long the number
    // is; "99999999999" ends up clamped to INT_MAX.
    if (v > 1LL << 32) v = 1LL << 32;  // far enough past every 32-bit figure
  }
  if (negative) v = -v;
  return static_cast<INT>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

}  // namespace
}  // namespace platform

DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR fileName) {
  if (!buffer || size == 0) return 0;
  std::lock_guard lock(platform::g_profileMutex);
  const platform::IniFile ini = platform::Load(fileName);
  // A null section lists the section names and a null key lists the keys of one section, both in
  // CopyList's format.
  if (!section) return platform::CopyList(ini.Sections(), buffer, size);
  if (!key) return platform::CopyList(ini.Keys(section), buffer, size);
  std::string value;
  if (auto v = ini.Get(section, key)) {
    value = *v;
  } else {
    value = defaultValue ? defaultValue : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  // One byte is kept for the zero: "hello" in a buffer of 4 becomes "hel" and returns 3.
  const std::size_t n = std::min<std::size_t>(value.size(), size - 1);
  std::memcpy(buffer, value.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Negative results travel through the unsigned return type, so -1 comes back as 4294967295 until
// the caller casts it to INT.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  if (!section || !key) return static_cast<UINT>(defaultValue);
  std::lock_guard lock(platform::g_profileMutex);
  const platform::IniFile ini = platform::Load(fileName);
  const auto v = ini.Get(section, key);
  return static_cast<UINT>(v ? platform::LeadingInteger(*v, defaultValue) : defaultValue);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  if (!section && !key && !value) return TRUE;  // flush: every write has reached the file
  if (!section || !fileName || platform::HasLineBreak(section) || platform::HasLineBreak(key) ||
      platform::HasLineBreak(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(platform::g_profileMutex);
  platform::MappedPath m;
  bool usable = true;
  platform::IniFile ini = platform::Load(fileName, &m, &usable);
  if (!m.ok()) {
    SetLastError(static_cast<DWORD>(m.error));
    return FALSE;
  }
  if (!m.parentExists) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // An unusable file is a damaged one still in its place, and writing would destroy its contents.
  if (!usable || m.isDirectory || platform::DriveIsReadOnly(m.drive) ||
      (m.exists && (platform::HostAttributes(m) & FILE_ATTRIBUTE_READONLY))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool changed = true;
  // A null key deletes the whole section, whatever the value is; a null value deletes one key.
  if (!key) changed = ini.DeleteSection(section);
  else if (!value) changed = ini.DeleteKey(section, key);
  else ini.Set(section, key, value);
  // Deleting what is not there succeeds without a write, so it never creates a missing file.
  if (!changed) return TRUE;
  if (const int err = platform::WriteFileAtomically(m.host, ini.Serialize())) {
    SetLastError(static_cast<DWORD>(CFileException::ErrnoToOsError(err)));
    return FALSE;
  }
  return TRUE;
}

namespace {
// The static string keeps the returned pointer valid after the call.
const char* WinIni() {
  static const std::string path = platform::Machine::WindowsFolder() + "\\WIN.INI";
  return path.c_str();
}
}  // namespace

DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, WinIni());
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue) {
  return GetPrivateProfileInt(section, key, defaultValue, WinIni());
}

// Takes no lock itself, since the call below does. Three nulls still reach the flush case there,
// which does not look at the file name.
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileString(section, key, value, WinIni());
}
