// The machine the programs run on: a host folder that holds its drive table, its hard disk, its
// registry and its WIN.INI. Windows paths ("C:\WINDOWS\WIN.INI", "d:/data/plaza.elf",
// "..\\x.txt") are mapped through the drive table onto host paths, with names looked up without
// regard to case. A Windows path never reaches outside its drive's host folder: ".." above the
// root is refused, and so is a link whose target lies outside the drive.
//
// Layout of a machine folder (created with these defaults on first use):
//   drives.txt            the drive table (see ParseDriveTable)
//   hd/                   drive C:, with WINDOWS, WINDOWS\SYSTEM and WINDOWS\TEMP
//   hd/WINDOWS/WIN.INI    the system profile
//   registry.dat          the registry (platform/machine/Registry.h)
//   windows.txt           the Windows version the machine reports (WindowsVersion.h; optional)
// Drive D: is the CD-ROM drive; by default it holds the built CD image, labelled kCdLabel.
// A fresh machine also has what a fresh Windows has for programs to install into: the folders
// "C:\Program Files" and "C:\WINDOWS\Start Menu\Programs", and the registry value
// HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion "ProgramFilesDir" naming the first.
#pragma once
#include "platform/base/WinTypes.h"
#include "platform/machine/WindowsVersion.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Registry;

enum class DriveKind { Fixed, CdRom, Removable };

struct DriveEntry {
  DriveEntry() = default;
  DriveEntry(char l, DriveKind k, std::string host, std::optional<std::uint64_t> free = std::nullopt,
             std::string volumeLabel = {})
      : letter(l), kind(k), hostSpec(std::move(host)), freeBytes(free), label(std::move(volumeLabel)) {}

  char letter = 'C';            // upper case
  DriveKind kind = DriveKind::Fixed;
  std::string hostSpec;         // as written in the table: relative to the machine folder,
                                // absolute, or "$CD" for the built CD image
  // The free space the drive reports instead of its host folder's (a machine state for
  // tests: "free=300K" in the table); none: the host's.
  std::optional<std::uint64_t> freeBytes;
  // The volume label GetVolumeInformation reports ("label=NEBRIX" in the table): at most
  // kMaxLabel characters, none of them blank; empty: the volume has no label.
  std::string label;
  static constexpr std::size_t kMaxLabel = 11;
  friend bool operator==(const DriveEntry&, const DriveEntry&) = default;
};

struct DriveTable {
  std::vector<DriveEntry> drives;   // sorted by letter, one entry per letter
  std::vector<std::string> errors;  // one text per line that could not be read
};

// Reads a drive table. Each line is
//   "<letter>: <fixed|cdrom|removable> [free=N] [label=NAME] <host folder>";
// blank lines and lines starting with '#' are skipped. N is the drive's free space in bytes, or
// with K or M in kilobytes or megabytes of 1024 (a disk nearly full, for tests); NAME is the
// volume label (up to 11 characters, no blanks). Bad lines are reported in `errors` and left
// out; a later line for a letter replaces an earlier one.
DriveTable ParseDriveTable(std::string_view text);
std::string FormatDriveTable(const std::vector<DriveEntry>& drives);

// The outcome of mapping one Windows path.
struct MappedPath {
  LONG error = 0;                // ERROR_SUCCESS, or why the path cannot be used at all
  char drive = 0;                // upper-case drive letter
  std::string windowsPath;       // full path, "C:\DATA\A.TXT", with the host's spelling of
                                 // every name that exists; the root is "C:\"
  std::filesystem::path host;    // where it lives on the host
  bool exists = false;           // the named file or folder exists
  bool parentExists = false;     // every folder above it exists (always true for the root)
  bool isDirectory = false;      // exists and is a folder
  bool isRoot = false;           // the path is the drive's root
  bool ok() const { return error == 0; }
};

