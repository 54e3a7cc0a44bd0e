// Message boxes drawn by the layer: caption, text, an icon, one of the standard button sets;
// modal over the program's windows. Under the headless backend the script's answers (and,
// when it has none left, the default button) answer them. Every box is one trace line:
//   messagebox caption=... text=... icon=... buttons=... answer=... by=script|user|default
#pragma once
#include "platform/windows/Messages.h"

#include <string>

// Button sets.
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
// Icons.
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
// Modality (all three are modal over every window of the program here).
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFMASK = 0x0F00;

// Results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace platform {

// The caption of AfxMessageBox boxes (the application's name).
void SetMessageBoxTitle(const std::string& title);
const std::string& MessageBoxTitle();

// The names used in scripts and the trace.
const char* MessageBoxIconName(UINT type);     // "none", "stop", "question", "exclamation", "information"
const char* MessageBoxButtonsName(UINT type);  // "ok", "okcancel", ...
const char* MessageBoxResultName(int result);  // "ok", "cancel", "yes", ...
// The result a script answer names for a box of `type` ("yes", "IDYES", "default"...); 0 when
// the box has no such button.
int MessageBoxResultFor(const std::string& answer, UINT type);

}  // namespace platform

// Shows the box and waits for its answer: IDOK ... IDNO. The owner (or, when null, the
// active window) and every other window of the program take no input meanwhile.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type);
inline int MessageBoxA(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  return MessageBox(owner, text, caption, type);
}
// The class library's form: the application's name as the caption, the active window as
// the owner. The help id is not used.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);
