// Program files and version blocks come from any drive of the machine: any bytes read as one or
// are refused with VersionBlockError, and what reads writes back the same.
#include "platform/version/block/ProgramFile.h"
#include "platform/version/block/VersionBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    const platform::ProgramFile file = platform::ReadProgramFile(bytes);
    if (platform::WriteProgramFile(file) != bytes) std::abort();
  } catch (const platform::VersionBlockError&) {
  }
  try {
    const platform::VersionResource r = platform::ReadVersionBlock(bytes);
    const std::string again = platform::WriteVersionBlock(r);
    if (platform::WriteVersionBlock(platform::ReadVersionBlock(again)) != again) std::abort();
  } catch (const platform::VersionBlockError&) {
  }
  platform::FindVersionValue(bytes, "\\StringFileInfo\\040904B0\\FileVersion");
  platform::FindVersionValue(bytes, "\\");
  return 0;
}
