// The fetcher of one ".elf" resource archive (format in ElfFormat.h). It opens the file, reads
// and checks the header and the whole directory once, and answers every lookup with one
// comparison against the last entry found or one binary search. An entry's bytes are read
// when its reference is first locked, never at lookup time.
//
// Before opening and before every read the archive's drive is tested: when its disc has been
// taken out, the read fails with CFileException hardIO instead of reaching a stale file.
#pragma once
#include "framework/core/XString.h"
#include "framework/formats/ElfFormat.h"
#include "framework/formats/XResType.h"
#include "framework/resources/XResourceFetcher.h"
#include "framework/resources/XResourceFile.h"
#include "framework/resources/XResourceRef.h"

#include <memory>

class XElfFetcher;

// Opens the archive at path and returns its fetcher with one reference for the caller, who
// passes it to RegisterFetcher. Failures throw and leave nothing behind: a missing disc
// CFileException hardIO; a file that cannot be opened the system's cause; a bad magic or a
// directory that does not fit the file, generic; a file shorter than its header or directory
// says, endOfFile.
XElfFetcher* NewElfFetcher(const XString& path);

class XElfFetcher : public XResourceFetcher {
 public:
  bool Has(XResType type, LONG id) override;
  // The entry's size; an entry that is not there throws CResourceException.
  LONG GetSize(XResType type, LONG id) override;
  void Read(XResType type, LONG id, BYTE* buffer) override;
  // A new XElfResourceRef for the entry (no data yet); not there: CResourceException.
  XResourceRef* NewRef(XResType type, LONG id) override;
  // The archive is in the other byte order: its resources' multi-byte fields need swapping.
  bool NeedsSwap() const override { return directory_.header.bigEndian; }

  // The one routine that reads archive bytes: exactly count bytes at offset. Not open:
  // CFileException fileNotFound; the disc is gone: hardIO; a short read: endOfFile.
  void ReadAt(DWORD offset, DWORD count, BYTE* buffer);

  const XElfHeader& GetHeader() const { return directory_.header; }
  DWORD GetEntryCount() const { return static_cast<DWORD>(directory_.entries.size()); }
  // How many binary searches the lookups have made.
  DWORD GetSearchCount() const { return searches_; }
  const XString& GetPath() const { return file_.GetPath(); }

 protected:
  ~XElfFetcher() override;

 private:
  friend XElfFetcher* NewElfFetcher(const XString& path);
  explicit XElfFetcher(const XString& path);
  void Open();
  void TestDrive() const;
  const XElfEntry* Find(XResType type, LONG id);
  const XElfEntry& Entry(XResType type, LONG id);

  XResourceFile file_;
  char driveLetter_;
  bool open_ = false;
  XElfDirectory directory_;
  XResType lastType_ = 0;
  LONG lastId_ = 0;
  const XElfEntry* last_ = nullptr;
  DWORD searches_ = 0;
};

// The reference of one archive entry; it reads the entry's bytes at its first lock.
class XElfResourceRef : public XMemHandleResourceRef {
 public:
  XElfResourceRef(XElfFetcher* archive, const XElfEntry& entry);
  bool NeedsSwap() const override { return swap_; }
  // Its archive is going away: later loads throw CFileException fileNotFound.
  void DetachFromFetcher() override { archive_ = nullptr; }

 protected:
  void ReadData(BYTE* buffer) override;

 private:
  XElfFetcher* archive_;
  LONG entrySize_;
  DWORD entryOffset_;
  bool swap_;
};
