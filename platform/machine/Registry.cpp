/*
 * Keeps a tree of keys and values in memory and stores it as text, one "K" line for each key
 * followed by a "V" line for each of its values. The constructor fills the tree through Parse or
 * starts it empty. A call on a key takes mutex_, turns the handle into a root number and an
 * upper-case path with Resolve, and walks the tree with Find; a change to the tree ends in Save,
 * which writes the whole tree again. Handles hold paths and not pointers, so deleting a key leaves
 * no handle pointing at freed memory.
 */
#include "platform/machine/Registry.h"

#include "platform/base/AtomicFile.h"
#include "platform/machine/Machine.h"
#include "platform/base/WinError.h"
#include "platform/base/StringHelpers.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace platform {
namespace {

// Parse compares the first line with this text exactly, so changing it makes existing files fail
// to load and be set aside as damaged.
constexpr const char* kHeader = "NEBRIX REGISTRY 1";
// Entry r names Tree::roots[r]. Parse, Serialize and the root numbers in Resolve all depend on
// this order.
constexpr const char* kRootNames[3] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS"};
constexpr std::size_t kMaxFile = 64u << 20;

// The one way a name becomes a key of Key::subkeys. Parse, the path calls and EnsureClasses must
// all use it, or the same name would land in two entries.
std::string UpperName(std::string_view s) { return ToUpperAscii(s); }

// Spaces end a value's name in a "V" line, backslashes separate names in a "K" line and line
// breaks end a line, so none of them may stand in a stored name. The percent sign is escaped
// because it starts an escape.
bool NeedsEscape(unsigned char c) { return c <= 0x20 || c >= 0x7F || c == '%' || c == '\\'; }

// Writes "My App" as "My%20App". The loop takes bytes as unsigned, so that c >> 4 stays within 0
// to 15 for bytes above 0x7F: 0xE9 becomes "%E9".
std::string Escape(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (NeedsEscape(c)) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Takes both cases, since names are escaped with upper-case digits and data is written with
// lower-case ones. -1 marks any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes Escape. A false return may leave part of the text in `out`, so callers must drop it.
bool Unescape(std::string_view s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // Two digits must follow the percent sign: in "%4" i is 0 and 0 + 2 reaches the size of 2, so
    // it is refused, while "%41" gives "A".
    if (i + 2 >= s.size()) return false;
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Splits a subkey path; an empty path is the key itself. Empty names are refused.
bool SplitPath(LPCSTR subKey, std::vector<std::string>& names) {
  names.clear();
  if (!subKey || !*subKey) return true;
  std::string_view s(subKey);
  std::size_t pos = 0;
  // pos may equal the size, which is how a trailing backslash shows up: "A\B\" gives A and B, then
  // an empty name at the end that is let through. "\A" and "A\\B" hold an empty name earlier and
  // fail.
  while (pos <= s.size()) {
    std::size_t next = s.find('\\', pos);
    if (next == std::string_view::npos) next = s.size();
    const std::string_view name = s.substr(pos, next - pos);
    if (name.empty()) {
      if (next == s.size() && !names.empty()) break;  // one trailing backslash
      return false;
    }
    // The same limits as in Parse. A longer name let in here would be saved and then make the
    // whole file fail to load.
    if (name.size() > Registry::kMaxNameLength || names.size() >= Registry::kMaxDepth) return false;
    names.emplace_back(name);
    pos = next + 1;
  }
  return true;
}

// A linear search that ignores case. The pointer goes into k.values, so it is good only until a
// value is added or removed.
Registry::Value* FindValue(Registry::Key& k, std::string_view name) {
  for (auto& v : k.values) {
    if (NamesEqual(v.name, name)) return &v;
  }
  return nullptr;
}

// One line for each value: type, a colon and the escaped name, then the data in hex. A REG_SZ "Hi"
// named "Title" becomes "V 1 :Title 486900". The colon keeps the name field from being empty for
// the unnamed value.
void SerializeValues(const Registry::Key& k, std::string& out) {
  static const char* hex = "0123456789abcdef";
  for (const auto& v : k.values) {
    out += "V " + std::to_string(v.type) + " :" + Escape(v.name) + " ";
    for (BYTE b : v.data) {
      out += hex[b >> 4];
      out += hex[b & 15];
    }
    out += "\n";
  }
}

// A key and everything below it, depth first in name order, with an explicit stack: the path
// grows and shrinks in place as the walk goes down and up.
void SerializeKey(const Registry::Key& top, const std::string& rootName, std::string& out) {
  struct Step {
    const Registry::Key* key;
    std::map<std::string, std::unique_ptr<Registry::Key>>::const_iterator next;
    std::size_t pathLength;  // the path's length up to this key
  };
  std::string path = rootName;
  std::vector<Step> stack;
  auto enter = [&](const Registry::Key& k) {
    // A key without values or subkeys gets its line too; without it an empty key would be lost on
    // the next load.
    out += "K " + path + "\n";
    SerializeValues(k, out);
    stack.push_back(Step{&k, k.subkeys.begin(), path.size()});
  };
  enter(top);
  while (!stack.empty()) {
    Step& s = stack.back();
    if (s.next == s.key->subkeys.end()) {
      stack.pop_back();
      continue;
    }
    const Registry::Key& child = *s.next->second;
    // Must come before enter, which pushes onto the stack and may move its elements, leaving `s`
    // dangling.
    ++s.next;
    // Cuts off what the previous child added. After HKEY_USERS\A\B the walk returns to the root,
    // cuts the path to its 10 characters and appends \C.
    path.resize(s.pathLength);
    path += "\\" + Escape(child.name);
    enter(child);
  }
}

// Copies a name into an enumeration buffer of `*size` characters.
LONG CopyName(const std::string& name, LPSTR buffer, DWORD* size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  // The buffer must also hold the closing zero: a name of 5 characters needs a size of 6, and 5 is
  // stored as its length.
  if (!buffer || name.size() + 1 > *size) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Null `data` with a `size` asks only for the size needed. The type is stored before the size is
// checked, so the caller has it even with ERROR_MORE_DATA.
LONG CopyData(const Registry::Value& v, DWORD* type, BYTE* data, DWORD* size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (type) *type = v.type;
  if (!size) return ERROR_SUCCESS;
  const DWORD need = static_cast<DWORD>(v.data.size());
  if (data && *size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  if (data && need) std::memcpy(data, v.data.data(), need);
  *size = need;
  return ERROR_SUCCESS;
}

}  // namespace

// Moves the whole subtree onto a heap list. Left to the map, each level would call the destructor
// of the next, up to kMaxDepth calls deep.
Registry::Key::~Key() {
  std::vector<std::unique_ptr<Key>> pending;
  for (auto& [upper, sub] : subkeys) pending.push_back(std::move(sub));
  subkeys.clear();
  while (!pending.empty()) {
    std::unique_ptr<Key> k = std::move(pending.back());
    pending.pop_back();
    // With its children moved out, k is destroyed at the end of this pass with an empty map, so
    // its own destructor finds nothing to walk.
    for (auto& [upper, sub] : k->subkeys) pending.push_back(std::move(sub));
    k->subkeys.clear();
  }
}

// Reads line by line, with `current` as the key that the following "V" lines belong to. The tree
// is local and returned only at the end, so a failure at any line gives the caller no tree, just
// the reason in `error`.
std::optional<Registry::Tree> Registry::Parse(std::string_view text, std::string& error) {
  Tree tree;
  if (text.size() > kMaxFile) {
    error = "the file is larger than 64 MB";
    return std::nullopt;
  }
  std::size_t lineNo = 0;
  Key* current = nullptr;
  bool sawHeader = false;
  // The upper-case names of each key's values read so far: a name met twice is found in one
  // look-up, however many values the key holds.
  std::unordered_map<const Key*, std::unordered_set<std::string>> valueNames;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // A last line without a line end is still read; after it the text is empty and the loop stops.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    if (!sawHeader) {
      if (line != kHeader) return fail("not a registry file");
      sawHeader = true;
      continue;
    }
    if (line.empty()) continue;
    if (line.substr(0, 2) == "K ") {
      std::vector<std::string_view> parts;
      std::string_view path = line.substr(2);
      for (;;) {
        const std::size_t slash = path.find('\\');
        parts.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        // parts counts the root name too, so 513 parts are a key 512 levels down. One more
        // backslash after that is refused before the list grows further.
        if (parts.size() > kMaxDepth) return fail("a key nested deeper than 512 levels");
        path = path.substr(slash + 1);
      }
      int root = -1;
      for (int r = 0; r < 3; ++r) {
        // Root names must match exactly, upper case included, unlike the key names below them.
        if (parts[0] == kRootNames[r]) root = r;
      }
      if (root < 0) return fail("unknown root key");
      current = &tree.roots[root];
      for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string name;
        // The path was split before unescaping, so "%5C" could still bring a backslash into a
        // name. No subkey path could ever reach such a key.
        if (!Unescape(parts[i], name) || name.empty() || name.size() > kMaxNameLength ||
            name.find('\\') != std::string::npos) {
          return fail("bad key name");
        }
        // Creates missing parents on the way, so a "K" line need not follow its parent's. A key
        // met again is reused and keeps its first spelling.
        auto& slot = current->subkeys[UpperName(name)];
        if (!slot) {
          slot = std::make_unique<Key>();
          slot->name = name;
        }
        current = slot.get();
      }
      continue;
    }
    if (line.substr(0, 2) == "V ") {
      if (!current) return fail("a value before any key");
      std::string_view rest = line.substr(2);
      const std::size_t sp1 = rest.find(' ');
      if (sp1 == std::string_view::npos) return fail("bad value line");
      const std::string_view typeText = rest.substr(0, sp1);
      // Ten digits are enough for 4294967295, the largest DWORD, and keep the sum far inside 64
      // bits; the range is checked after the loop.
      if (typeText.empty() || typeText.size() > 10) return fail("bad value type");
      std::uint64_t type = 0;
      for (char c : typeText) {
        if (c < '0' || c > '9') return fail("bad value type");
        type = type * 10 + static_cast<unsigned>(c - '0');
      }
      if (type > 0xFFFFFFFFu) return fail("bad value type");
      rest = rest.substr(sp1 + 1);
      // Escaped names hold no space, so the first space ends the name. For ":Count 05000000" sp2
      // is 6, the name is the 5 characters after the colon, and the 8 digits that follow give 4
      // bytes. Empty data is allowed.
      const std::size_t sp2 = rest.find(' ');
      if (sp2 == std::string_view::npos || rest.empty() || rest[0] != ':') return fail("bad value name");
      Value v;
      v.type = static_cast<DWORD>(type);
      if (!Unescape(rest.substr(1, sp2 - 1), v.name) || v.name.size() > 255) return fail("bad value name");
      const std::string_view hexData = rest.substr(sp2 + 1);
      if (hexData.size() % 2 != 0) return fail("bad value data");
      v.data.reserve(hexData.size() / 2);
      for (std::size_t i = 0; i < hexData.size(); i += 2) {
        const int hi = HexDigit(hexData[i]), lo = HexDigit(hexData[i + 1]);
        if (hi < 0 || lo < 0) return fail("bad value data");
        v.data.push_back(static_cast<BYTE>(hi * 16 + lo));
      }
      // Keyed by the key itself, so a duplicate is caught even when two "K" lines for the same key
      // each list some of its values. FindValue would only ever see the first of them.
      if (!valueNames[current].insert(UpperName(v.name)).second) return fail("a value named twice");
      current->values.push_back(std::move(v));
      continue;
    }
    return fail("unknown line");
  }
  // Reached with no header only when the text is empty.
  if (!sawHeader) {
    error = "not a registry file";
    return std::nullopt;
  }
  return tree;
}

std::string Registry::Serialize(const Tree& tree) {
  std::string out = std::string(kHeader) + "\n";
  for (int r = 0; r < 3; ++r) SerializeKey(tree.roots[r], kRootNames[r], out);
  return out;
}

// Each way through ends with a usable tree that has the classes key. canSave_ is cleared where a
// later save could destroy something that was not read or kept.
Registry::Registry(fs::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (!fs::exists(file_, ec)) {
    EnsureClasses();
    return;
  }
  // Only a regular file is read, and only when its size is one a registry file can have: a
  // device (/dev/zero) or a folder would be read for ever or not at all, and is never copied
  // aside or written over.
  struct stat st {};
  if (::stat(file_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    canSave_ = false;
    loadError_ = "The registry file " + file_.string() +
                 " is not a regular file; the registry starts empty and changes to it are not saved.";
    std::fprintf(stderr, "nebrix: %s\n", loadError_.c_str());
    EnsureClasses();
    return;
  }
  std::string why;
  std::optional<Tree> tree;
  if (std::uint64_t(st.st_size) > kMaxFile) {
    why = "the file is larger than 64 MB";
  } else {
    std::ifstream in(file_, std::ios::binary);
    std::string text;
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      text = ss.str();
    }
    // Catches a file that does not open. An empty file opens and goes on to Parse, which refuses
    // it for want of the header.
    if (!in) why = "the file cannot be read";
    else tree = Parse(text, why);
  }
  if (tree) {
    tree_ = std::move(*tree);
    EnsureClasses();
    return;
  }
  // Keep the damaged file where nothing overwrites it, then start empty.
  fs::path aside = file_.parent_path() / "registry.bad";
  // Takes the first free name of registry.bad, registry.bad1, registry.bad2 and so on, so earlier
  // damaged copies are kept.
  for (int n = 1; fs::exists(aside, ec); ++n) {
    aside = file_.parent_path() / ("registry.bad" + std::to_string(n));
  }
  // A copy and not a move: the original stays in place until the first save replaces it. If the
  // copy fails, canSave_ goes false and the original is never replaced.
  fs::copy_file(file_, aside, ec);
  if (ec) {
    canSave_ = false;
    loadError_ = "The registry file " + file_.string() + " is damaged (" + why +
                 ") and could not be copied aside; changes to the registry are not saved.";
  } else {
    loadError_ = "The registry file " + file_.string() + " is damaged (" + why +
                 "); it was kept as " + aside.string() + " and the registry starts empty.";
  }
  std::fprintf(stderr, "nebrix: %s\n", loadError_.c_str());
  EnsureClasses();
}

// Adds what is missing in memory only; the file gets it with the next save. Keys that were loaded
// keep their spelling.
void Registry::EnsureClasses() {
  // HKEY_CLASSES_ROOT stands for this key, which always exists.
  Key* k = &tree_.roots[0];
  for (const char* n : {"SOFTWARE", "Classes"}) {
    auto& slot = k->subkeys[UpperName(n)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = n;
    }
    k = slot.get();
  }
}

Registry::~Registry() = default;

// Gives the predefined keys fixed places in the tree and looks up all others in handles_. The
// paths must be in upper case, because Find compares them with the map's keys as they are.
LONG Registry::Resolve(HKEY key, Handle& out) const {
  const auto v = reinterpret_cast<std::uintptr_t>(key);
  switch (v) {
    case 0x80000000u: out = Handle{0, {"SOFTWARE", "CLASSES"}}; return ERROR_SUCCESS;
    case 0x80000001u: out = Handle{1, {}}; return ERROR_SUCCESS;
    case 0x80000002u: out = Handle{0, {}}; return ERROR_SUCCESS;
    case 0x80000003u: out = Handle{2, {}}; return ERROR_SUCCESS;
    default: break;
  }
  auto it = handles_.find(v);
  if (it == handles_.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

// Walks from the root on each call. Null means the key was deleted after the handle was opened; if
// a key is later created at the same path, the old handle finds that one.
Registry::Key* Registry::Find(const Handle& h) {
  Key* k = &tree_.roots[h.root];
  for (const auto& name : h.path) {
    auto it = k->subkeys.find(name);
    if (it == k->subkeys.end()) return nullptr;
    k = it->second.get();
  }
  return k;
}

// Numbers count up from 0x1000 and are not reused, so a closed handle does not come to mean
// another key. Caller holds mutex_.
HKEY Registry::NewHandle(Handle h) {
  const std::uintptr_t id = nextHandle_++;
  handles_[id] = std::move(h);
  return reinterpret_cast<HKEY>(id);
}

// Caller holds mutex_ and has already changed tree_. A failure does not undo that change, and the
// next save that works writes it too.
LONG Registry::Save() {
  if (!canSave_) return ERROR_CANTWRITE;
  return WriteFileAtomically(file_, Serialize(tree_)) == 0 ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

LONG Registry::CreateKey(HKEY parent, LPCSTR subKey, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  Handle h;
  if (LONG e = Resolve(parent, h)) return e;
  std::vector<std::string> names;
  if (!SplitPath(subKey, names)) return ERROR_BAD_PATHNAME;
  // Checked before anything is created, so a refused path leaves no keys behind. A handle 500
  // levels down plus 13 names makes 513 and is refused.
  if (h.path.size() + names.size() > kMaxDepth) return ERROR_BAD_PATHNAME;
  Key* k = Find(h);
  if (!k) return ERROR_KEY_DELETED;
  bool created = false;
  // Creates every missing key on the way and lengthens h.path in step, so h ends as the new
  // handle's path. If one key of the path was new, the disposition is REG_CREATED_NEW_KEY.
  for (const auto& n : names) {
    auto& slot = k->subkeys[UpperName(n)];
    if (!slot) {
      slot = std::make_unique<Key>();
      slot->name = n;
      created = true;
    }
    k = slot.get();
    h.path.push_back(UpperName(n));
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(std::move(h));
  // The handle is already stored in `result`, so after ERROR_CANTWRITE the caller still has an
  // open key to close.
  return created ? Save() : ERROR_SUCCESS;
}

LONG Registry::OpenKey(HKEY parent, LPCSTR subKey, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  Handle h;
  if (LONG e = Resolve(parent, h)) return e;
  std::vector<std::string> names;
  if (!SplitPath(subKey, names)) return ERROR_BAD_PATHNAME;
  // No depth check is needed: a path deeper than the tree can be is simply not found.
  for (const auto& n : names) h.path.push_back(UpperName(n));
  if (!Find(h)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(std::move(h));
  return ERROR_SUCCESS;
}

LONG Registry::CloseKey(HKEY key) {
  std::lock_guard lock(mutex_);
  const auto v = reinterpret_cast<std::uintptr_t>(key);
  // Predefined keys are never in handles_; closing one succeeds and changes nothing.
  if (v >= 0x80000000u && v <= 0x80000003u) return ERROR_SUCCESS;
  return handles_.erase(v) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG Registry::QueryValue(HKEY key, LPCSTR name, DWORD* type, BYTE* data, DWORD* size) {
  std::lock_guard lock(mutex_);
  Handle h;
  if (LONG e = Resolve(key, h)) return e;
  Key* k = Find(h);
  if (!k) return ERROR_KEY_DELETED;
  // A null name and an empty one both mean the key's unnamed value.
  const Value* v = FindValue(*k, name ? name : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  return CopyData(*v, type, data, size);
}

LONG Registry::SetValue(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes(data, data + size);
  // Cuts at the first zero and adds one back: "ab", zero, "cd" is stored as 3 bytes, "ab" without
  // a zero also as 3, and no data as a single zero.
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    const auto zero = std::find(bytes.begin(), bytes.end(), BYTE(0));
    bytes.erase(zero, bytes.end());
    bytes.push_back(0);
  }
  std::string valueName = name ? name : "";
  // The limit that Parse puts on value names; a longer one would be saved but make the file
  // unreadable.
  if (valueName.size() > 255) return ERROR_INVALID_PARAMETER;
  std::lock_guard lock(mutex_);
  Handle h;
  if (LONG e = Resolve(key, h)) return e;
  Key* k = Find(h);
  if (!k) return ERROR_KEY_DELETED;
  // Replacing keeps the value's place and its first spelling. Only a name not yet there is
  // appended, which keeps names unique, as Parse demands.
  if (Value* v = FindValue(*k, valueName)) {
    v->type = type;
    v->data = std::move(bytes);
  } else {
    k->values.push_back(Value{std::move(valueName), type, std::move(bytes)});
  }
  return Save();
}

LONG Registry::EnumKey(HKEY key, DWORD index, LPSTR name, DWORD* nameSize) {
  std::lock_guard lock(mutex_);
  Handle h;
  if (LONG e = Resolve(key, h)) return e;
  Key* k = Find(h);
  if (!k) return ERROR_KEY_DELETED;
  // The index counts in upper-case name order and shifts when keys come or go: a caller that
  // deletes while enumerating should ask for index 0 again and not count up.
  if (index >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  auto it = k->subkeys.begin();
  std::advance(it, index);
  return CopyName(it->second->name, name, nameSize);
}

LONG Registry::EnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD* type,
                         BYTE* data, DWORD* dataSize) {
  std::lock_guard lock(mutex_);
  Handle h;
  if (LONG e = Resolve(key, h)) return e;
  Key* k = Find(h);
  if (!k) return ERROR_KEY_DELETED;
  if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = k->values[index];
  // The name goes first, and a failure there leaves type and data untouched. If the data buffer is
  // then too small, `nameSize` already holds the name's length, so the caller must set it to the
  // buffer's size again before retrying.
  if (LONG e = CopyName(v.name, name, nameSize)) return e;
  return CopyData(v, type, data, dataSize);
}

LONG Registry::DeleteKey(HKEY key, LPCSTR subKey) {
  std::lock_guard lock(mutex_);
  Handle h;
  if (LONG e = Resolve(key, h)) return e;
  std::vector<std::string> names;
  if (!SplitPath(subKey, names)) return ERROR_BAD_PATHNAME;
  for (const auto& n : names) h.path.push_back(UpperName(n));
  if (h.path.empty()) return ERROR_ACCESS_DENIED;  // a root stays
  // Splits off the last name, since a key is removed from its parent's map. An empty subKey
  // therefore deletes the handle's own key.
  const std::string last = h.path.back();
  h.path.pop_back();
  Key* parent = Find(h);
  if (!parent || !parent->subkeys.count(last)) return ERROR_FILE_NOT_FOUND;
  // Frees the whole subtree. Handles into it stay in handles_ until closed, but Find no longer
  // reaches their keys.
  parent->subkeys.erase(last);
  return Save();
}

LONG Registry::DeleteValue(HKEY key, LPCSTR name) {
  std::lock_guard lock(mutex_);
  Handle h;
  if (LONG e = Resolve(key, h)) return e;
  Key* k = Find(h);
  if (!k) return ERROR_FILE_NOT_FOUND;
  const std::string_view n = name ? name : "";
  auto it = std::find_if(k->values.begin(), k->values.end(),
                         [&](const Value& v) { return NamesEqual(v.name, n); });
  if (it == k->values.end()) return ERROR_FILE_NOT_FOUND;
  // Later values move down one index, which matters to a caller in the middle of an enumeration.
  k->values.erase(it);
  return Save();
}

Registry& CurrentRegistry() { return CurrentMachine().GetRegistry(); }

}  // namespace platform

// The unnamed arguments (reserved, class, options, access, security) are ignored.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY result,
                    DWORD* disposition) {
  return platform::CurrentRegistry().CreateKey(key, subKey, result, disposition);
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return platform::CurrentRegistry().CreateKey(key, subKey, result, nullptr);
}

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  return platform::CurrentRegistry().OpenKey(key, subKey, result);
}

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) {
  return platform::CurrentRegistry().OpenKey(key, subKey, result);
}

LONG RegCloseKey(HKEY key) { return platform::CurrentRegistry().CloseKey(key); }

LONG RegFlushKey(HKEY) { return ERROR_SUCCESS; }  // every change is already on the disk

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  return platform::CurrentRegistry().QueryValue(key, valueName, type, data, size);
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return platform::CurrentRegistry().SetValue(key, valueName, type, data, size);
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, LPSTR keyClass,
                  DWORD* classSize, FILETIME* lastWrite) {
  const LONG e = platform::CurrentRegistry().EnumKey(key, index, name, nameSize);
  if (e == ERROR_SUCCESS) {
    // Keys store neither a class nor a write time, so the class is reported as empty and the time
    // as zero, and only when the name was copied.
    if (keyClass && classSize && *classSize > 0) keyClass[0] = '\0';
    if (classSize) *classSize = 0;
    if (lastWrite) *lastWrite = FILETIME{};
  }
  return e;
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  // The size is this function's own copy, so the caller does not get the name's length and relies
  // on the closing zero.
  return platform::CurrentRegistry().EnumKey(key, index, name, &nameSize);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR name, DWORD* nameSize, DWORD*, DWORD* type,
                  BYTE* data, DWORD* dataSize) {
  return platform::CurrentRegistry().EnumValue(key, index, name, nameSize, type, data, dataSize);
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  return platform::CurrentRegistry().DeleteKey(key, subKey);
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  return platform::CurrentRegistry().DeleteValue(key, valueName);
}
