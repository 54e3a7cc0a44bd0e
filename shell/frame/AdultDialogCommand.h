// The adult dialog's keyboard command (5025: Ctrl+Alt+A, Ctrl+Shift+A): the current module is
// readied, the screen fades, the dialog runs modally, and the module resumes; the dialog's Quit
// (result 101) ends the program with the screen left black. The dialog is the adult dialog
// (AdultDialog.h); tests may run another in its place with SetAdultDialogRunner.
#pragma once
#include "platform/dialogs/CDialog.h"

#include <functional>

class WView;

constexpr UINT kAdultDialogCommand = 5025;
// The dialog's result that quits the program.
constexpr INT_PTR kAdultDialogQuit = 101;

// Runs the adult dialog over the frame and answers its result (0: it could not run). An empty
// runner puts the adult dialog back.
using AdultDialogRunner = std::function<INT_PTR(CWnd* frame)>;
void SetAdultDialogRunner(AdultDialogRunner runner);

// The command on the frame with the program's view.
void RunAdultDialogCommand(CWnd* frame, WView* view);

// How many adult dialogs are being run (the command is counted from the fade to its end), and
// whether one is open now.
int GetAdultDialogCount();
bool IsAdultDialogOpen();

// Before the dialog: memory purged when low, the activity module suspended. After it: the
// cached settings read again, the activity module resumed.
void PrepareForAdultDialog();
void RecoverFromAdultDialog();
