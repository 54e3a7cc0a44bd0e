/*
 * Packs a built program's name and its version block into the bytes of a program file, and unpacks
 * them again. Both directions check the name with IsBuiltProgramName and run the block through
 * ReadVersionBlock, so what is written here also reads back. Reading goes from front to back and
 * checks a length against the size of the bytes before taking what it covers.
 */
#include "platform/version/block/ProgramFile.h"

namespace platform {
namespace {

constexpr std::string_view kMagic = "NXPF";
constexpr unsigned kFormat = 1;
constexpr std::size_t kMaxName = 64;
constexpr std::size_t kMaxBlock = 0xFFFF;

void Append(std::string& out, unsigned long v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Checks no bounds: the caller makes sure that `bytes` bytes stand at `at`.
unsigned long Get(std::string_view s, std::size_t at, int bytes) {
  unsigned long v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

bool IsBuiltProgramName(std::string_view name) {
  if (name.empty() || name.size() > kMaxName || name[0] == '.') return false;
  // No slash, backslash or colon passes, so a name cannot lead into another folder.
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool LooksLikeProgramFile(std::string_view bytes) { return bytes.substr(0, kMagic.size()) == kMagic; }

std::string WriteProgramFile(const ProgramFile& file) {
  if (!IsBuiltProgramName(file.program)) throw VersionBlockError("\"" + file.program + "\" is not a program's name");
  if (file.versionBlock.size() > kMaxBlock) throw VersionBlockError("the version block is larger than 64 KB");
  ReadVersionBlock(file.versionBlock);  // only a block that reads
  std::string out(kMagic);
  Append(out, kFormat, 2);
  Append(out, file.program.size(), 2);
  out += file.program;
  Append(out, file.versionBlock.size(), 4);
  out += file.versionBlock;
  return out;
}

ProgramFile ReadProgramFile(std::string_view bytes) {
  if (!LooksLikeProgramFile(bytes)) throw VersionBlockError("not a program file (no \"NXPF\" at its start)");
  if (bytes.size() < 8) throw VersionBlockError("the program file ends in its header");
  if (Get(bytes, 4, 2) != kFormat) throw VersionBlockError("unknown program file format " + std::to_string(Get(bytes, 4, 2)));
  const std::size_t nameLength = Get(bytes, 6, 2);
  if (bytes.size() < 8 + nameLength + 4) throw VersionBlockError("the program file ends in its header");
  ProgramFile file;
  file.program = std::string(bytes.substr(8, nameLength));
  if (!IsBuiltProgramName(file.program)) throw VersionBlockError("the program file names no program of the build");
  const std::size_t blockLength = Get(bytes, 8 + nameLength, 4);
  // For "nebrix" the name takes bytes 8 to 13, the block's length 14 to 17, and the block starts
  // at 12 + 6 = 18.
  const std::size_t blockAt = 12 + nameLength;
  // The sizes must match exactly, so a cut file and one with bytes added are both refused.
  if (blockLength > kMaxBlock || bytes.size() != blockAt + blockLength) {
    throw VersionBlockError("the version block's length does not match the file");
  }
  file.versionBlock = std::string(bytes.substr(blockAt, blockLength));
  ReadVersionBlock(file.versionBlock);
  return file;
}

}  // namespace platform
