// Feeds arbitrary bytes to the archive fetcher as an archive file on a temporary machine, then
// loads every entry it accepted through the resource manager and checks the bytes against the
// input. Seed it with built archives: elf_fetcher_fuzzer build/cd/Data
#include "framework/resources/XElfFetcher.h"
#include "framework/resources/XResource.h"
#include "framework/resources/XResourceManager.h"
#include "platform/base/Exceptions.h"
#include "platform/testing/TestMachine.h"

#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::ScopedTestMachine machine;
  static XScopedResourceAlert quiet{XResourceAlert()};
  const char* path = "C:\\FUZZ.ELF";
  machine.WriteHostFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  XElfFetcher* fetcher = nullptr;
  try {
    fetcher = NewElfFetcher(path);
  } catch (const CFileException&) {
    return 0;
  }
  RegisterFetcher(fetcher);
  try {
    // Entries in directory order: the directory sits where the header says.
    const XElfHeader& h = fetcher->GetHeader();
    for (DWORD i = 0; i < fetcher->GetEntryCount(); ++i) {
      const BYTE* e = data + h.directoryOffset + std::size_t(i) * kElfEntrySize;
      const XResType type = (DWORD(e[0]) << 24) | (DWORD(e[1]) << 16) | (DWORD(e[2]) << 8) | e[3];
      LONG id;
      std::memcpy(&id, e + 4, 4);
      if (h.bigEndian) id = static_cast<LONG>(__builtin_bswap32(static_cast<DWORD>(id)));
      if (!ResourceExists(type, id)) __builtin_trap();  // an accepted entry must be found
      XResource res(type, id);
      XLocker lock(res);
      DWORD offset;
      std::memcpy(&offset, e + 16, 4);
      if (h.bigEndian) offset = __builtin_bswap32(offset);
      if (res.GetSize() > 0 && std::memcmp(res.GetData(), data + offset, std::size_t(res.GetSize())) != 0)
        __builtin_trap();
    }
  } catch (const CException&) {
  }
  UnregisterFetcher(fetcher);
  return 0;
}
