/*
 * Finds the version block in program files and builds the Windows version calls on it. ReadBlock
 * keeps two outcomes apart for its callers: no value means the file could not be read, an empty
 * string means it has no version data. A caller gets the size from GetFileVersionInfoSize, fills a
 * buffer with GetFileVersionInfo and passes that to VerQueryValue. VerFindFile proposes folders;
 * VerInstallFile copies the new file in under a temporary name, then decides whether it replaces
 * the old one.
 */
#include "platform/version/Version.h"

#include "platform/base/WinError.h"
#include "platform/machine/CFile.h"
#include "platform/machine/ExeResources.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/machine/RunningPrograms.h"
#include "platform/version/block/ProgramFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

namespace fs = std::filesystem;

namespace platform {

// Bytes that are no program file and program files whose reading throws VersionBlockError both
// give an empty block, so a damaged file counts as one without a version.
std::string VersionBlockOf(std::string_view bytes) {
  if (!LooksLikeProgramFile(bytes)) return {};
  try {
    return ReadProgramFile(bytes).versionBlock;
  } catch (const VersionBlockError&) {
    return {};
  }
}

namespace {

// A program file is small: a file longer than this is no program file.
constexpr std::uintmax_t kMaxProgramFile = 0x20000;

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + std::string(name);
}

std::optional<std::string> ReadFileBlock(std::string_view windowsPath, LONG& error);

// The version block of the file a Windows path names; nothing when the file cannot be read
// (`error` says why), an empty block for a file without one. The running program's own path
// has the program's compiled VERSION 1 when its file holds none (a program started by hand).
std::optional<std::string> ReadBlock(std::string_view windowsPath, LONG& error) {
  std::optional<std::string> block = ReadFileBlock(windowsPath, error);
  if (block && !block->empty()) return block;
  // A file that could not be read gets this far too: if it is the running program's own path, the
  // compiled resource still answers, and callers ignore the value left in error because a block
  // came back.
  const MappedPath self = CurrentMachine().Map(CurrentMachine().ProgramPath());
  const MappedPath asked = CurrentMachine().Map(windowsPath);
  if (self.ok() && asked.ok() && NamesEqual(self.windowsPath, asked.windowsPath)) {
    if (const ExeResource* r = FindExeResource(ExeResType::Version, 1)) {
      return std::string(reinterpret_cast<const char*>(r->data), r->size);
    }
  }
  return block;
}

std::optional<std::string> ReadFileBlock(std::string_view windowsPath, LONG& error) {
  const MappedPath m = CurrentMachine().Map(windowsPath);
  if (!m.ok()) return error = m.error, std::nullopt;
  if (!m.exists) return error = m.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND, std::nullopt;
  if (m.isDirectory) return error = ERROR_ACCESS_DENIED, std::nullopt;
  std::ifstream in(m.host, std::ios::binary);
  if (!in) return error = ERROR_ACCESS_DENIED, std::nullopt;
  char head[4] = {};
  in.read(head, sizeof head);
  std::error_code ec;
  // Four bytes are enough to turn other files away before loading them whole. gcount keeps a
  // shorter file from being judged on the zeros left in head. If file_size fails it returns the
  // largest value, so that file also counts as too long and gets an empty block.
  if (!LooksLikeProgramFile(std::string_view(head, static_cast<std::size_t>(in.gcount()))) ||
      fs::file_size(m.host, ec) > kMaxProgramFile) {
    return std::string();
  }
  in.seekg(0);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return VersionBlockOf(bytes);
}

// Stores the needed size, terminator included, in length even on failure, so that a caller can
// enlarge its buffer and ask again. For the six characters of C:\APP length becomes 7: a room of 7
// succeeds, a room of 6 leaves an empty string and returns false. A null length counts as no room.
bool CopyOut(const std::string& text, LPSTR buffer, UINT* length) {
  const UINT room = length ? *length : 0;
  if (length) *length = static_cast<UINT>(text.size() + 1);
  if (!buffer || room <= text.size()) {
    if (buffer && room > 0) buffer[0] = 0;
    return false;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

std::string WithoutTrailingSeparator(std::string folder) {
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

bool FileExists(const std::string& windowsPath) {
  const MappedPath m = CurrentMachine().Map(windowsPath);
  return m.ok() && m.exists && !m.isDirectory;
}

// Joins the halves so that one integer comparison orders versions from the highest part down:
// 0x00010002 and 0x00030004 give 0x0001000200030004.
unsigned long long FileVersion(const VersionResource& r) {
  return (static_cast<unsigned long long>(r.fixed.dwFileVersionMS) << 32) | r.fixed.dwFileVersionLS;
}

// Compares the new file with the existing copy: 0 to install, else the bits that keep it out.
DWORD Compare(const std::string& newBlock, const std::string& oldBlock) {
  if (newBlock.empty() || oldBlock.empty()) return 0;
  VersionResource n, o;
  try {
    n = ReadVersionBlock(newBlock);
    o = ReadVersionBlock(oldBlock);
  } catch (const VersionBlockError&) {
    return 0;
  }
  // An older new file is refused before other differences are looked at; an equal or newer one
  // still has to match in language, code page and type.
  if (FileVersion(o) > FileVersion(n)) return VIF_SRCOLD;
  DWORD differ = 0;
  if (n.language != o.language) differ |= VIF_DIFFLANG;
  if (n.codePage != o.codePage) differ |= VIF_DIFFCODEPG;
  if (n.fixed.dwFileType != o.fixed.dwFileType) differ |= VIF_DIFFTYPE;
  return differ ? VIF_MISMATCH | differ : 0;
}

// The bytes free on a drive as it reports them.
std::uint64_t FreeBytes(char drive) {
  const char root[] = {drive, ':', '\\', 0};
  DWORD spc = 0, bps = 0, freeClusters = 0, total = 0;
  if (!GetDiskFreeSpace(root, &spc, &bps, &freeClusters, &total)) return 0;
  // Widening the first factor keeps the product in 64 bits: 64 sectors of 512 bytes times 131072
  // clusters is 4294967296, which would wrap to 0 in a DWORD.
  return std::uint64_t(spc) * bps * freeClusters;
}

DWORD ErrorBits(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return VIF_ACCESSVIOLATION;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return VIF_SHARINGVIOLATION;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return VIF_OUTOFSPACE;
    default: return VIF_CANNOTCREATE;
  }
}

}  // namespace
}  // namespace platform

using platform::CurrentMachine;
using platform::MappedPath;

DWORD GetFileVersionInfoSize(LPCSTR fileName, DWORD* handle) {
  if (handle) *handle = 0;
  LONG error = ERROR_SUCCESS;
  const std::optional<std::string> block = platform::ReadBlock(fileName ? fileName : "", error);
  if (!block) return SetLastError(static_cast<DWORD>(error)), 0;
  if (block->empty()) return SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND), 0;
  return static_cast<DWORD>(block->size());
}

