// Accelerator tables: keys that give commands. An ACCELERATORS resource is the system's table
// of 8-byte records (flags, key, command, padding; the last record's flags carry 0x80), as the
// resource compiler writes it from the script's ACCELERATORS form. A key press that matches an
// entry, its Shift, Ctrl and Alt exactly as the entry says, becomes WM_COMMAND with the
// command (high word 1: from an accelerator) sent to the table's window.
#pragma once
#include "platform/windows/Messages.h"

#include <vector>

constexpr BYTE FVIRTKEY = 0x01, FNOINVERT = 0x02, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10;

struct ACCEL {
  BYTE fVirt = 0;  // FVIRTKEY: key is a virtual-key code, else a character
  WORD key = 0;
  WORD cmd = 0;
};

namespace platform {

// A table; a program's own table in memory is used through its address.
struct AcceleratorTable {
  std::vector<ACCEL> entries;
};

// The entries of a stored table; a record that is cut short or a table without its last
// record ends the list where the bytes end.
AcceleratorTable ReadAcceleratorTable(const BYTE* data, std::size_t size);

}  // namespace platform

using HACCEL = const platform::AcceleratorTable*;

// The program's table `id` (kept for the run), or null when the resources have none. The module
// handle is ignored.
HACCEL LoadAccelerators(HINSTANCE instance, int id);
// Sends WM_COMMAND to `window` when the message is a key press (WM_KEYDOWN, WM_SYSKEYDOWN; for
// character entries WM_CHAR, WM_SYSCHAR) that one of the table's entries names; answers 1
// then, else 0.
int TranslateAccelerator(HWND window, HACCEL table, const MSG* msg);
