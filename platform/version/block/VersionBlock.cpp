/*
 * Turns a VersionResource into the nested nodes of a version block and back, and looks single
 * values up by path. Writing goes through WriteNode, which calls itself through lambdas for the
 * children and fills in the lengths last. Reading and lookup share ReadNode and Children, which
 * check that a node stays inside its parent and give views into the caller's bytes, so those bytes
 * must outlive the nodes and a value that was found. ReadVersionBlock throws at bad data, while
 * FindVersionValue gives nothing.
 */
#include "platform/version/block/VersionBlock.h"

#include "platform/base/StringHelpers.h"

#include <cstdio>
#include <cstring>

namespace platform {
namespace {

// The thirteen DWORDs of VS_FIXEDFILEINFO. Writer and reader both step through the struct by index
// from dwSignature, so its fields and this count must change together.
constexpr std::size_t kFixedSize = 13 * 4;
// The names a lookup path may have. The deepest node that WriteVersionBlock makes, a string, is
// reached with three.
constexpr std::size_t kMaxDepth = 4;

void Put16(std::string& out, std::size_t at, std::size_t v) {
  out[at] = static_cast<char>(v & 0xFF);
  out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Append32(std::string& out, DWORD v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Pad(std::string& out) {
  while (out.size() % 4) out += '\0';
}
unsigned Get16(std::string_view s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | (static_cast<unsigned>(static_cast<unsigned char>(s[at + 1])) << 8);
}
DWORD Get32(std::string_view s, std::size_t at) {
  return Get16(s, at) | (static_cast<DWORD>(Get16(s, at + 2)) << 16);
}

// A node is written into `out` (which starts at the block's start, so padding is from there):
// the children are appended by `children` after the value.
template <class Children>
void WriteNode(std::string& out, const std::string& key, std::string_view value, Children children) {
  if (key.find('\0') != std::string::npos || value.size() > 0xFFFF) throw VersionBlockError("a name holds a zero byte");
  const std::size_t start = out.size();
  // Room for the two lengths, which are known only once the children are written.
  out.append(4, '\0');
  out += key;
  out += '\0';
  Pad(out);
  out += value;
  Pad(out);
  // The children go into the same buffer before the length is taken, so the node's length covers
  // them.
  children(out);
  const std::size_t length = out.size() - start;
  if (length > 0xFFFF) throw VersionBlockError("the version block is larger than 64 KB");
  // The node's length includes the padding after the value, but the value's length does not.
  // "FileVersion" with "1.02" takes 4 + 12 bytes, then 5 for the value and 3 of padding: the
  // lengths are 24 and 5.
  Put16(out, start, length);
  Put16(out, start + 2, value.size());
}

void NoChildren(std::string&) {}

// One node read at `at` of `block`, inside [at, end).
struct Node {
  std::size_t at = 0, end = 0;  // the node
  std::string_view key;
  std::string_view value;
  std::size_t children = 0;  // where the children start
};

// Rounds up to a multiple of four: 13 gives 16, and 16 stays.
std::size_t Align(std::size_t v) { return (v + 3) & ~std::size_t(3); }

// Gives nothing when the node does not fit between `at` and `limit`. The key and the value are
// views into `block`, not copies.
std::optional<Node> ReadNode(std::string_view block, std::size_t at, std::size_t limit) {
  if (at + 4 > limit) return std::nullopt;
  Node n;
  n.at = at;
  const std::size_t length = Get16(block, at);
  const std::size_t valueLength = Get16(block, at + 2);
  // Six bytes hold the two lengths and a key of one letter with its zero. The minimum also makes
  // Children move forward with every node, so that its loop ends.
  if (length < 6 || at + length > limit) return std::nullopt;
  n.end = at + length;
  const std::size_t keyAt = at + 4;
  // The search stops at the node's end, so a key without its zero cannot run on into the next
  // node.
  const void* zero = std::memchr(block.data() + keyAt, 0, n.end - keyAt);
  if (!zero) return std::nullopt;
  const std::size_t keyEnd = static_cast<const char*>(zero) - block.data();
  n.key = block.substr(keyAt, keyEnd - keyAt);
  const std::size_t valueAt = Align(keyEnd + 1);
  if (valueAt + valueLength > n.end) return std::nullopt;
  n.value = block.substr(valueAt, valueLength);
  // A node may end right after its value, without padding. The aligned position would then lie
  // past the end, so it is held at the end and the node has no children.
  n.children = std::min(Align(valueAt + valueLength), n.end);
  return n;
}

// The children of a node, in order; nothing when one of them is bad.
std::optional<std::vector<Node>> Children(std::string_view block, const Node& parent) {
  std::vector<Node> kids;
  std::size_t at = parent.children;
  while (at < parent.end) {
    const std::optional<Node> kid = ReadNode(block, at, parent.end);
    if (!kid) return std::nullopt;
    kids.push_back(*kid);
    // The next node starts at a multiple of four even when this one's length leaves out its last
    // padding.
    at = Align(kid->end);
  }
  return kids;
}

std::string TableName(WORD language, WORD codePage) {
  // Eight digits and the ending zero: 0x0409 and 0x04B0 give "040904B0".
  char name[9];
  std::snprintf(name, sizeof name, "%04X%04X", language, codePage);
  return name;
}

}  // namespace

std::string WriteVersionBlock(const VersionResource& r) {
  std::string fixed;
  const DWORD* f = &r.fixed.dwSignature;
  for (std::size_t i = 0; i < kFixedSize / 4; ++i) Append32(fixed, f[i]);
  std::string translation;
  translation += static_cast<char>(r.language & 0xFF);
  translation += static_cast<char>(r.language >> 8);
  translation += static_cast<char>(r.codePage & 0xFF);
  translation += static_cast<char>(r.codePage >> 8);
  std::string out;
  WriteNode(out, "VS_VERSION_INFO", fixed, [&](std::string& o) {
    WriteNode(o, "StringFileInfo", {}, [&](std::string& o2) {
      WriteNode(o2, TableName(r.language, r.codePage), {}, [&](std::string& o3) {
        for (const auto& [name, value] : r.strings) {
          if (value.find('\0') != std::string::npos) throw VersionBlockError("the value of " + name + " holds a zero byte");
          // The ending zero is part of the value and counts in its length, so an empty string is
          // written as one byte.
          WriteNode(o3, name, std::string_view(value.c_str(), value.size() + 1), NoChildren);
        }
      });
    });
    WriteNode(o, "VarFileInfo", {}, [&](std::string& o2) { WriteNode(o2, "Translation", translation, NoChildren); });
  });
  return out;
}

VersionResource ReadVersionBlock(std::string_view bytes) {
  const std::optional<Node> root = ReadNode(bytes, 0, bytes.size());
  if (!root || root->key != "VS_VERSION_INFO") throw VersionBlockError("no VS_VERSION_INFO node at the start");
  if (root->value.size() != kFixedSize) throw VersionBlockError("the fixed part is not 52 bytes");
  VersionResource r;
  DWORD* f = &r.fixed.dwSignature;
  for (std::size_t i = 0; i < kFixedSize / 4; ++i) f[i] = Get32(root->value, i * 4);
  if (r.fixed.dwSignature != VS_FFI_SIGNATURE) throw VersionBlockError("the fixed part's signature is wrong");
  const auto kids = Children(bytes, *root);
  if (!kids) throw VersionBlockError("a node runs past its parent");
  bool haveTranslation = false;
  for (const Node& kid : *kids) {
    const auto grand = Children(bytes, kid);
    if (!grand) throw VersionBlockError("a node runs past its parent");
    if (EqualsNoCase(kid.key, "VarFileInfo")) {
      for (const Node& var : *grand) {
        // A longer value is accepted, but only its first language and code page are used. If there
        // are several such nodes, the last one counts.
        if (!EqualsNoCase(var.key, "Translation") || var.value.size() < 4) continue;
        r.language = static_cast<WORD>(Get16(var.value, 0));
        r.codePage = static_cast<WORD>(Get16(var.value, 2));
        haveTranslation = true;
      }
    } else if (EqualsNoCase(kid.key, "StringFileInfo")) {
      for (const Node& table : *grand) {
        const auto strings = Children(bytes, table);
        if (!strings) throw VersionBlockError("a node runs past its parent");
        for (const Node& s : *strings) {
          std::string_view value = s.value;
          // Takes off the ending zero that WriteVersionBlock adds; a value that comes without one
          // is taken as it is. Any other zero is refused, as it is in writing.
          if (!value.empty() && value.back() == '\0') value.remove_suffix(1);
          if (value.find('\0') != std::string_view::npos) throw VersionBlockError("a string value holds a zero byte");
          // The strings of all tables go into one list in block order, and repeated names are
          // kept.
          r.strings.emplace_back(std::string(s.key), std::string(value));
        }
      }
    }
  }
  // A new VersionResource starts as U.S. English, so a block without a translation has to be set
  // to 0 here or it would claim that language.
  if (!haveTranslation) r.codePage = r.language = 0;
  return r;
}

std::optional<std::string_view> FindVersionValue(std::string_view block, std::string_view subBlock) {
  std::optional<Node> node = ReadNode(block, 0, block.size());
  if (!node || node->key != "VS_VERSION_INFO") return std::nullopt;
  std::size_t depth = 0;
  // Each turn takes one name off the path and steps down to the child of that name. An empty path,
  // or one of backslashes alone, never steps down and gives the root's value, the fixed part.
  while (!subBlock.empty()) {
    while (!subBlock.empty() && subBlock.front() == '\\') subBlock.remove_prefix(1);
    if (subBlock.empty()) break;
    const std::size_t slash = subBlock.find('\\');
    const std::string_view name = subBlock.substr(0, slash);
    // The backslash stays at the front of the rest; the next turn strips it.
    subBlock = slash == std::string_view::npos ? std::string_view{} : subBlock.substr(slash);
    if (++depth > kMaxDepth) return std::nullopt;
    const auto kids = Children(block, *node);
    // One bad node among the children ends the lookup, even when the wanted one stands before it.
    // Branches off the path are not read.
    if (!kids) return std::nullopt;
    std::optional<Node> found;
    for (const Node& kid : *kids) {
      if (EqualsNoCase(kid.key, name)) {
        found = kid;
        break;
      }
    }
    if (!found) return std::nullopt;
    node = found;
  }
  return node->value;
}

}  // namespace platform
