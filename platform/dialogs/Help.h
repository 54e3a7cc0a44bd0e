// The help command: the program's help files are its own plain text, shown in a simple viewer
// window of the layer (a read-only text with a Close button). Every call is a trace line:
//   help file=C:\NEBRIX\HELP.TXT command=3 data=0
#pragma once
#include "platform/windows/Window.h"

#include <string>

constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003, HELP_CONTENTS = 0x0003,
               HELP_HELPONHELP = 0x0004, HELP_SETINDEX = 0x0005, HELP_KEY = 0x0101, HELP_FINDER = 0x000B;

namespace platform {
// The application's help file (a Windows path), used by CWnd::WinHelp.
void SetHelpFilePath(const std::string& path);
const std::string& HelpFilePath();
// The viewer's window while it is open (tests), else null.
Window* HelpViewer();
}  // namespace platform

// Opens the file in the viewer (HELP_QUIT closes it). FALSE when the file cannot be read: a
// message box says so.
BOOL WinHelp(HWND owner, const char* helpFile, UINT command, DWORD data);