BOOL GetFileVersionInfo(LPCSTR fileName, DWORD, DWORD length, void* data) {
  LONG error = ERROR_SUCCESS;
  const std::optional<std::string> block = platform::ReadBlock(fileName ? fileName : "", error);
  if (!block) return SetLastError(static_cast<DWORD>(error)), FALSE;
  if (block->empty()) return SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND), FALSE;
  if (!data) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  // A buffer shorter than the block gets only its first length bytes and the call still succeeds,
  // so the caller needs the size from GetFileVersionInfoSize.
  std::memcpy(data, block->data(), std::min<std::size_t>(length, block->size()));
  return TRUE;
}

BOOL VerQueryValue(const void* block, LPCSTR subBlock, void** buffer, UINT* length) {
  if (!block || !subBlock || !buffer) return FALSE;
  const BYTE* bytes = static_cast<const BYTE*>(block);
  // The block says its own length in its first two bytes.
  const std::size_t size = bytes[0] | (std::size_t(bytes[1]) << 8);
  const std::string_view view(reinterpret_cast<const char*>(bytes), size);
  const std::optional<std::string_view> value = platform::FindVersionValue(view, subBlock);
  if (!value) return FALSE;
  *buffer = const_cast<char*>(value->data());
  if (length) *length = static_cast<UINT>(value->size());
  return TRUE;
}

// Looks in appDir first, then for a shared file in the system and Windows folders, and takes the
// first hit. The destination it proposes is appDir in either case. A file found nowhere gives an
// empty curDir and sets neither VFF_CURNEDEST nor VFF_FILEINUSE.
DWORD VerFindFile(DWORD flags, LPCSTR fileName, LPCSTR windowsDir, LPCSTR appDir, LPSTR curDir, UINT* curDirLength,
                  LPSTR destDir, UINT* destDirLength) {
  const std::string name = fileName ? fileName : "";
  const std::string app = platform::WithoutTrailingSeparator(appDir ? appDir : "");
  std::vector<std::string> folders{app};
  if (flags & VFFF_ISSHAREDFILE) {
    folders.push_back(platform::Machine::SystemFolder());
    folders.push_back(platform::WithoutTrailingSeparator(windowsDir && *windowsDir ? windowsDir : platform::Machine::WindowsFolder()));
  }
  std::string current;
  for (const std::string& folder : folders) {
    if (!folder.empty() && platform::FileExists(platform::JoinPath(folder, name))) {
      current = folder;
      break;
    }
  }
  DWORD result = 0;
  if (!current.empty()) {
    // Mapped paths are compared, so that two spellings of one folder can count as the same; a
    // folder that cannot be mapped counts as different.
    const MappedPath a = CurrentMachine().Map(current), b = CurrentMachine().Map(app);
    if (!a.ok() || !b.ok() || !platform::NamesEqual(a.windowsPath, b.windowsPath)) result |= VFF_CURNEDEST;
    if (platform::IsFileInUse(platform::JoinPath(current, name))) result |= VFF_FILEINUSE;
  }
  if (!platform::CopyOut(current, curDir, curDirLength)) result |= VFF_BUFFTOOSMALL;
  if (!platform::CopyOut(app, destDir, destDirLength)) result |= VFF_BUFFTOOSMALL;
  return result;
}

