// A module is one screen of the program: the introduction movie, the Plaza, each activity.
// The application makes modules through its factory, opens, closes and deletes them; exactly
// one is open at a time. This class fixes the order in which a module is opened and closed and
// leaves the content to the hooks.
#pragma once
#include "framework/display/XCmdTarget.h"
#include "platform/WinTypes.h"

// Module ids: 200000, 300000, 400000, 500000 (the Plaza), 500001 (the introduction movie),
// 600000 and 700000; the application's factory decides which class each id makes.
using ModuleId = LONG;

class XWindow;

class XModule : public XCmdTarget {
 public:
  // Next target: the application, so the module's chain ends there.
  XModule(XWindow* window, ModuleId id);
  // Deletes neither the panes nor the palette: a module that was opened is closed first.
  ~XModule() override;

  // Opens the module (called by the application's switch). Any exception on the way runs
  // Close and passes on. The module's resource sources are registered by the first Open
  // only: they stay registered until the module is deleted, so a module opened again (the
  // switch's roll-back after the next module failed) does not register them twice.
  virtual void Open();
  // Closes the module (switch and shutdown). Class-library exceptions are swallowed; the
  // module counts as closed afterwards whatever happened.
  virtual void Close();
  // May the module open; may it close (asked before any switch or quit). Both 1 here.
  virtual int CanOpen();
  virtual int CanClose();
  // The module builds its content; it already is the current command target.
  virtual void OnOpen();
  // The module saves or restores what it changed.
  virtual void OnClose();
  // Registers the module's resource sources (archives). Nothing here.
  virtual void OpenResources();

  int CanBecomeTarget() override;

  // True until the first module of the run has opened: that module is built without a fade
  // to black, since the screen was never shown. A first module whose Open fails leaves it set.
  static bool IsFirstModuleOfRun();
  // Sets the flag again (tests that run several programs in one process).
  static void ResetFirstModuleOfRun();

  ModuleId GetModuleId() const { return moduleId_; }
  XWindow* GetWindow() const { return window_; }
  bool IsOpened() const { return opened_ != 0; }
  bool AreResourcesOpen() const { return resourcesOpen_; }

 private:
  ModuleId moduleId_;
  XWindow* window_;  // not owned: one window serves every module of the run
  int opened_ = 0;
  bool resourcesOpen_ = false;
};
