#include "framework/demokit/DemoShell.h"

#include "framework/display/XMainFrame.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Palette.h"
#include "platform/windows/WindowDC.h"

#include <array>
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
    std::exit(1);
  }
  return true;
}

void DemoShell::SelectPalette(HDC dc) {
  if (palette_.IsValid()) ::SelectPalette(dc, palette_.GetSafeHandle(), FALSE);
}

void DemoShell::SetPaletteColors(const RGBQUAD* colors, int count, bool realize) {
  std::array<XColorQuad, CPalId::kEntries> quads{};
  const bool existed = palette_.IsValid();
  if (existed) palette_.GetQuads(quads.data());
  for (int i = CPalId::kFirstReserved; colors != nullptr && i <= CPalId::kLastReserved && i < count; ++i) {
    const RGBQUAD& c = colors[i];
    quads[std::size_t(i)] = XColorQuad{c.rgbBlue, c.rgbGreen, c.rgbRed, 0};
  }
  HDC dc = ::GetDC(&frame_);
  if (existed) {
    // The entries of an identity palette are reserved: animating them changes the display.
    std::array<PALETTEENTRY, CPalId::kEntries> entries{};
    for (int i = 0; i < CPalId::kEntries; ++i) {
      const XColorQuad& q = quads[std::size_t(i)];
      entries[std::size_t(i)] = PALETTEENTRY{q.red, q.green, q.blue, PC_RESERVED};
    }
    ::SelectPalette(dc, palette_.GetSafeHandle(), TRUE);
    constexpr int kFirst = CPalId::kFirstReserved;
    AnimatePalette(palette_.GetSafeHandle(), kFirst, CPalId::kLastReserved - kFirst + 1, &entries[kFirst]);
  } else {
    palette_.CreateFromQuads(quads.data());
  }
  if (realize || !existed) {
    ::SelectPalette(dc, palette_.GetSafeHandle(), FALSE);
    RealizePalette(dc);
  }
  ::ReleaseDC(&frame_, dc);
}

DWORD DemoShell::GetFreeMemory() { return machine_.memory != 0 ? machine_.memory : XShellServices::GetFreeMemory(); }

DWORD DemoShell::CheckFreeMemory(DWORD needed) {
  if (machine_.memory == 0) return XShellServices::CheckFreeMemory(needed);
  return needed < machine_.memory ? machine_.memory : 0;
}

DWORD DemoShell::GetMemoryStatus(int kind) {
  return machine_.memory != 0 ? machine_.memory : XShellServices::GetMemoryStatus(kind);
}

}  // namespace demokit
