// The shell's answers to what the framework needs of the main window and of the application
// palette (framework/services): module switches and the exit command posted to the frame,
// exceptions reported by the application, the frame fitted to a module's view, queued input
// thrown away, the view's input filters, and the one program-wide palette.
#pragma once
#include "framework/services/XAppPaletteServices.h"
#include "framework/services/XMainWindowServices.h"

class WShellServices : public XMainWindowServices, public XAppPaletteServices {
 public:
  WShellServices() = default;
  ~WShellServices() override;
  WShellServices(const WShellServices&) = delete;
  WShellServices& operator=(const WShellServices&) = delete;

  // For the framework; Uninstall gives the framework its own answers back.
  void Install();
  void Uninstall();

  BOOL PostOpenModule(LONG moduleId) override;
  void PostAppExit() override;
  bool ReportException(const CException& e, bool fatal) override;
  bool ResizeParentFrame(int width, int height) override;
  void FlushInputAndEndDrag() override;
  bool GetInputFilter(InputFilter which) override;
  void SetInputFilter(InputFilter which, bool on) override;

  CPalId* GetAppPalette() override;
  void SelectPalette(HDC dc) override;
  void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) override;

 private:
  bool installed_ = false;
};
