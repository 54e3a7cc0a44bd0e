// The application object bound to the framework: it starts the program's FApplication, holds
// the sound device, and adds to every pass of the message loop what the framework needs:
// posted callbacks before each message and in each idle pass, sound servicing and timer ticks
// in idle passes (only while the main window is the active window), the idle period that the
// first input ends, and the module requests turned into WM_SWITCHMODULE messages to the
// frame. It also holds the framework window over the view, made at the first module switch.
#pragma once
#include "shell/application/CBaseApp.h"
#include "sound/CSoundDevice.h"

#include <memory>

class FApplication;
class XWindow;

class CWXApp : public CBaseApp {
 public:
  // The least time between two timer ticks of the idle passes, and between two services of
  // the sound device there.
  static constexpr DWORD kIdleTickMs = 40;
  static constexpr DWORD kIdleSoundServiceMs = 165;
  // The frame's timer: id 0, the shortest interval.
  static constexpr UINT_PTR kFrameTimer = 0;
  // The reserve of the purging allocation-failure handler.
  static constexpr DWORD kPurgeReserve = 0x40000;

  // `application` is the program's FApplication (not owned; it outlives this object).
  CWXApp(FApplication* application, const char* appName = nullptr);
  ~CWXApp() override;

  // The purge handler, frame timer 0, WinG, the sound device as the channels' device, the
  // arrow pointer, then the framework's start (FApplication::Init and the first module's
  // request). 0 when a class-library exception stopped it.
  BOOL InitInstance() override;
  // Posted callbacks; while an idle period runs, the first input message ends it (WM_QUIT
  // stops frame timer 0 first).
  BOOL PreTranslateMessage(MSG* msg) override;
  // Posted callbacks, the sound service, and while the main window is active the idle period's
  // hooks and a timer tick at most every 40 ms; then the class library's idle processing.
  BOOL OnIdle(LONG count) override;
  // The framework's shutdown (the module closed, the users store gone), the sound device
  // closed, the purge handler removed, WinG unloaded; then the class library's exit.
  int ExitInstance() override;

  // Posts WM_SWITCHMODULE (first parameter 0, second the id) to the main window; 0 without one.
  int PostOpenModule(ModuleId id) override;
  // Posts the class library's exit command to the main window; 0 without one.
  int PostAppExit();
  // The frame's handling of WM_SWITCHMODULE: the factory makes the module for the window and
  // the framework switches to it (an unknown id is reported by the framework).
  void OpenModule(XWindow* window, ModuleId id);

  FApplication* GetFApplication() const { return application_; }
  CSoundDevice* GetSoundDevice() const { return soundDevice_.get(); }
  std::unique_ptr<CSoundDevice>& SoundDevice() { return soundDevice_; }
  bool IsIdle() const { return idle_; }
  // The framework window over the view: made on the first call, kept for the run.
  XWindow* GetFrameworkWindow(platform::Window* view);
  XWindow* GetFrameworkWindow() const { return window_.get(); }
  // True while the main window is the active window.
  bool IsMainWindowActive() const;

 private:
  void EndIdlePeriod();

  FApplication* application_;
  std::unique_ptr<CSoundDevice> soundDevice_;
  std::unique_ptr<XWindow> window_;
  bool idle_ = false;
  bool wingLoaded_ = false;
  DWORD lastIdleTick_ = 0;
};

CWXApp* GetWXApp();
