// The full-screen frame bound to the framework: the module switch (WM_SWITCHMODULE, which the
// application posts for every module request), frame timer 0 that services the sound device
// and ticks the framework's timers while the frame is the active window, the end of a drag
// when the program loses or gets the user, the sound told of the activation, and closing only
// when the current module agrees. The main frame's WM_QUIT carries the framework's exit code.
#pragma once
#include "shell/frame/CBaseSDIMainFrame.h"

class CWXMainFrame : public CBaseSDIMainFrame {
 public:
  // The sound service interval's default.
  static constexpr int kDefaultSoundIdleIntervalMs = 165;

  CWXMainFrame();
  ~CWXMainFrame() override;

  // The overlapped style with the document's name in the title, before the base makes it a
  // popup.
  BOOL PreCreateWindow(platform::CREATESTRUCT& cs) override;
  int OnCreate(platform::CREATESTRUCT* cs) override;
  void OnTimer(UINT_PTR id) override;
  void OnClose() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  int GetQuitCode() const override;

  DWORD GetSoundIdleInterval() const { return soundIdleInterval_; }

 protected:
  void OnActivateApp(bool active) override;
  // WM_SWITCHMODULE taken from this thread's queue: the framework window is made on the view
  // the first time, then the application opens the module.
  virtual void OnSwitchModule(LPARAM moduleId);

 private:
  DWORD soundIdleInterval_ = kDefaultSoundIdleIntervalMs;
};
