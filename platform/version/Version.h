// The version service: files' version blocks and the installation of files by their version,
// with the Windows calls' meaning (docs/programs.md has the rules in one place).
//
// - A file has a version block when it is a program file (platform/version/block/ProgramFile.h);
//   other files (archives, clips, texts) have none. The running program's own path has its
//   compiled VERSION 1 resource when its file holds none (a program started by hand).
// - VerFindFile looks for an existing copy of a file in the application folder given (the
//   script's destination folder); for a shared file (VFFF_ISSHAREDFILE) when there is none
//   there, in the system folder and then the Windows folder. The folder to install into is the
//   application folder: a file installs into its destination folder. VFF_CURNEDEST when the
//   copy was found elsewhere; VFF_FILEINUSE when that copy is in use: a program of the machine
//   folder runs from it, or one holds a claim on it (platform/machine/RunningPrograms.h).
// - VerInstallFile copies the source into a temporary file of the destination folder, then
//   compares it with the existing copy (the current folder's, else the destination's) unless
//   VIFF_FORCEINSTALL: an existing copy of a later version stays (VIF_SRCOLD alone, nothing left
//   behind); one of another language, code page or file type stays (VIF_MISMATCH with
//   VIF_DIFFLANG, VIF_DIFFCODEPG or VIF_DIFFTYPE; nothing left behind); a file without a version
//   block, on either side, is not compared and the source replaces it. An existing copy in use
//   stays and the new file is left as the temporary copy (VIF_TEMPFILE | VIF_FILEINUSE, its name
//   in the buffer). Otherwise the temporary copy takes the destination's name; an older copy
//   found in another folder is deleted unless VIFF_DONTDELETEOLD.
#pragma once
#include "platform/base/WinTypes.h"
#include "platform/version/block/VersionBlock.h"

// GetFileVersionInfoSize: the block's size (0 for a file without one: ERROR_RESOURCE_DATA_NOT_FOUND;
// a missing file: ERROR_FILE_NOT_FOUND). The handle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR fileName, DWORD* handle);
// Copies the block (at most `length` bytes) into `data`.
BOOL GetFileVersionInfo(LPCSTR fileName, DWORD handle, DWORD length, void* data);
// Points `buffer` into the block at the value `subBlock` names ("\\" the VS_FIXEDFILEINFO,
// "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904B0\\FileVersion"); `length` is its size
// in bytes, a string's with its zero. FALSE when there is no such value.
BOOL VerQueryValue(const void* block, LPCSTR subBlock, void** buffer, UINT* length);

constexpr DWORD ERROR_RESOURCE_DATA_NOT_FOUND = 1812;

constexpr DWORD VFFF_ISSHAREDFILE = 0x0001;
constexpr DWORD VFF_CURNEDEST = 0x0001;
constexpr DWORD VFF_FILEINUSE = 0x0002;
constexpr DWORD VFF_BUFFTOOSMALL = 0x0004;
// The folders are given without a trailing backslash; an empty current folder means no copy.
DWORD VerFindFile(DWORD flags, LPCSTR fileName, LPCSTR windowsDir, LPCSTR appDir, LPSTR curDir, UINT* curDirLength,
                  LPSTR destDir, UINT* destDirLength);

constexpr DWORD VIFF_FORCEINSTALL = 0x0001;
constexpr DWORD VIFF_DONTDELETEOLD = 0x0002;
constexpr DWORD VIF_TEMPFILE = 0x00000001;
constexpr DWORD VIF_MISMATCH = 0x00000002;
constexpr DWORD VIF_SRCOLD = 0x00000004;
constexpr DWORD VIF_DIFFLANG = 0x00000008;
constexpr DWORD VIF_DIFFCODEPG = 0x00000010;
constexpr DWORD VIF_DIFFTYPE = 0x00000020;
constexpr DWORD VIF_WRITEPROT = 0x00000040;
constexpr DWORD VIF_FILEINUSE = 0x00000080;
constexpr DWORD VIF_OUTOFSPACE = 0x00000100;
constexpr DWORD VIF_ACCESSVIOLATION = 0x00000200;
constexpr DWORD VIF_SHARINGVIOLATION = 0x00000400;
constexpr DWORD VIF_CANNOTCREATE = 0x00000800;
constexpr DWORD VIF_CANNOTDELETE = 0x00001000;
constexpr DWORD VIF_CANNOTRENAME = 0x00002000;
constexpr DWORD VIF_CANNOTDELETECUR = 0x00004000;
constexpr DWORD VIF_OUTOFMEMORY = 0x00008000;
constexpr DWORD VIF_CANNOTREADSRC = 0x00010000;
constexpr DWORD VIF_CANNOTREADDST = 0x00020000;
constexpr DWORD VIF_BUFFTOOSMALL = 0x00040000;
// 0 when the file is in place. The temporary copy's name (in the destination folder) is given
// in `tmpFile` when VIF_TEMPFILE is reported; `tmpFileLength` is the buffer's size on entry and
// the name's length with its zero on return.
DWORD VerInstallFile(DWORD flags, LPCSTR srcFileName, LPCSTR destFileName, LPCSTR srcDir, LPCSTR destDir,
                     LPCSTR curDir, LPSTR tmpFile, UINT* tmpFileLength);

namespace platform {
// The block of a file's bytes: a program file's; empty for any other file.
std::string VersionBlockOf(std::string_view fileBytes);
}  // namespace platform
