/*
 * Loads the WinG library at run time and sets up the shared DIB state to match. InitWinG resets
 * that state, tries the library, then settles row orientation and colour usage; ShutdownWinG
 * releases what was acquired. The outcome of loading is kept in one static state, so repeated
 * LoadWinG calls return the first answer until attempted is cleared.
 */
#include "framework/graphics/XWinG.h"

#include "framework/services/XMachineServices.h"
#include "framework/graphics/XDibShared.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/MessageBox.h"


namespace {

// The entries are filled only together with available; until then a caller gets the default ones.
struct WinGState {
  bool attempted = false;
  bool available = false;
  HMODULE library = nullptr;
  XWinGEntries entries;
};

WinGState& State() {
  static WinGState state;
  return state;
}

template <typename F>
bool Find(HMODULE lib, const char* name, F& out) {
  out = reinterpret_cast<F>(GetProcAddress(lib, name));
  return out != nullptr;
}

}  // namespace

const XWinGEntries& WinGEntries() { return State().entries; }

bool LoadWinG(const char*) {
  WinGState& s = State();
  if (s.attempted) return s.available;
  s.attempted = true;
  s.library = LoadLibraryA("WING32.DLL");
  if (s.library) {
    HMODULE companion = LoadLibraryA("WING.DLL");
    if (companion) {
      // WING.DLL only has to prove loadable, so it is freed at once; if it is not, WING32.DLL is
      // given up too.
      FreeLibrary(companion);
    } else {
      FreeLibrary(s.library);
      s.library = nullptr;
    }
  }
  if (!s.library) return false;
  // Pointers are gathered in a local copy and the search stops at the first missing name, so a
  // partial set never reaches the shared state.
  XWinGEntries e;
  const bool all = Find(s.library, "WinGCreateDC", e.CreateDC) && Find(s.library, "WinGCreateBitmap", e.CreateBitmap) &&
                   Find(s.library, "WinGGetDIBPointer", e.GetDIBPointer) &&
                   Find(s.library, "WinGRecommendDIBFormat", e.RecommendDIBFormat) &&
                   Find(s.library, "WinGGetDIBColorTable", e.GetDIBColorTable) &&
                   Find(s.library, "WinGSetDIBColorTable", e.SetDIBColorTable) &&
                   Find(s.library, "WinGBitBlt", e.BitBlt) && Find(s.library, "WinGStretchBlt", e.StretchBlt) &&
                   Find(s.library, "WinGCreateHalftoneBrush", e.CreateHalftoneBrush) &&
                   Find(s.library, "WinGCreateHalftonePalette", e.CreateHalftonePalette);
  if (!all) {
    FreeLibrary(s.library);
    s.library = nullptr;
    return false;
  }
  s.entries = e;
  s.available = true;
  return true;
}

bool IsWin32sSystem() {
  const DWORD version = GetOSVersionWord();
  // In GetVersion's layout the high bit marks a system outside the NT line and the low byte is the
  // major version. 0x80000003 answers true; 0x80000004 answers false.
  return (version & 0x80000000u) && (version & 0xFF) < 4;
}

void InitWinG(const std::string& message) {
  XDibShared& d = DibShared();
  d.wingInUse = false;
  d.orientation = kBottomUp;
  d.rgbHeader.header = XDibInfoHeader{};
  d.indexHeader.header = XDibInfoHeader{};
  d.indexHeader.SetIndexTable();
  // Only on Win32s is a missing WinG fatal; elsewhere set-up goes on without it.
  if (IsWin32sSystem() && !LoadWinG(message.c_str())) {
    MessageBoxA(nullptr, "Error loading WING", "", MB_OK | MB_ICONSTOP);
    throw CFileException(CFileException::fileNotFound, -1);
  }
  State().attempted = false;
  if (LoadWinG(nullptr)) {
    const XWinGEntries& e = WinGEntries();
    d.wingDC = e.CreateDC();
    BITMAPINFO256 format{};
    // Only the success of the recommendation counts; the format itself is not read. If the library
    // loads but this step fails, the orientation stays bottom-up.
    if (d.wingDC && e.RecommendDIBFormat(reinterpret_cast<BITMAPINFO*>(&format))) {
      d.wingInUse = true;
      d.orientation = kTopDown;
    }
  } else {
    d.orientation = kTopDown;
  }
  HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
  // Palette indices are used only on a palette display; a failed context falls back to RGB.
  d.colorUsage = (ic && (GetDeviceCaps(ic, RASTERCAPS) & RC_PALETTE)) ? kDibPalColors : kDibRgbColors;
  if (ic) DeleteDC(ic);
}

void ShutdownWinG() {
  XDibShared& d = DibShared();
  if (d.wingDC) {
    // The context's first bitmap goes back in before deletion, so no other bitmap is still
    // selected when the context goes.
    if (d.initialBitmapKnown) SelectObject(d.wingDC, d.initialBitmap);
    DeleteDC(d.wingDC);
  }
  d.wingDC = nullptr;
  d.wingInUse = false;
  d.currentDib = nullptr;
  d.initialBitmap = nullptr;
  d.initialBitmapKnown = false;
  WinGState& s = State();
  // The library is freed after the context it created. Resetting the state then clears the entry
  // pointers into it and lets LoadWinG try again.
  if (s.library) FreeLibrary(s.library);
  s = WinGState{};
}

void ResetWinGForTests() {
  ShutdownWinG();
  // ShutdownWinG leaves orientation and colour usage alone, so they are reset here.
  DibShared().orientation = kBottomUp;
  DibShared().colorUsage = kDibRgbColors;
}
