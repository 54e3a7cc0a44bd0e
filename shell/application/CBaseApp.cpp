/*
 * Holds the program's one palette and brings it into device contexts. The constructor registers
 * the object and its still empty palette, and the destructor withdraws both. SetPaletteColors
 * loads the colours and may go on to RealizePalette, which works on a short-lived context of the
 * main window and has the view painted again when entries changed.
 */
#include "shell/application/CBaseApp.h"

#include "framework/graphics/XPixelMap.h"
#include "platform/gdi/Palette.h"
#include "platform/windows/WindowDC.h"
#include "shell/system/CIC.h"

#include <array>

namespace {

CBaseApp* g_baseApp = nullptr;

bool ReadPaletteDevice() {
  CIC ic;
  return ic.CreateIC("DISPLAY", nullptr, nullptr, nullptr) && (ic.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
}

// A client context of the main window, given back when it goes.
class MainWindowDC {
 public:
  // Without a main window both handles stay null, and the destructor then has nothing to release.
  MainWindowDC() : window_(AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->GetSafeHwnd() : nullptr) {
    if (window_ != nullptr) dc_ = GetDC(window_);
  }
  ~MainWindowDC() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  MainWindowDC(const MainWindowDC&) = delete;
  MainWindowDC& operator=(const MainWindowDC&) = delete;
  HDC Get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_ = nullptr;
};

}  // namespace

CBaseApp* GetBaseApp() { return g_baseApp; }

CBaseApp::CBaseApp(const char* appName) : CWinApp(appName), paletteDevice_(ReadPaletteDevice()) {
  g_baseApp = this;
  SetPixelMapPalette(&palette_);
}

CBaseApp::~CBaseApp() {
  // The palette member is destroyed after this body, so the pixel maps have to let go of it first.
  SetPixelMapPalette(nullptr);
  // A later object may have registered itself meanwhile; its entry is left alone.
  if (g_baseApp == this) g_baseApp = nullptr;
}

int CBaseApp::ReportException(const CException&, bool) { return 0; }
int CBaseApp::PostOpenModule(ModuleId) { return 0; }

LRESULT CBaseApp::ProcessWndProcException(CException* e, const MSG* msg) {
  if (e != nullptr) ReportException(*e, true);
  if (msg == nullptr) return 0;
  switch (msg->message) {
    case WM_CREATE: return -1;
    case WM_PAINT:
      if (IsWindow(msg->hwnd)) ValidateRect(msg->hwnd, nullptr);
      return 0;
    case WM_COMMAND: return 1;
    default: return 0;
  }
}

HWND CBaseApp::GetPaletteView() const { return AfxGetMainWnd() != nullptr ? AfxGetMainWnd()->GetSafeHwnd() : nullptr; }

int CBaseApp::SetPaletteColors(const RGBQUAD* colors, int count, bool realize) {
  bool created = false;
  {
    // The inner block gives this context back before RealizePalette takes one of its own.
    MainWindowDC dc;
    created = palette_.LoadReservedColors(colors, count, dc.Get());
  }
  // A palette just created is realized even when the caller did not ask for it.
  if (!realize && !created) return 0;
  return RealizePalette(true);
}

HPALETTE CBaseApp::SelectPalette(HDC dc) {
  if (!palette_.IsValid() || dc == nullptr) return nullptr;
  return ::SelectPalette(dc, palette_.GetSafeHandle(), FALSE);
}

int CBaseApp::RealizePalette(bool invalidate) {
  if (!palette_.IsValid()) return 0;
  MainWindowDC dc;
  if (dc.Get() == nullptr) return 0;
  ::SelectPalette(dc.Get(), palette_.GetSafeHandle(), FALSE);
  const UINT realized = ::RealizePalette(dc.Get());
  // GDI_ERROR has all bits set and would turn into -1 as an int, so a failure is answered as 0
  // entries changed.
  const int changed = realized == static_cast<UINT>(GDI_ERROR) ? 0 : static_cast<int>(realized);
  if (changed > 0 && invalidate) {
    if (HWND view = GetPaletteView()) InvalidateRect(view, nullptr, FALSE);
  }
  return changed;
}
