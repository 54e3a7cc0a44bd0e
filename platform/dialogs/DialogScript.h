// Headless driving of dialogs: the input script's commands for the dialogs on the screen (see
// docs/headless.md), run on the UI thread whenever the program is about to wait and a dialog is
// up. A command names a control by its id or by its text (without '&', a trailing ':' or "...",
// any case); an edit, list or combo box is also named by the label just before it.
//   press OK / press 12321        a button, as a click
//   fill "First Name" "Ada"       selects the edit's text and types the new text
//   choose 1000 "Guest"           selects a list or combo item (its text or #index)
//   unchoose 1069 "#2"            deselects an item of a multiple-selection list
//   check 8100 / uncheck 8100     ticks or clears a check box, checks a radio button
//   page Users / page #3          chooses a property sheet's page
//   focus 1005                    moves the focus to a control
// A command that fits nothing is a trace line: scripterror command=... line=... reason=...
#pragma once
#include "platform/backend/ScriptedAnswers.h"
#include "platform/windows/Window.h"

#include <string>

namespace platform {

// Registers the driver (once); dialogs call it when they are made.
void EnsureDialogScript();
// Runs the next command on the front-most dialog; false when there is none to run now.
bool RunNextDialogCommand();
// Runs one command on a dialog; answers the reason it could not, or "" when it ran.
std::string RunDialogCommand(Window* dialog, const ScriptCommand& command);

// The private message a dialog answers to choose a page (lParam: const std::string*, the
// caption or "#n"); 1 when it did.
constexpr UINT kScriptPageMessage = WM_APP + 0x3F00;

}  // namespace platform
