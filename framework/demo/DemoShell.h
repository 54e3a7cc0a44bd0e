// The demo program's stand-in for the application shell: it owns the application palette the
// way the program's shell will (made with the static colours on the first colours, entries 10
// to 245 animated to new colours afterwards, so palette fades reach the display at once),
// posts module switches and the exit command to the main frame, and reports exceptions on
// the standard error stream.
#pragma once
#include "framework/services/XShellServices.h"
#include "framework/graphics/CPalId.h"

class XMainFrame;

class DemoShell : public XShellServices {
 public:
  explicit DemoShell(XMainFrame& frame) : frame_(frame) {}

  BOOL PostOpenModule(LONG moduleId) override;
  void PostAppExit() override;
  bool ReportException(const CException& e, bool fatal) override;

  CPalId* GetAppPalette() override { return palette_.IsValid() ? &palette_ : nullptr; }
  void SelectPalette(HDC dc) override;
  void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) override;
  bool ResizeParentFrame(int, int) override { return true; }

  // A machine with plenty of memory; its other facts are those of a program without a shell,
  // and it has no users.
  DWORD GetFreeMemory() override { return 64u << 20; }
  DWORD CheckFreeMemory(DWORD needed) override { return needed < GetFreeMemory() ? GetFreeMemory() : 0; }
  DWORD GetMemoryStatus(int) override { return 64u << 20; }
  bool GetInputFilter(InputFilter which) override { return filters_[which]; }
  void SetInputFilter(InputFilter which, bool on) override { filters_[which] = on; }

  // How many exceptions were reported.
  int GetReportCount() const { return reports_; }

 private:
  XMainFrame& frame_;
  CPalId palette_;
  bool filters_[3] = {false, false, false};
  int reports_ = 0;
};
