// What the framework needs of the application shell, which derives the program's application
// object from XApplication and owns the main window and the message loop. The shell installs
// its implementation with SetShellServices when it starts; until then (and in tests that
// install none) the framework acts as a program without a main window would: nothing is
// posted, no palette exists, and exceptions the shell would report pass on to the caller.
#pragma once
#include "platform/gdi/GdiObject.h"
#include "platform/base/WinTypes.h"

#include <string>

class CException;
class CPalId;
struct RGBQUAD;

class XShellServices {
 public:
  virtual ~XShellServices() = default;

  // Main window. PostOpenModule posts WM_SWITCHMODULE (wParam 0, lParam = module id) to the
  // main window and answers the post's result; 0 and nothing posted without a main window.
  virtual BOOL PostOpenModule(LONG moduleId) = 0;
  // Posts WM_COMMAND ID_APP_EXIT to the main window; nothing without one.
  virtual void PostAppExit() = 0;
  // Shows the exception's text (or "An unknown error has occurred."); when fatal, then shows
  // that the application must exit and ends the program.
  virtual void ReportException(const CException& e, bool fatal) = 0;

  // The application palette: null until the shell has loaded its first colours.
  virtual CPalId* GetAppPalette() = 0;
  // Selects the application palette into the device context as the foreground palette, when
  // the palette exists; the framework window does it for every device context it hands out.
  virtual void SelectPalette(HDC dc) = 0;
  // Application palette: loads `count` 4-byte colours (entries 10 to 245) into it, creating it
  // with the static colours when absent; `colors` null passes none.
  virtual void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) = 0;
  // Asks the main frame to fit a view of this size.
  virtual void ResizeParentFrame(int width, int height) = 0;
  // Throws away queued mouse, key and character input and ends a running mouse drag.
  virtual void FlushInputAndEndDrag() = 0;

  // Machine facts. Memory figures never throw.
  virtual DWORD GetFreeMemory() = 0;
  // The free memory when it is greater than `needed`, else 0.
  virtual DWORD CheckFreeMemory(DWORD needed) = 0;
  // kind 0 total physical + page file, 1 available physical + page file, 2 memory load,
  // 3 total physical, 4 available physical, 5 total page file.
  virtual DWORD GetMemoryStatus(int kind) = 0;
  // The cached Windows version word (high bit: the Windows 3.x/Win32s and 95 family; low
  // byte: the major version).
  virtual DWORD GetOSVersionWord() = 0;
  // Speed class 0..4.
  virtual int GetSystemSpeed() = 0;
  virtual bool IsLowMemoryMode() = 0;
  virtual bool GetAllowRungwayAccess() = 0;

  // The users store.
  virtual bool IsCurrentUserValid() = 0;
  virtual std::string GetCurrentUserFolder() = 0;
  virtual std::string GetCurrentUserName() = 0;

  // The view's three input filters (drop queued moves; drop queued press/release pairs; drop
  // queued key and character input), saved and restored around a module.
  enum InputFilter { kCoalesceMoves = 0, kDropQueuedClicks = 1, kDropQueuedKeys = 2 };
  virtual bool GetInputFilter(InputFilter which) = 0;
  virtual void SetInputFilter(InputFilter which, bool on) = 0;
};

// The installed shell, or null. The shell keeps ownership.
XShellServices* GetShellServices();
void SetShellServices(XShellServices* shell);

// The shell's services, each acting as a program without a main window when none is
// installed (see the file comment): nothing posted or shown, no application palette, memory
// figures 0, speed class 4, no low-memory mode, rungway access allowed, no current user.
BOOL PostOpenModule(LONG moduleId);
void PostAppExit();
void SetPaletteColors(const RGBQUAD* colors, int count, bool realize);
CPalId* GetAppPalette();
void SelectAppPalette(HDC dc);
void FlushInputAndEndDrag();
DWORD GetFreeMemory();
DWORD CheckFreeMemory(DWORD needed);
DWORD GetMemoryStatus(int kind);
int GetSystemSpeed();
bool IsLowMemoryMode();
bool GetAllowRungwayAccess();
// Without a shell: the Windows 95 family, version 4.0 (the version the platform reports).
DWORD GetOSVersionWord();
bool IsCurrentUserValid();
std::string GetCurrentUserFolder();
std::string GetCurrentUserName();

// Set by the application object from the user's tool-tip preference; tool tips search for a
// balloon only while it is non-zero.
extern int ToolTipsEnabled;
