/*
 * Reads and builds archives of resources keyed by type and id, in either byte order: a header, a
 * sorted directory and then the data. ReadElfDirectory fetches bytes through the caller's function
 * and hands them to ParseElfHeader and ParseElfDirectory. ElfEntryLess gives the one order that
 * the builder sorts by, the parser insists on and Find searches by. Malformed input ends in a
 * CFileException.
 */
#include "framework/formats/ElfFormat.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

DWORD Get32(const BYTE* p, bool big) {
  // Each byte is widened before its shift, since a plain int could overflow at 24 bits. Bytes 01
  // 02 03 04 give 0x01020304 here and 0x04030201 below.
  if (big) return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
  return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

WORD Get16(const BYTE* p, bool big) {
  if (big) return static_cast<WORD>((p[0] << 8) | p[1]);
  return static_cast<WORD>(p[0] | (p[1] << 8));
}

void Put32(BYTE* p, DWORD v, bool big) {
  for (int i = 0; i < 4; ++i) p[big ? i : 3 - i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

void Put16(BYTE* p, WORD v, bool big) {
  p[big ? 0 : 1] = static_cast<BYTE>(v >> 8);
  p[big ? 1 : 0] = static_cast<BYTE>(v);
}

[[noreturn]] void Refuse(int cause = CFileException::genericException) {
  throw CFileException(cause);
}

}  // namespace

bool ElfEntryLess(XResType typeA, LONG idA, XResType typeB, LONG idB) {
  // The comparison is signed, so a type whose first byte is 0x80 or more sorts before the others,
  // as negative ids do. Changing this would make existing archives look out of order.
  auto ta = static_cast<LONG>(typeA);
  auto tb = static_cast<LONG>(typeB);
  if (ta != tb) return ta < tb;
  return idA < idB;
}

XElfHeader ParseElfHeader(const BYTE* h) {
  // Either spelling of the tag is accepted, and neither decides the byte order.
  if (std::memcmp(h, "ELF ", 4) != 0 && std::memcmp(h, " FLE", 4) != 0) Refuse();
  XElfHeader out;
  // Any non-zero word means big-endian, whichever order it was written in.
  out.bigEndian = h[4] != 0 || h[5] != 0;
  const bool big = out.bigEndian;
  const WORD version = Get16(h + 12, big);
  out.majorVersion = static_cast<BYTE>(version >> 8);
  out.minorVersion = static_cast<BYTE>(version & 0xFF);
  out.word14 = Get16(h + 14, big);
  out.count = Get32(h + 16, big);
  out.directoryOffset = Get32(h + 24, big);
  return out;
}

std::vector<XElfEntry> ParseElfDirectory(const XElfHeader& header, const BYTE* dir,
                                         std::uint64_t fileLength) {
  const bool big = header.bigEndian;
  std::vector<XElfEntry> entries;
  // The count is used as it stands, so the caller must have checked that dir holds that many
  // entries.
  entries.reserve(header.count);
  for (DWORD i = 0; i < header.count; ++i) {
    const BYTE* p = dir + std::size_t(i) * kElfEntrySize;
    XElfEntry e;
    // The type is stored in text order in both byte orders.
    e.type = Get32(p, true);
    e.id = static_cast<LONG>(Get32(p + 4, big));
    e.spare = Get32(p + 8, big);
    const DWORD size = Get32(p + 12, big);
    e.offset = Get32(p + 16, big);
    if (size > DWORD(std::numeric_limits<LONG>::max())) Refuse();
    // The sum needs 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 and pass.
    if (std::uint64_t(e.offset) + size > fileLength) Refuse();
    e.size = static_cast<LONG>(size);
    if (!entries.empty() && !ElfEntryLess(entries.back().type, entries.back().id, e.type, e.id))
      Refuse();  // out of order or a duplicate: a binary search would miss entries
    entries.push_back(e);
  }
  return entries;
}

const XElfEntry* XElfDirectory::Find(XResType type, LONG id) const {
  // The searched value 0 is a dummy; the comparison ignores it and uses the captured type and id.
  auto it = std::lower_bound(entries.begin(), entries.end(), 0, [&](const XElfEntry& e, int) {
    return ElfEntryLess(e.type, e.id, type, id);
  });
  if (it == entries.end() || it->type != type || it->id != id) return nullptr;
  // The pointer leads into the entries vector and holds only while that vector is unchanged.
  return &*it;
}

XElfDirectory ReadElfDirectory(std::uint64_t fileLength, const XElfReadFn& read) {
  if (fileLength < kElfHeaderSize) Refuse(CFileException::endOfFile);
  BYTE h[kElfHeaderSize];
  read(0, kElfHeaderSize, h);
  XElfDirectory d;
  d.header = ParseElfHeader(h);
  // 64-bit arithmetic: count × 20 cannot wrap, and the directory must lie inside the file.
  const std::uint64_t dirBytes = std::uint64_t(d.header.count) * kElfEntrySize;
  // This comes before the allocation, so a damaged count cannot ask for more memory than the file
  // is long.
  if (std::uint64_t(d.header.directoryOffset) + dirBytes > fileLength)
    Refuse(CFileException::endOfFile);
  // The entries' offsets are 32-bit: no archive's directory reaches past 4 GB, and the read
  // below takes a 32-bit count.
  if (std::uint64_t(d.header.directoryOffset) + dirBytes > std::numeric_limits<DWORD>::max())
    Refuse(CFileException::badSeek);
  std::vector<BYTE> raw(static_cast<std::size_t>(dirBytes));
  if (dirBytes > 0) read(d.header.directoryOffset, static_cast<DWORD>(dirBytes), raw.data());
  d.entries = ParseElfDirectory(d.header, raw.data(), fileLength);
  return d;
}

std::vector<BYTE> BuildElfArchive(std::vector<XElfItem> items, bool big) {
  std::stable_sort(items.begin(), items.end(), [](const XElfItem& a, const XElfItem& b) {
    return ElfEntryLess(a.type, a.id, b.type, b.id);
  });
  // After the sort, equal keys are neighbours, so one pass finds every duplicate.
  for (std::size_t i = 1; i < items.size(); ++i)
    if (items[i - 1].type == items[i].type && items[i - 1].id == items[i].id) Refuse();

  std::uint64_t total = kElfHeaderSize + std::uint64_t(items.size()) * kElfEntrySize;
  for (const XElfItem& it : items) {
    if (it.data.size() > std::size_t(std::numeric_limits<LONG>::max())) Refuse();
    total += it.data.size();
  }
  // Keeping the total within 32 bits is what makes the narrowing casts and the running data offset
  // below exact.
  if (total > std::numeric_limits<DWORD>::max()) Refuse();

  // The zero fill supplies the header and entry fields that are not written below, such as the
  // spare word.
  std::vector<BYTE> out(static_cast<std::size_t>(total), 0);
  BYTE* h = out.data();
  std::memcpy(h, "ELF ", 4);
  // The big-endian flag is written as bytes 00 01, and the parser needs just one of the two to be
  // non-zero.
  Put16(h + 4, big ? 1 : 0, big);
  Put16(h + 12, 0x0100, big);
  Put32(h + 16, static_cast<DWORD>(items.size()), big);
  Put32(h + 24, kElfHeaderSize, big);

  DWORD dataOffset = kElfHeaderSize + static_cast<DWORD>(items.size()) * kElfEntrySize;
  for (std::size_t i = 0; i < items.size(); ++i) {
    BYTE* e = out.data() + kElfHeaderSize + i * kElfEntrySize;
    Put32(e, items[i].type, true);
    Put32(e + 4, static_cast<DWORD>(items[i].id), big);
    Put32(e + 12, static_cast<DWORD>(items[i].data.size()), big);
    Put32(e + 16, dataOffset, big);
    // An empty item copies nothing and shares its offset with the item after it; its data pointer
    // may be null.
    if (!items[i].data.empty())
      std::memcpy(out.data() + dataOffset, items[i].data.data(), items[i].data.size());
    dataOffset += static_cast<DWORD>(items[i].data.size());
  }
  return out;
}