class Machine {
 public:
  // Opens the machine in `root`, creating the folder and its defaults when missing. `cdImage` is
  // the folder that "$CD" in the drive table stands for (DefaultCdImage() when empty).
  explicit Machine(std::filesystem::path root, std::filesystem::path cdImage = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // NEBRIX_MACHINE, else $XDG_DATA_HOME/nebrix, else ~/.local/share/nebrix.
  static std::filesystem::path DefaultRoot();
  // NEBRIX_CD, else the CD image folder of the build.
  static std::filesystem::path DefaultCdImage();

  const std::filesystem::path& Root() const { return root_; }
  const std::filesystem::path& CdImage() const { return cdImage_; }
  std::filesystem::path RegistryFile() const { return root_ / "registry.dat"; }
  std::filesystem::path DriveTableFile() const { return root_ / "drives.txt"; }
  std::filesystem::path WindowsSettingFile() const { return root_ / "windows.txt"; }
  // The volume label of the CD drive of a fresh drive table.
  static constexpr const char* kCdLabel = "NEBRIX";
  // The programs folder of a fresh machine and the registry key and value that name it.
  static std::string ProgramFilesFolder() { return "C:\\Program Files"; }
  static constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";
  // Problems met while reading the drive table (empty when it read cleanly).
  std::vector<std::string> DriveTableErrors() const;

  // Drives, sorted by letter.
  std::vector<DriveEntry> Drives() const;
  bool HasDrive(char letter) const;
  // Adds or replaces a drive and saves the table.
  void SetDrive(const DriveEntry& drive);
  void RemoveDrive(char letter);
  // The host folder of a drive (empty when the letter has no drive).
  std::filesystem::path DriveHost(char letter) const;
  // A drive is ready when its host folder exists (a CD drive without its image has no disc).
  bool DriveReady(char letter) const;

  // Maps a Windows path. Relative paths start at the current directory, "\x" at the current
  // drive's root. Forward slashes count as backslashes; doubled separators and "." are dropped,
  // trailing dots and blanks of names are dropped as Windows does. Refused, with the error
  // number in `error`: an empty path (ERROR_PATH_NOT_FOUND), a network path (ERROR_BAD_NETPATH),
  // an unknown drive (ERROR_PATH_NOT_FOUND), a CD drive without disc (ERROR_NOT_READY), names
  // with characters Windows forbids (ERROR_INVALID_NAME), ".." above the root
  // (ERROR_PATH_NOT_FOUND), a link leading out of the drive (ERROR_ACCESS_DENIED), a full path
  // of MAX_PATH characters or more (ERROR_FILENAME_EXCED_RANGE).
  MappedPath Map(std::string_view windowsPath) const;
  // Map() for a folder in which a wildcard pattern is then matched: the last name may hold '*'
  // and '?'. `pattern` receives that last name ("*.*" for a path ending in a separator).
  MappedPath MapPattern(std::string_view windowsPath, std::string& pattern) const;

  // The current directory ("C:\" at start). Setting it needs an existing folder.
  std::string CurrentDirectory() const;
  LONG SetCurrentDirectory(std::string_view windowsPath);

  // The running program's own file, as a Windows path. Unless set, the host program's file when
  // it lies on a drive, else "C:\NEBRIX\<program>.exe".
  std::string ProgramPath() const;
  void SetProgramPath(std::string windowsPath);

  // "C:\WINDOWS", its SYSTEM folder and its TEMP folder (with a trailing backslash).
  static std::string WindowsFolder() { return "C:\\WINDOWS"; }
  static std::string SystemFolder() { return "C:\\WINDOWS\\SYSTEM"; }
  static std::string TempFolder() { return "C:\\WINDOWS\\TEMP\\"; }

  // The machine's registry (its file is RegistryFile()), loaded on first use.
  Registry& GetRegistry();

  // The Windows version the machine reports (windows.txt; the Windows 95 family, 4.0 build 950,
  // without it). Setting it saves the file.
  ReportedWindows Windows() const;
  void SetWindows(const ReportedWindows& windows);

 private:
  std::filesystem::path HostOf(const DriveEntry& d) const;
  void SaveDriveTableLocked() const;
  void ReadDriveTable();
  void ReadWindowsSetting();
  void MakeFreshDefaults(bool freshRegistry);
  // Map() step by step: the full Windows path, the names under its root, the drive's host
  // folder (ready or not), and the walk down the names on the host.
  MappedPath MapImpl(std::string_view path, bool allowWildcardLast, std::string* pattern) const;
  LONG FullPath(std::string_view path, std::string& full) const;
  LONG ReadyDriveRoot(char letter, std::filesystem::path& root, std::filesystem::path& canonicalRoot) const;

  std::filesystem::path root_;
  std::filesystem::path cdImage_;
  mutable std::mutex mutex_;
  std::vector<DriveEntry> drives_;
  std::vector<std::string> driveErrors_;
  std::string currentDirectory_ = "C:\\";
  std::string programPath_;
  ReportedWindows windows_;
  std::unique_ptr<Registry> registry_;
};

// The machine in force: the default machine on first use, unless a test installed its own.
Machine& CurrentMachine();
// Installs a machine (nullptr returns to the default one). The machine must outlive it.
void SetMachine(Machine* machine);

// Compares two names as Windows does (ASCII letters without regard to case).
bool NamesEqual(std::string_view a, std::string_view b);
// Windows wildcard match of a name: '*' any run, '?' one character, without regard to case; a
// pattern "*.*" matches every name, also names without a dot.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Disk figures clamped as the Windows 95 family reports them: 512-byte sectors, 64 sectors a
// cluster, and no figure or product of figures beyond 2 GB - 32 KB.
struct DiskFigures {
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
};
DiskFigures ClampDiskFigures(std::uint64_t freeBytes, std::uint64_t totalBytes);

}  // namespace platform

// Drive types of GetDriveType.
constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

// Win32-style calls on the current machine; failures set the last error (platform/base/WinError.h).
UINT GetDriveType(LPCSTR rootPath);  // "C:\", "C:", "c:/"; nullptr: the current drive
DWORD GetLogicalDrives();            // bit 0 = A:
BOOL GetDiskFreeSpace(LPCSTR rootPath, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                      DWORD* freeClusters, DWORD* totalClusters);
// The volume of a drive's root ("D:\\"): its label (the drive table's; empty when it has none),
// a serial number made from the letter and the label, the longest name (255), no flags, and
// the file system ("FAT", "CDFS" on a CD drive). Every pointer may be null. Fails with
// ERROR_INVALID_NAME for a path that is not a root, ERROR_PATH_NOT_FOUND for a drive that is
// not in the table, ERROR_NOT_READY for a drive without its disc (a floppy drive whose host
// folder is missing), ERROR_INSUFFICIENT_BUFFER when the label or name does not fit.
BOOL GetVolumeInformation(LPCSTR rootPath, LPSTR volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                          DWORD* maxComponentLength, DWORD* fileSystemFlags, LPSTR fileSystemName,
                          DWORD fileSystemNameSize);
// Truncates to the buffer (ERROR_INSUFFICIENT_BUFFER); returns the length copied.
DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
// Copy calls: the result is the length copied (without the terminating zero); when the buffer
// is too small, the length needed including the zero, and nothing is copied.
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);
DWORD GetTempPath(DWORD size, LPSTR buffer);
DWORD GetFullPathName(LPCSTR path, DWORD size, LPSTR buffer, LPSTR* filePart);
