// Feeds arbitrary bytes to the archive reader as a whole archive file, then looks up and reads
// every entry it accepted. Seed it with built archives: elf_archive_fuzzer build/cd/Data
#include "framework/formats/ElfFormat.h"

#include "platform/base/Exceptions.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = [&](DWORD offset, DWORD count, BYTE* buffer) {
    if (std::uint64_t(offset) + count > size) throw CFileException(CFileException::endOfFile);
    if (count) std::memcpy(buffer, data + offset, count);
  };
  try {
    const XElfDirectory dir = ReadElfDirectory(size, read);
    std::vector<BYTE> buffer;
    for (const XElfEntry& e : dir.entries) {
      const XElfEntry* found = dir.Find(e.type, e.id);
      if (found != &e) __builtin_trap();  // an accepted directory must be searchable
      buffer.resize(static_cast<std::size_t>(e.size));
      read(e.offset, static_cast<DWORD>(e.size), buffer.data());
    }
  } catch (const CFileException&) {
  }
  return 0;
}
