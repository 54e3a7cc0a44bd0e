/*
 * Reads, byte-swaps and builds resource sets. A set in the other byte order goes through
 * SwapResourceSetDirectory exactly once before ParseResourceSetDirectory, which reads native longs
 * and checks the bounds. EncodeResourceSet writes either order directly.
 */
#include "framework/formats/XResourceSetFormat.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr std::size_t kEntrySize = 12;

// Copied bytewise, as the pointer need not be aligned for a long.
LONG ReadLong(const BYTE* p) {
  LONG v;
  std::memcpy(&v, p, 4);
  return v;
}

void SwapLong(BYTE* p) {
  std::swap(p[0], p[3]);
  std::swap(p[1], p[2]);
}

void PutLong(std::vector<BYTE>& out, std::size_t at, LONG v, bool bigEndian) {
  DWORD u = DWORD(v);
  for (int i = 0; i < 4; ++i) {
    int shift = 8 * (bigEndian ? 3 - i : i);
    out[at + std::size_t(i)] = BYTE((u >> shift) & 0xFF);
  }
}

}  // namespace

DWORD ResourceSetMemberType(DWORD setType) {
  switch (setType) {
    case 'IMA#': return 'IMA ';
    case 'IMG#': return 'IMG ';
    case 'WAV#': return 'WAVE';
    default: return setType;
  }
}

void SwapResourceSetDirectory(BYTE* data, std::size_t size) {
  if (!data || size < 4) return;
  SwapLong(data);
  // Read after its own swap, so the count is already native here.
  LONG count = ReadLong(data);
  std::size_t fits = (size - 4) / kEntrySize;
  // A negative count swaps no entries, and a large one stops at what fits: 40 bytes hold 3
  // entries.
  std::size_t n = count < 0 ? 0 : std::min<std::size_t>(std::size_t(count), fits);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t f = 0; f < 3; ++f) SwapLong(data + 4 + i * kEntrySize + 4 * f);
}

std::vector<XResourceSetEntry> ParseResourceSetDirectory(const BYTE* data, std::size_t size) {
  if (!data || size < 4) throw CResourceException("resource set shorter than its count");
  LONG count = ReadLong(data);
  if (count < 0) throw CResourceException("resource set with a negative count");
  // Compared in 64 bits so that the product cannot wrap, and ahead of the allocation, so that a
  // false count reserves no memory.
  if (std::uint64_t(count) * kEntrySize > size - 4)
    throw CResourceException("resource set directory longer than the set");
  std::vector<XResourceSetEntry> entries(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const BYTE* e = data + 4 + i * kEntrySize;
    XResourceSetEntry& m = entries[i];
    m.id = ReadLong(e);
    m.size = ReadLong(e + 4);
    m.offset = ReadLong(e + 8);
    // The sum is formed in 64 bits for the same reason. An empty member may start right at the end
    // of the set.
    if (m.size < 0 || m.offset < 0 || std::uint64_t(m.offset) + std::uint64_t(m.size) > size)
      throw CResourceException("resource set member outside the set");
  }
  return entries;
}

std::vector<BYTE> EncodeResourceSet(const std::vector<XResourceSetMember>& members, bool bigEndian) {
  std::size_t total = 4 + kEntrySize * members.size();
  for (const auto& m : members) total += m.data.size();
  // Sizes and offsets are stored as signed longs; this limit keeps the casts below from changing a
  // value.
  if (total > 0x7FFFFFFF) throw CResourceException("resource set too large");
  std::vector<BYTE> out(4 + kEntrySize * members.size(), 0);
  PutLong(out, 0, LONG(members.size()), bigEndian);
  for (std::size_t i = 0; i < members.size(); ++i) {
    std::size_t at = 4 + i * kEntrySize;
    PutLong(out, at, members[i].id, bigEndian);
    PutLong(out, at + 4, LONG(members[i].data.size()), bigEndian);
    // `out` ends where this member's data will begin, so the offset must be written before the
    // data are appended. With two members the first offset is 28.
    PutLong(out, at + 8, LONG(out.size()), bigEndian);
    out.insert(out.end(), members[i].data.begin(), members[i].data.end());
  }
  return out;
}
