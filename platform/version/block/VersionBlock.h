// A file's version block, read and written from bytes: what GetFileVersionInfo gives and
// VerQueryValue looks into (platform/version/Version.h), what the resource compiler makes of a
// program's VERSION resource, and what a program file carries (ProgramFile.h).
//
// The block is a tree of nodes, each: a 16-bit length of the whole node with its children, a
// 16-bit length of its value, its key as text ended by a zero, padding to a multiple of four
// bytes (from the start of the block), the value, padding again, then the children. The root's
// key is "VS_VERSION_INFO" and its value the fixed part (VS_FIXEDFILEINFO); it holds
// "StringFileInfo" with one table named by the language and code page in eight hexadecimal
// digits ("040904B0"), whose children are the strings (a value ends with its zero), and
// "VarFileInfo" with "Translation", the language and the code page as two 16-bit numbers. All
// numbers are little-endian.
#pragma once
#include "platform/base/WinTypes.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0xFEEF04BD;
  DWORD dwStrucVersion = 0x00010000;
  DWORD dwFileVersionMS = 0;  // major in the high word, minor in the low
  DWORD dwFileVersionLS = 0;  // release and build
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0x3F;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0x00000004;  // VOS__WINDOWS32
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VFT_UNKNOWN = 0;
constexpr DWORD VFT_APP = 1;
constexpr DWORD VFT_DLL = 2;
constexpr DWORD VFT_DRV = 3;
constexpr DWORD VFT_FONT = 4;
constexpr DWORD VFT_STATIC_LIB = 7;

namespace platform {

class VersionBlockError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a version block says.
struct VersionResource {
  VS_FIXEDFILEINFO fixed;
  WORD language = 0x0409;  // U.S. English
  WORD codePage = 0x04B0;  // 1200, Unicode: the table "040904B0"
  std::vector<std::pair<std::string, std::string>> strings;  // "FileVersion", "1.02" ...
};

// The block's bytes. Throws VersionBlockError when it would not fit its 16-bit lengths (a block
// of at most 64 KB, names and values without zero bytes).
std::string WriteVersionBlock(const VersionResource& resource);
// Reads a block of this layout back; throws VersionBlockError naming what is wrong.
VersionResource ReadVersionBlock(std::string_view bytes);

// VerQueryValue's walk: the value named by `subBlock` ("\\" the fixed part,
// "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904B0\\FileVersion"; names compared
// without regard to case) in a block's bytes. Nothing when the path names no node or the
// bytes do not hold a well-formed block.
std::optional<std::string_view> FindVersionValue(std::string_view block, std::string_view subBlock);

}  // namespace platform
