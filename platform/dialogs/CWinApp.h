// The class library's application object: one per program. AfxWinMain runs it: InitApplication,
// InitInstance, then the message loop (Run), and ExitInstance last, also when a start-up step
// refused (the loop is then skipped). The loop runs PreTranslateMessage for every message taken
// (WM_QUIT included) and OnIdle, pass after pass, while the queue is empty; a class-library
// exception that leaves a message's handling goes to ProcessWndProcException and the loop
// goes on.
//
// Key and mouse messages pass their top-level window's PreTranslateMessage as they are
// dispatched (dialog navigation, a frame's accelerators), so the application's own
// pre-translation has nothing more to do.
#pragma once
#include "platform/base/Exceptions.h"
#include "platform/dialogs/CWnd.h"
#include "platform/print/DevMode.h"

#include <memory>
#include <string>
#include <vector>

class CDocTemplate;

// The class library's exit command (File Exit).
constexpr UINT ID_APP_EXIT = 57665;

class CWinApp {
 public:
  // The application's name (the message boxes' caption); the program's file name when null.
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The main window: the first frame a document template makes, unless set before.
  CWnd* m_pMainWnd = nullptr;
  std::string m_pszAppName;
  // Set by SetRegistryKey: the maker's key under HKEY_LOCAL_MACHINE\Software, and the
  // profile name (the application's name) below it.
  std::string m_pszRegistryKey;
  std::string m_pszProfileName;
  // The message being handled by the loop.
  MSG m_msgCur{};

  // 1 to go on; 0 ends the program (ExitInstance still runs).
  virtual BOOL InitApplication();
  virtual BOOL InitInstance();
  // The message loop, then ExitInstance, whose result it answers.
  virtual int Run();
  // Before a message is translated and dispatched; TRUE: handled here.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // One idle pass (count 0, 1, 2... since the last message); FALSE: no more passes. The base
  // asks for one more pass after the first.
  virtual BOOL OnIdle(LONG count);
  // The program's exit code: the WM_QUIT's, or what SetExitCode gave.
  virtual int ExitInstance();
  // A class-library exception from a message's handling: the base shows its text. The answer
  // is the message's result (-1 for WM_CREATE, 0 otherwise).
  virtual LRESULT ProcessWndProcException(CException* e, const MSG* msg);

  // The registry key of the maker, from a string or a string-table id.
  void SetRegistryKey(const std::string& key);
  void SetRegistryKey(UINT stringId);
  // The three-dimensional look of dialog controls: the controls here always have it.
  BOOL Enable3dControls() { return TRUE; }
  // The template becomes the application's (owned).
  void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
  CDocTemplate* GetFirstDocTemplate() const;
  // File New: the first template makes a new document with its frame and view.
  virtual void OnFileNew();
  // File Exit: WM_CLOSE to the main window.
  virtual void OnAppExit();
  // File Print Setup: the print-setup dialog over the application's printer; a choice made
  // there becomes the application's device mode and device names.
  virtual void OnFilePrintSetup();
  // The application's printer (the handles the print dialogs and printing share); setting one
  // frees the handle it replaces.
  HGLOBAL GetDevMode() const;
  HGLOBAL GetDevNames() const;
  void SetDevMode(HGLOBAL devMode);
  void SetDevNames(HGLOBAL devNames);

  int GetExitCode() const { return exitCode_; }
  void SetExitCode(int code) { exitCode_ = code; }

 protected:
  // The message loop alone: runs until WM_QUIT and answers its code (also kept as the exit
  // code).
  int RunMessageLoop();
  // Takes one message and handles it; FALSE on WM_QUIT.
  virtual BOOL PumpMessage();

 private:
  int exitCode_ = 0;
  std::vector<std::unique_ptr<CDocTemplate>> templates_;
};

// The program's application object, or null.
CWinApp* AfxGetApp();
// The main window of the application, or null.
CWnd* AfxGetMainWnd();
// Runs the application: InitApplication and InitInstance, then Run; when either refuses,
// ExitInstance at once. Answers the exit code.
int AfxWinMain(CWinApp& app);
// Ends the program at once, without the loop or the application's exit processing.
[[noreturn]] void AfxAbort();
