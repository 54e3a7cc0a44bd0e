/*
 * Applies the start-up preferences to the frame and adds the main program's own steps around the
 * inherited handling. Activation reaches the module after the base has dealt with it, while
 * closing runs its steps before the base closes the window.
 */
#include "shell/frame/WFrame.h"

#include "framework/display/XApplication.h"
#include "platform/dialogs/CWinApp.h"
#include "shell/frame/AdultDialogCommand.h"
#include "shell/settings/WPrefs.h"
#include "shell/frame/WView.h"
#include "widgets/kit/FBaseModule.h"
#include "widgets/kit/SKindaDialog.h"

WFrame::WFrame(const WPrefs& prefs) {
  // Resizing is barred only in full screen without full access.
  allowResizing_ = prefs.FullAccess() || !prefs.FullScreen();
  // Forced, since an unforced call does nothing when resizing is barred or the state is unchanged.
  // OnCreate repeats it once the window exists.
  SetCoverDesktop(prefs.FullScreen(), true);
  autoSize_ = prefs.DisplayResolutionSwitcher();
  SetAutoSize(autoSize_);
}

WFrame::~WFrame() = default;

int WFrame::GetDisplayMode(int index, SIZE& size, int&) const {
  if (index != 1) return 0;
  size = SIZE{kWidth, kHeight};
  return 1;
}

int WFrame::OnCreate(platform::CREATESTRUCT* cs) {
  const int result = CWXMainFrame::OnCreate(cs);
  if (result == -1) return -1;
  SetCoverDesktop(CoversDesktop(), true);
  if (CWinApp* app = AfxGetApp()) SetWindowText(app->m_pszAppName);
  return result;
}

BOOL WFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(static_cast<DWORD>(wParam)) == kAdultDialogCommand) {
    RunAdultDialogCommand(this, GetMainView());
    return TRUE;
  }
  return CWXMainFrame::OnCommand(wParam, lParam);
}

void WFrame::OnActivateApp(bool active) {
  CWXMainFrame::OnActivateApp(active);
  // While the adult dialog is open the module hears nothing, though the inherited handling above
  // has run.
  if (IsAdultDialogOpen() || GetApplication() == nullptr) return;
  if (auto* module = dynamic_cast<FBaseModule*>(GetCurrentModule())) {
    if (active) module->OnAppActivate();
    else module->OnAppDeactivate();
  }
}

void WFrame::CloseProgramDrawnDialogs() { CloseAllDialogs(1, 0); }

// The module is asked before the screen fades: a module that refuses to close (it asks the
// child something first) keeps a screen that shows it.
void WFrame::OnClose() {
  CloseProgramDrawnDialogs();
  XApplication* app = GetApplication();
  if (app != nullptr && app->CanCloseModule() == 0) return;
  if (WView* view = GetMainView()) view->FadeOut();
  // Skips CWXMainFrame::OnClose on purpose of order: that one would ask CanCloseModule again,
  // after the fade.
  CBaseSDIMainFrame::OnClose();
}
