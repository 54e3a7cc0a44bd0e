// A recording stand-in for the application shell's services.
#pragma once
#include "framework/services/XShellServices.h"
#include "platform/base/Exceptions.h"

#include <functional>
#include <string>
#include <vector>

class ShellDouble : public XShellServices {
 public:
  // Where PostOpenModule / PostAppExit go; unset: the shell has no main window.
  std::function<BOOL(LONG)> postOpenModule;
  std::function<void()> postAppExit;
  std::vector<std::string> reports;
  int paletteCalls = 0;
  int selectPaletteCalls = 0;
  CPalId* appPalette = nullptr;

  BOOL PostOpenModule(LONG id) override { return postOpenModule ? postOpenModule(id) : 0; }
  void PostAppExit() override {
    if (postAppExit) postAppExit();
  }
  bool ReportException(const CException& e, bool fatal) override {
    reports.push_back(std::string(fatal ? "fatal:" : "") + e.GetErrorMessage());
    return true;
  }
  CPalId* GetAppPalette() override { return appPalette; }
  void SelectPalette(HDC) override { ++selectPaletteCalls; }
  void SetPaletteColors(const RGBQUAD*, int, bool) override { ++paletteCalls; }
  bool ResizeParentFrame(int, int) override { return true; }
  // A machine with plenty of memory; the other facts are those of a program without a shell.
  DWORD GetFreeMemory() override { return 64u << 20; }
  DWORD CheckFreeMemory(DWORD needed) override { return needed < (64u << 20) ? 64u << 20 : 0; }
  DWORD GetMemoryStatus(int) override { return 64u << 20; }
};
