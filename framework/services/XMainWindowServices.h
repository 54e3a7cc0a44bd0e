// What the framework needs of the application shell's main window: module switches and the
// exit command posted to it, exceptions shown to the user, the frame fitted to a view, queued
// input thrown away and the view's input filters. The shell installs its implementation (see
// XShellServices.h); until then the framework acts as a program without a main window:
// nothing is posted, and exceptions the shell would report pass on to the caller.
#pragma once
#include "platform/base/WinTypes.h"

class CException;

class XMainWindowServices {
 public:
  virtual ~XMainWindowServices() = default;

  // Posts WM_SWITCHMODULE (wParam 0, lParam = module id) to the main window and answers the
  // post's result; 0 and nothing posted without a main window.
  virtual BOOL PostOpenModule(LONG moduleId);
  // Posts WM_COMMAND ID_APP_EXIT to the main window; nothing without one.
  virtual void PostAppExit();
  // Shows the exception's text (or "An unknown error has occurred."); when fatal, then shows
  // that the application must exit and ends the program. Answers false when nothing could
  // show it (no main window): the caller lets the exception pass on.
  virtual bool ReportException(const CException& e, bool fatal);
  // Asks the main frame to fit a view of this size; false when there is no main frame (the
  // caller sizes the view itself).
  virtual bool ResizeParentFrame(int width, int height);
  // Throws away queued mouse, key and character input and ends a running mouse drag.
  virtual void FlushInputAndEndDrag();

  // The view's three input filters (drop queued moves; drop queued press/release pairs; drop
  // queued key and character input), saved and restored around a module. All off without a
  // main window.
  enum InputFilter { kCoalesceMoves = 0, kDropQueuedClicks = 1, kDropQueuedKeys = 2 };
  virtual bool GetInputFilter(InputFilter which);
  virtual void SetInputFilter(InputFilter which, bool on);
};

// Installs the main window's services (null: none). The installer keeps ownership.
void SetMainWindowServices(XMainWindowServices* services);

// The installed services' answers, or those of a program without a main window.
BOOL PostOpenModule(LONG moduleId);
void PostAppExit();
bool ReportException(const CException& e, bool fatal);
bool ResizeParentFrame(int width, int height);
void FlushInputAndEndDrag();
bool GetInputFilter(XMainWindowServices::InputFilter which);
void SetInputFilter(XMainWindowServices::InputFilter which, bool on);
