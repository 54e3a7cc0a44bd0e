// Resources compiled into a program: its string table, bitmaps, icons, cursors, dialog
// templates, menus and accelerator tables. Each program lists them in a resource script in its
// own folder and the build turns the script into a table linked into the program:
//
//   # res.txt: one resource a line; files are relative to the script's folder
//   STRING 1050 "This program needs a 256-colour display."
//   BITMAP 100 art/splash.bmp
//   CURSOR 5000 pointer.cur
//   DIALOG IDD_LOGIN dialogs/login.dlg
//
//   nebrix_exe_resources(nebrix FILE res.txt)      # in the program's CMakeLists.txt
//
//   DIALOG 108 BEGIN                               # the dialog form, up to END
//     CAPTION "Add User"
//     SIZE 162 47
//     STYLE POPUP CAPTION SYSMENU MODALFRAME
//     FONT 8 "MS Sans Serif"
//     LTEXT -1 7 7 55 8 "&New User Name:"
//     EDITTEXT 1005 7 17 90 14 AUTOHSCROLL
//     DEFPUSHBUTTON 1 105 9 50 14 "&OK"
//   END
//
//   CURSOR 5000 HOTSPOT 1 1 art/pointer.png        # a PNG is converted (below)
//   ACCELERATORS 1000 BEGIN                        # the accelerators form, up to END
//     "A" 5025 VIRTKEY CONTROL ALT                 # key, command, options (commas allowed)
//   END
//
//   VERSION 1 BEGIN                                # the version form, up to END
//     FILEVERSION 1,2,0,0                          # (tools/rc/VersionScript.h)
//     FILETYPE APP
//     VALUE "FileVersion" "1.02"
//   END
//
// Kinds: STRING, BITMAP, ICON, CURSOR, DIALOG, MENU, ACCELERATORS, RCDATA, VERSION. A resource is named
// by a number or by a name (letters, digits and '_', not starting with a digit). A string is
// in double quotes with the escapes \" \\ \n \t \r and \xHH; its bytes are kept as written.
// The contents of files are kept as they are, except PNG pictures: a BITMAP from an indexed
// PNG becomes an 8-bit Windows bitmap file, an ICON a bitmap file (transparent pixels magenta),
// a CURSOR a monochrome Windows cursor file with the hot spot given (HOTSPOT x y, else 0 0);
// later parts of the layer read the formats. A DIALOG written as BEGIN ... END is a template in
// the dialog form (docs/dialogs.md), stored compiled (platform/dialogs/template/DialogTemplate.h);
// the ACCELERATORS form is stored as the system's table of 8-byte records
// (platform/windows/Accelerators.h), the VERSION form as a version block
// (platform/version/block/VersionBlock.h), which `nebrix_rc --program-file` also writes into the
// program file that stands for the program on a drive (docs/programs.md).
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class ExeResType : int {
  String = 1, Bitmap = 2, Icon = 3, Cursor = 4, Dialog = 5, Menu = 6, Accelerators = 7, RcData = 8,
  Version = 9,
};

struct ExeResource {
  ExeResType type;
  UINT id;              // 0 when named
  const char* name;     // nullptr when numbered
  const BYTE* data;
  std::size_t size;
};

struct ExeResourceTable {
  const ExeResource* entries = nullptr;
  std::size_t count = 0;
};

// The running program's table. A program without a resource script has an empty one.
ExeResourceTable ProgramResources();

// Finds a resource in the table in force (the program's, or one a test installed).
const ExeResource* FindExeResource(ExeResType type, UINT id);
const ExeResource* FindExeResource(ExeResType type, std::string_view name);
// The string-table entry `id`, or nothing.
std::optional<std::string> FindExeString(UINT id);

// Installs another table for the lifetime of a scope (tests).
class ScopedExeResources {
 public:
  explicit ScopedExeResources(ExeResourceTable table);
  ~ScopedExeResources();
  ScopedExeResources(const ScopedExeResources&) = delete;
  ScopedExeResources& operator=(const ScopedExeResources&) = delete;

 private:
  const ExeResourceTable* previous_;
  ExeResourceTable table_;
};

}  // namespace platform

// Copies string `id` into the buffer, cut to size - 1 characters and ended with a zero, and
// returns the number of characters copied; 0 (with an empty buffer) when there is no such
// string. The module handle is ignored: a program has one string table.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
