// The one application object of the program's framework. It ends every command chain, owns
// the current module and replaces it when another module is asked for, ticks the timers for
// the message loop, and sets up and releases what the whole program shares.
//
// Module switching is deferred: RequestModule only posts the switch message (wParam 0,
// lParam = module id) to the main window; the switch runs later from the message loop, when
// the main window hands that message to OpenModule. A module is therefore never replaced while
// its own code is still on the stack.
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "framework/display/XCmdTarget.h"
#include "framework/display/XModule.h"
#include "platform/base/WinTypes.h"

#include <deque>

class XWindow;

class XApplication : public XCmdTarget {
 public:
  // The switch message posted to the main window, and the class library's exit command.
  static constexpr UINT kSwitchModuleMessage = 0x0AFD;
  static constexpr LONG kAppExitCommand = 57665;

  // The application pointer stays null until Startup.
  XApplication();
  // Clears the application pointer and shuts the small-object pool down (the process ends).
  ~XApplication() override;

  // The application becomes the application pointer and the current command target, then
  // Init runs. An exception from Init shuts the application down again and passes on.
  virtual void Startup();
  // Closes and deletes the current module, releases the shared resources and hands back the
  // command target; never passes an exception on.
  virtual void Shutdown();
  // Asks for a switch to another module: PostModuleRequest.
  virtual int RequestModule(ModuleId id);
  // Replaces the current module by `module` (owned from now on); see the file's source for
  // the refusal and roll-back rules. A null module changes nothing.
  virtual void SwitchModule(std::unique_ptr<XModule> module);
  virtual void TickTimers();
  // Hooks of the message loop's idle phase: it begins; one idle pass; the first input ends it.
  virtual void OnIdleStart();
  virtual void OnIdle();
  virtual void OnIdleEnd();
  // Quits when the current module agrees to close; answers whether it did.
  virtual int QueryQuit();
  // Posts the exit command to the main window; nothing without one.
  virtual void Quit();
  // The current module's CanClose; 1 without a module.
  virtual int CanCloseModule();
  // Shows the text in the class library's message box with an OK button; answers its result.
  // While the application is started the resource manager shows its messages through it.
  virtual int Alert(const XString& text);
  // InitSound, InitPaths, OpenResourceFile, RegisterResourceTypes.
  virtual void Init();
  virtual void ReleaseResources();
  // The module factory: a new, unopened module for the window, or null for an unknown id.
  virtual std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) = 0;
  // Unless the current module refuses to close, posts the switch message to the main window.
  // Answers 1 when the request was posted; 0 when refused or when there is no main window to
  // post to (the request is lost then, so it is reported as failed).
  virtual int PostModuleRequest(ModuleId id);
  // 8 sound channels and a pool of 4 shared channels.
  virtual void InitSound();
  // Sets the application folder. Nothing here; the program's application sets it.
  virtual void InitPaths();
  // Registers the application's own resource sources. Nothing here.
  virtual void OpenResourceFile();
  // The image creators of 'PCX ' and 'IMG ' and the colour-table creator of 'PAL '.
  virtual void RegisterResourceTypes();

  // The exit command asks QueryQuit and is handled whatever the answer.
  int OnCommand(LONG id, LPARAM data) override;
  int CanBecomeTarget() override;

  // The work of the main window's handler of the switch message: only a message that this
  // application posted is honoured (any other id, or a message it did not post, is ignored,
  // as is an id the factory knows no module for); the module made for the window is
  // switched to. Answers true when a switch was attempted. Exceptions of the switch pass on.
  bool OpenModule(XWindow* window, WPARAM wParam, LPARAM lParam);
  // The number of switch requests posted and not yet handled.
  int GetPendingModuleRequestCount() const { return static_cast<int>(pending_.size()); }

  // The exit code the program ends with: 0, or kNoModuleExitCode once a run was left with no
  // module open. The main frame's WM_QUIT carries it.
  static constexpr int kNoModuleExitCode = 1;
  int GetExitCode() const { return exitCode_; }

  // The folder in which the activities look for their archives; empty until InitPaths sets it.
  XFolderPath GetAppFolder() const { return applicationFolder_; }

 protected:
  void SetAppFolder(const XFolderPath& folder) { applicationFolder_ = folder; }

 private:
  // After a switch that opened nothing: with no module open and no request pending, the run
  // cannot go on (nothing draws, nothing takes input); the exit code is set and Quit ends it.
  void EndIfNoModule(ModuleId id, bool reportIt);

  XFolderPath applicationFolder_;
  int exitCode_ = 0;
  std::deque<ModuleId> pending_;  // ids posted by RequestModule, oldest first
};

// The application between Startup and Shutdown, else null.
XApplication* GetApplication();
// The open module, or null.
XModule* GetCurrentModule();
