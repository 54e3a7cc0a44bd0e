// The reusable base of the main program's application object: the class library's application
// with the one program-wide palette through which every module shows its colours (256 entries:
// the system's 20 static colours at both ends, the program's 236 in between, marked reserved so
// that they can be animated), whether the display is a palette device, and the two operations
// every application of the chain adds: the report of an exception and the request of a module.
#pragma once
#include "framework/display/XModule.h"
#include "framework/graphics/CPalId.h"
#include "platform/dialogs/CWinApp.h"

struct RGBQUAD;

class CBaseApp : public CWinApp {
 public:
  // Reads once whether the display is a palette device; the palette becomes the one new pixel
  // maps are made in (it is empty until the first SetPaletteColors).
  explicit CBaseApp(const char* appName = nullptr);
  ~CBaseApp() override;

  // The report of a class-library exception that reached the application: nothing here (0).
  virtual int ReportException(const CException& e, bool fatal);
  // The request of a module from the framework: nothing here (0).
  virtual int PostOpenModule(ModuleId id);

  // A class-library exception from a window's handling is reported as fatal. The message's
  // result: -1 for WM_CREATE, 1 for WM_COMMAND, 0 for any other (a WM_PAINT's window is
  // validated whole, so that it does not come again at once).
  LRESULT ProcessWndProcException(CException* e, const MSG* msg) override;

  // The program's colours 10 to 245 of a 256-colour table (blue, green, red, spare): the first
  // call creates the palette with the static colours and realizes it; later calls animate the
  // entries to the new colours and realize only when asked. Answers the entries that changed
  // in the realization (0 when none was asked for or nothing could be selected).
  int SetPaletteColors(const RGBQUAD* colors, int count, bool realize);
  // Selects the palette into the context as the foreground palette; answers the one selected
  // before, or null without a palette.
  HPALETTE SelectPalette(HDC dc);
  // Realizes the palette on a context of the main window; when entries changed and
  // `invalidate`, the whole view is painted again (without erasing). Answers the entries
  // changed.
  int RealizePalette(bool invalidate);

  CPalId* GetAppPalette() { return palette_.IsValid() ? &palette_ : nullptr; }
  bool IsPaletteDevice() const { return paletteDevice_; }

 protected:
  // The window whose whole client area a realization that changed entries paints again: the
  // main window here, the view in the program's own application.
  virtual HWND GetPaletteView() const;

 private:
  CPalId palette_;
  bool paletteDevice_ = false;
};

// The program's application object of this chain, or null.
CBaseApp* GetBaseApp();
