// The demo programs' stand-in for the application shell: it keeps the application palette the
// way the program's shell does (made with the static colours on the first colours, entries 10
// to 245 animated to new colours afterwards, so palette fades reach the display at once), posts
// module switches and the exit command to the main frame, keeps the view's input filters,
// reports the machine the demo stands for, and reports exceptions on the standard error stream
// ("<program>: <text>"; a fatal one ends the program with code 1).
#pragma once
#include "framework/graphics/CPalId.h"
#include "framework/services/XShellServices.h"

#include <string>
#include <vector>

class XMainFrame;

namespace demokit {

// The machine a demo stands for, as the shell would measure it.
struct DemoMachine {
  int speed = 4;          // speed class 0..4
  bool lowMemory = false;
  DWORD memory = 0;       // free and total memory in bytes; 0 reports none, as without a shell
};

class DemoShell : public XShellServices {
 public:
  DemoShell(XMainFrame& frame, std::string program, DemoMachine machine = {})
      : frame_(frame), program_(std::move(program)), machine_(machine) {}

  BOOL PostOpenModule(LONG moduleId) override;
  void PostAppExit() override;
  bool ReportException(const CException& e, bool fatal) override;
  bool ResizeParentFrame(int, int) override { return true; }
  bool GetInputFilter(InputFilter which) override { return filters_[which]; }
  void SetInputFilter(InputFilter which, bool on) override { filters_[which] = on; }

  CPalId* GetAppPalette() override { return palette_.IsValid() ? &palette_ : nullptr; }
  void SelectPalette(HDC dc) override;
  void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) override;

  DWORD GetFreeMemory() override;
  DWORD CheckFreeMemory(DWORD needed) override;
  DWORD GetMemoryStatus(int kind) override;
  int GetSystemSpeed() override { return machine_.speed; }
  bool IsLowMemoryMode() override { return machine_.lowMemory; }

  // The texts of the exceptions reported, oldest first.
  const std::vector<std::string>& Reports() const { return reports_; }
  int GetReportCount() const { return int(reports_.size()); }

 private:
  XMainFrame& frame_;
  std::string program_;
  DemoMachine machine_;
  CPalId palette_;
  bool filters_[3] = {false, false, false};
  std::vector<std::string> reports_;
};

}  // namespace demokit
