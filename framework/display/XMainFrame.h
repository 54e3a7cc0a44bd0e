// The program's main window as the framework needs it: it takes the module-switch message and
// the class library's exit command, and runs frame timer 0, which ticks the framework's timers
// while the main window is the active window. The program's own frame derives from it.
#pragma once
#include "framework/display/XApplication.h"
#include "platform/windows/Messages.h"
#include "platform/windows/Window.h"

#include <memory>
#include <string>

class XWindow;

class XMainFrame : public platform::Window {
 public:
  // Window timer 0 of the frame, of zero interval (the platform's shortest).
  static constexpr UINT_PTR kFrameTimer = 0;

  XMainFrame();
  ~XMainFrame() override;

  // Makes the top-level window, shows and activates it, and starts frame timer 0.
  bool CreateFrame(const RECT& rect, const std::string& title);

  // Post the switch message (wParam 0, lParam = module id) and the exit command to this
  // window; the shell's services answer its requests with these.
  BOOL PostOpenModule(ModuleId id);
  void PostAppExit();

  // True while this window is the active window: only then do the timers run.
  bool IsActiveFrame() const;

  // The framework window over this window (the main view), handed to the module factory;
  // made at the first call and kept for the run. The frame's mouse, key and paint messages go
  // to it.
  virtual XWindow* GetFrameworkWindow();

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The switch message, taken from this thread's queue. A switch message that arrives any
  // other way (sent rather than posted) is ignored; so is one the application did not post.
  virtual void OnSwitchModule(WPARAM wParam, LPARAM lParam);
  // The exit command: closes the window, which asks the module again.
  virtual void OnAppExit();
  // Closes unless the current module refuses.
  virtual void OnClose();

 private:
  std::unique_ptr<XWindow> window_;
};
