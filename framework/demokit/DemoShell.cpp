/*
 * Answers the shell calls of a demo from its frame, one application palette and the fixed figures
 * of its machine. A memory figure of 0 hands the memory questions to the base class instead.
 */
#include "framework/demokit/DemoShell.h"

#include "framework/display/XMainFrame.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Palette.h"
#include "platform/windows/WindowDC.h"

#include <cstdio>
#include <cstdlib>

namespace demokit {

BOOL DemoShell::PostOpenModule(LONG moduleId) { return frame_.PostOpenModule(moduleId); }

void DemoShell::PostAppExit() { frame_.PostAppExit(); }

bool DemoShell::ReportException(const CException& e, bool fatal) {
  std::string text = e.GetErrorMessage();
  if (text.empty()) text = "An unknown error has occurred.";
  reports_.push_back(text);
  std::fprintf(stderr, "%s: %s\n", program_.c_str(), text.c_str());
  if (fatal) {
    std::fprintf(stderr, "%s: the program must end.\n", program_.c_str());
    // Ends the process here: control never returns to the caller, and its local objects are not
    // destroyed.
    std::exit(1);
  }
  return true;
}

void DemoShell::SelectPalette(HDC dc) {
  // Until SetPaletteColors has made the palette, the device context keeps the one it has.
  if (palette_.IsValid()) ::SelectPalette(dc, palette_.GetSafeHandle(), FALSE);
}

void DemoShell::SetPaletteColors(const RGBQUAD* colors, int count, bool realize) {
  HDC dc = ::GetDC(&frame_);
  const bool created = palette_.LoadReservedColors(colors, count, dc);
  // A palette just made is selected and realized even when the caller did not ask for it.
  if (realize || created) {
    ::SelectPalette(dc, palette_.GetSafeHandle(), FALSE);
    RealizePalette(dc);
  }
  ::ReleaseDC(&frame_, dc);
}

DWORD DemoShell::GetFreeMemory() { return machine_.memory != 0 ? machine_.memory : XShellServices::GetFreeMemory(); }

DWORD DemoShell::CheckFreeMemory(DWORD needed) {
  if (machine_.memory == 0) return XShellServices::CheckFreeMemory(needed);
  // Answers the whole figure, not what would be left: with 1000 bytes, needing 999 gives 1000 and
  // needing 1000 gives 0.
  return needed < machine_.memory ? machine_.memory : 0;
}

DWORD DemoShell::GetMemoryStatus(int kind) {
  return machine_.memory != 0 ? machine_.memory : XShellServices::GetMemoryStatus(kind);
}

}  // namespace demokit