DWORD VerInstallFile(DWORD flags, LPCSTR srcFileName, LPCSTR destFileName, LPCSTR srcDir, LPCSTR destDir,
                     LPCSTR curDir, LPSTR tmpFile, UINT* tmpFileLength) {
  const std::string source = platform::JoinPath(srcDir ? srcDir : "", srcFileName ? srcFileName : "");
  const std::string dest = platform::JoinPath(destDir ? destDir : "", destFileName ? destFileName : "");
  const std::string existing =
      curDir && *curDir ? platform::JoinPath(curDir, destFileName ? destFileName : "") : dest;
  LONG error = ERROR_SUCCESS;
  const std::optional<std::string> newBlock = platform::ReadBlock(source, error);
  if (!newBlock) return VIF_CANNOTREADSRC;
  const MappedPath old = CurrentMachine().Map(existing);
  if (old.ok() && old.exists && old.isDirectory) return VIF_CANNOTREADDST;
  const bool haveOld = old.ok() && old.exists;

  // The new file as a temporary copy in the destination folder first.
  const MappedPath from = CurrentMachine().Map(source);
  std::error_code ec;
  const MappedPath folder = CurrentMachine().Map(destDir ? destDir : "");
  if (!folder.ok() || !folder.exists || !folder.isDirectory) return VIF_CANNOTCREATE;
  if (platform::DriveIsReadOnly(folder.drive)) return VIF_ACCESSVIOLATION;
  const std::uintmax_t size = fs::file_size(from.host, ec);
  if (!ec && size > platform::FreeBytes(folder.drive)) return VIF_OUTOFSPACE;
  char temp[MAX_PATH] = {};
  // Given 0, GetTempFileName creates the file to reserve its name, so CopyFile must be allowed to
  // overwrite it and a failed copy has to delete it.
  if (GetTempFileName(platform::WithoutTrailingSeparator(destDir).c_str(), "VER", 0, temp) == 0) {
    return platform::ErrorBits(GetLastError());
  }
  if (!CopyFile(source.c_str(), temp, FALSE)) {
    const DWORD bits = platform::ErrorBits(GetLastError());
    DeleteFile(temp);
    return bits;
  }
  // Refusals after this point go through here so that the temporary copy is not left behind; the
  // branch for a file in use keeps it on purpose.
  auto dropTemp = [&](DWORD bits) {
    DeleteFile(temp);
    return bits;
  };

  // VIFF_FORCEINSTALL skips only the version comparison; the checks below for use, read-only and
  // open files still apply.
  if (haveOld && !(flags & VIFF_FORCEINSTALL)) {
    LONG oldError = ERROR_SUCCESS;
    const std::optional<std::string> oldBlock = platform::ReadBlock(existing, oldError);
    if (!oldBlock) return dropTemp(VIF_CANNOTREADDST);
    if (const DWORD keep = platform::Compare(*newBlock, *oldBlock)) return dropTemp(keep);
  }
  if (haveOld && platform::IsFileInUse(existing)) {
    // The existing file is in use, so the new copy stays in the destination folder and the caller
    // gets its bare name, cut after the last backslash, to finish the install later.
    const std::string name = std::string(temp).substr(std::string(temp).find_last_of('\\') + 1);
    if (!platform::CopyOut(name, tmpFile, tmpFileLength)) return VIF_TEMPFILE | VIF_FILEINUSE | VIF_BUFFTOOSMALL;
    return VIF_TEMPFILE | VIF_FILEINUSE;
  }
  const MappedPath target = CurrentMachine().Map(dest);
  if (!target.ok()) return dropTemp(VIF_CANNOTCREATE);
  if (target.exists) {
    if (target.isDirectory) return dropTemp(VIF_CANNOTDELETE);
    if (platform::HostAttributes(target) & FILE_ATTRIBUTE_READONLY) return dropTemp(VIF_WRITEPROT);
    if (platform::IsHostFileOpen(target.host)) return dropTemp(VIF_SHARINGVIOLATION);
    // MoveFile does not replace an existing file, so the old one has to go first.
    if (!DeleteFile(dest.c_str())) return dropTemp(VIF_CANNOTDELETE);
  }
  if (!MoveFile(temp, dest.c_str())) return dropTemp(VIF_CANNOTRENAME);
  DWORD result = 0;
  // An old copy in another folder is removed only once the new file is in place. Failing to remove
  // it just adds a bit to the result; the new file stays installed.
  const bool elsewhere = haveOld && !platform::NamesEqual(old.windowsPath, CurrentMachine().Map(dest).windowsPath);
  if (elsewhere && !(flags & VIFF_DONTDELETEOLD) && !DeleteFile(existing.c_str())) result |= VIF_CANNOTDELETECUR;
  return result;
}
