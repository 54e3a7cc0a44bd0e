// libFuzzer target: the archive input of elfpack list and extract, read from memory as the
// tool reads its file: the directory, its listing and every entry's bytes.
#include "tools/elfpack/ElfPack.h"

#include "platform/base/Exceptions.h"
#include "tools/common/ToolFiles.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto read = [&](DWORD offset, DWORD count, BYTE* buffer) {
    if (std::uint64_t(offset) + count > size) throw CFileException(CFileException::endOfFile);
    if (count) std::memcpy(buffer, data + offset, count);
  };
  try {
    const XElfDirectory dir = elfpack::ReadArchiveDirectory(size, read, "a.elf");
    const std::string list = elfpack::ListDirectory(dir);
    std::size_t lines = 0;
    for (char c : list) lines += c == '\n';
    if (lines != dir.entries.size()) std::abort();
    std::vector<BYTE> bytes;
    for (const XElfEntry& e : dir.entries) {
      const XElfEntry* found = dir.Find(e.type, e.id);
      if (!found || found->type != e.type || found->id != e.id) std::abort();
      if (found->size < 0 || std::uint64_t(found->offset) + std::uint64_t(found->size) > size)
        std::abort();  // extract would read outside the archive
      bytes.resize(static_cast<std::size_t>(found->size));
      if (found->size) read(found->offset, DWORD(found->size), bytes.data());
    }
  } catch (const tools::ToolFailure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();  // one line
  }
  return 0;
}
