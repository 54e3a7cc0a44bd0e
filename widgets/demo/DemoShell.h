// The widgets demo's stand-in for the application shell, as the framework demo has one (the
// engine's demo uses it too): it keeps the application palette the way the program's shell will
// (made with the static colours at the first colours, entries 10 to 245 animated afterwards),
// posts module switches and the exit command to the main frame, and reports exceptions on the
// standard error stream.
#pragma once
#include "framework/graphics/CPalId.h"
#include "framework/services/XShellServices.h"

#include <string>

class XMainFrame;

namespace widgetsdemo {

class DemoShell : public XShellServices {
 public:
  // The program's name leads its messages on the standard error stream; the machine's speed
  // class and low-memory mode stand for what the shell would measure.
  explicit DemoShell(XMainFrame& frame, std::string program = "widgets_demo", int speed = 4, bool lowMemory = false)
      : frame_(frame), program_(std::move(program)), speed_(speed), lowMemory_(lowMemory) {}

  BOOL PostOpenModule(LONG moduleId) override;
  void PostAppExit() override;
  bool ReportException(const CException& e, bool fatal) override;
  CPalId* GetAppPalette() override { return palette_.IsValid() ? &palette_ : nullptr; }
  void SelectPalette(HDC dc) override;
  void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) override;
  bool ResizeParentFrame(int, int) override { return true; }
  int GetSystemSpeed() override { return speed_; }
  bool IsLowMemoryMode() override { return lowMemory_; }

  int GetReportCount() const { return reports_; }

 private:
  XMainFrame& frame_;
  std::string program_;
  int speed_;
  bool lowMemory_;
  CPalId palette_;
  int reports_ = 0;
};

}  // namespace widgetsdemo
