/*
 * Connects the frame's window messages to the framework application and the sound device.
 * Activation, the frame timer, the module switch message and closing each do their own part here
 * and otherwise go on to CBaseSDIMainFrame. The handlers look up the application, the module and
 * the view each time they run and do without whatever is absent. A module switch binds the
 * framework window to the view before the module opens.
 */
#include "shell/frame/CWXMainFrame.h"

#include "framework/display/XApplication.h"
#include "framework/display/XTracker.h"
#include "framework/display/XWindow.h"
#include "framework/settings/XPrefs.h"
#include "platform/base/Clock.h"
#include "platform/windows/MessageQueue.h"
#include "shell/application/CWXApp.h"
#include "shell/frame/CWXView.h"
#include "shell/resources/ShellStringIds.h"
#include "sound/SoundDeviceChoice.h"

#include <climits>

CWXMainFrame::CWXMainFrame() = default;
CWXMainFrame::~CWXMainFrame() = default;

BOOL CWXMainFrame::PreCreateWindow(platform::CREATESTRUCT& cs) {
  // Assigned, not combined: the style bits the caller passed are discarded here, and the base then
  // works from this value.
  cs.style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;
  return CBaseSDIMainFrame::PreCreateWindow(cs);
}

int CWXMainFrame::OnCreate(platform::CREATESTRUCT* cs) {
  soundIdleInterval_ = static_cast<DWORD>(GetMachinePrefs().GetInt(ids::kSectionSpecial, ids::kSoundIdleInterval,
                                                                    kDefaultSoundIdleIntervalMs, INT_MIN, INT_MAX));
  return CBaseSDIMainFrame::OnCreate(cs);
}

int CWXMainFrame::GetQuitCode() const {
  const XApplication* app = GetApplication();
  return app != nullptr ? app->GetExitCode() : 0;
}

void CWXMainFrame::OnActivateApp(bool active) {
  CBaseSDIMainFrame::OnActivateApp(active);
  CWXApp* app = GetWXApp();
  if (app != nullptr && app->GetSoundDevice() != nullptr) SetSoundActive(app->GetSoundDevice(), active, FALSE);
  // A drag under way ends with a button release at the cursor: its release will not come.
  XModule* module = GetCurrentModule();
  // The steps below need a module that already has a top pane; without one there is no drag to
  // end.
  if (GetApplication() == nullptr || module == nullptr || module->GetTopPane() == nullptr) return;
  if (XWindow* window = module->GetWindow()) {
    // Either sign of a drag is enough: a current tracker, or the mouse captured by the view.
    if (GetCurrentTracker() != nullptr || ::GetCapture() == window->GetView()) window->OnCaptureLost();
  }
}

void CWXMainFrame::OnTimer(UINT_PTR id) {
  if (id != CWXApp::kFrameTimer) {
    CBaseSDIMainFrame::OnTimer(id);
    return;
  }
  CWXApp* app = GetWXApp();
  if (app == nullptr) return;
  if (CSoundDevice* sound = app->GetSoundDevice()) {
    // The subtraction is unsigned, so it survives the wrap of the millisecond counter: from
    // 0xFFFFFFF0 to 0x10 gives 32. The test is strict: with an interval of 165, a gap of 165 ms
    // waits and 166 ms is serviced. This runs whether or not the main window is active, unlike the
    // framework's timers below.
    if (timeGetTime() - sound->GetLastServiceTime() > soundIdleInterval_) sound->Service();
  }
  if (XApplication* framework = GetApplication(); framework != nullptr && app->IsMainWindowActive()) {
    framework->TickTimers();
  }
}

void CWXMainFrame::OnSwitchModule(LPARAM moduleId) {
  CWXApp* app = GetWXApp();
  CView* view = GetActiveView();
  if (app == nullptr || view == nullptr) return;
  XWindow* window = app->GetFrameworkWindow(view->GetSafeHwnd());
  // Done before OpenModule so that painting and input caused by the opening already find the
  // window.
  if (auto* wxView = dynamic_cast<CWXView*>(view)) wxView->SetFrameworkWindow(window);
  app->OpenModule(window, static_cast<ModuleId>(moduleId));
}

LRESULT CWXMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == XApplication::kSwitchModuleMessage) {
    // Only the message this thread has just taken from its own queue counts: a switch is never
    // sent from inside another handler.
    const MSG& taken = platform::MessageQueue::Current().LastMessage();
    if (taken.hwnd == m_hWnd && taken.message == msg && taken.wParam == wParam && taken.lParam == lParam && wParam == 0) {
      OnSwitchModule(lParam);
    }
    // Answered with 0 even when the check above fails, so the base never sees this message.
    return 0;
  }
  return CBaseSDIMainFrame::WindowProc(msg, wParam, lParam);
}

void CWXMainFrame::OnClose() {
  XApplication* app = GetApplication();
  // Returning without the base call is what keeps the frame open.
  if (app != nullptr && app->CanCloseModule() == 0) return;
  CBaseSDIMainFrame::OnClose();
}
