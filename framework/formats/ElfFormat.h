// The ".elf" resource archive format: a 92-byte header, a directory of 20-byte entries sorted
// by type and then id, and the resource data. This file is the one reader and the one writer
// of the format; the archive fetcher and the elfpack tool both use it.
//
// Header (multi-byte fields in the byte order named by the word at offset 4; 0 = little-endian):
//   0 magic "ELF " (also accepted reversed, " FLE")   4 byte-order word   6 word (unused)
//   8 long (unused)   12 version word (major in the high byte)   14 word (kept, unused)
//   16 entry count   20 long (unused)   24 directory offset   28..91 reserved
// Directory entry: 0 type in text order   4 id   8 long (unused)   12 size   16 data offset
#pragma once
#include "framework/formats/XResType.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

constexpr DWORD kElfHeaderSize = 92;
constexpr DWORD kElfEntrySize = 20;

// One directory entry in native form.
struct XElfEntry {
  XResType type = 0;
  LONG id = 0;
  DWORD spare = 0;  // the long at entry offset 8: carried, never interpreted
  LONG size = 0;
  DWORD offset = 0;
};

// Directory order: type, then id, both as signed 32-bit values.
bool ElfEntryLess(XResType typeA, LONG idA, XResType typeB, LONG idB);

// What the header says, in native form.
struct XElfHeader {
  bool bigEndian = false;  // the byte-order word is not 0
  BYTE majorVersion = 0;
  BYTE minorVersion = 0;
  WORD word14 = 0;
  DWORD count = 0;
  DWORD directoryOffset = 0;
};

// Decodes the 92 header bytes. Bad magic: CFileException generic.
XElfHeader ParseElfHeader(const BYTE* header);

// Decodes the count × 20 directory bytes and checks every entry against the archive's length:
// data must lie inside the file, sizes must fit a signed 32-bit count and the directory must be
// strictly ascending. Any breach: CFileException generic.
std::vector<XElfEntry> ParseElfDirectory(const XElfHeader& header, const BYTE* directory,
                                         std::uint64_t fileLength);

// Reads the bytes [offset, offset + count) of an archive.
using XElfReadFn = std::function<void(DWORD offset, DWORD count, BYTE* buffer)>;

// A checked archive directory: header and entries, ready for lookups.
struct XElfDirectory {
  XElfHeader header;
  std::vector<XElfEntry> entries;

  // The entry of (type, id) by binary search, or null.
  const XElfEntry* Find(XResType type, LONG id) const;
};

// Reads and checks header and directory through read. A file shorter than the header, or a
// directory that runs past the end of the file: CFileException endOfFile; any other breach:
// CFileException generic (see above). The read function's own exceptions pass through.
XElfDirectory ReadElfDirectory(std::uint64_t fileLength, const XElfReadFn& read);

// One resource to pack.
struct XElfItem {
  XResType type = 0;
  LONG id = 0;
  std::vector<BYTE> data;
};

// The bytes of a complete archive holding items, little-endian or big-endian. The directory is
// sorted; unused fields are 0; the version is 1.0. The data are stored as given. A duplicate
// (type, id) or more data than an archive can address: CFileException generic.
std::vector<BYTE> BuildElfArchive(std::vector<XElfItem> items, bool bigEndian);
