/*
 * Runs the framework inside the class library's message loop. PreTranslateMessage and OnIdle share
 * idle_: an idle pass with the main window active sets it, and a message that counts as activity
 * clears it, so the framework's start and end hooks alternate. Module switches and the exit are
 * posted to the main window and acted on in a later turn of the loop. ExitInstance tests what is
 * in place before taking it down.
 */
#include "shell/application/CWXApp.h"

#include "framework/core/XPurgeable.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/graphics/XWinG.h"
#include "platform/base/Clock.h"
#include "platform/base/Trace.h"
#include "platform/windows/Cursor.h"
#include "shell/application/FApplication.h"
#include "sound/CSoundChannel.h"
#include "sound/SoundDeviceChoice.h"

namespace {

constexpr const char* kWinGCaption = "Orvane is optimizing your display";

void TraceStep(const char* step) { platform::Trace::Line("shell", {{"step", step}}); }

}  // namespace

CWXApp* GetWXApp() { return dynamic_cast<CWXApp*>(GetBaseApp()); }

CWXApp::CWXApp(FApplication* application, const char* appName) : CBaseApp(appName), application_(application) {}

CWXApp::~CWXApp() = default;

bool CWXApp::IsMainWindowActive() const {
  return m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr &&
         platform::WindowSystem::Active() == m_pMainWnd->GetSafeHwnd();
}

BOOL CWXApp::InitInstance() {
  try {
    InstallPurgeHandler(kPurgeReserve);
    if (m_pMainWnd != nullptr) m_pMainWnd->SetTimer(kFrameTimer, 0);
    if (!CBaseApp::InitInstance()) return FALSE;
    InitWinG(kWinGCaption);
    wingLoaded_ = true;
    if (soundDevice_) SetCurrentSoundDevice(soundDevice_.get());
    SetCursorById(IDC_ARROW);
    if (application_ != nullptr) application_->Startup();
    TraceStep("framework-started");
    return TRUE;
  } catch (const CException&) {
    return FALSE;
  }
}

void CWXApp::EndIdlePeriod() {
  // Cleared before the hook runs, so IsIdle already answers false inside OnIdleEnd.
  idle_ = false;
  if (XApplication* app = GetApplication()) app->OnIdleEnd();
}

BOOL CWXApp::PreTranslateMessage(MSG* msg) {
  DrainPostedCallbacks();
  if (idle_ && msg != nullptr) {
    switch (msg->message) {
      // Mouse moves and timer messages leave the period running; frame timer 0 would otherwise cut
      // it short at every tick.
      case WM_NCMOUSEMOVE:
      case WM_TIMER:
      case WM_MOUSEMOVE:
        break;
      case WM_QUIT:
        if (m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr) m_pMainWnd->KillTimer(kFrameTimer);
        EndIdlePeriod();
        break;
      default:
        EndIdlePeriod();
        break;
    }
  }
  return CBaseApp::PreTranslateMessage(msg);
}

BOOL CWXApp::OnIdle(LONG count) {
  DrainPostedCallbacks();
  // This stands ahead of the active-window test, so the sound device is still serviced while
  // another window is active.
  if (soundDevice_ && timeGetTime() - soundDevice_->GetLastServiceTime() > kIdleSoundServiceMs) soundDevice_->Service();
  XApplication* app = GetApplication();
  if (app != nullptr && IsMainWindowActive()) {
    if (!idle_) {
      idle_ = true;
      app->OnIdleStart();
    }
    app->OnIdle();
    const DWORD now = timeGetTime();
    // The unsigned subtraction holds when the clock wraps: from 0xFFFFFFF0 to 0x20 it gives 48,
    // which is over 40, so the timers tick.
    if (now - lastIdleTick_ > kIdleTickMs) {
      app->TickTimers();
      lastIdleTick_ = now;
    }
  }
  return CBaseApp::OnIdle(count);
}

int CWXApp::ExitInstance() {
  // The framework shuts down first, while the sound device, the purge handler and WinG are still
  // in place.
  if (application_ != nullptr && GetApplication() == application_) {
    application_->Shutdown();
    TraceStep("framework-shut-down");
  }
  if (soundDevice_) {
    // The current device is a bare pointer, so it is cleared before the object behind it is
    // closed; if another device is current, that one is left alone.
    if (GetCurrentSoundDevice() == soundDevice_.get()) SetCurrentSoundDevice(nullptr);
    CloseSoundDevice(soundDevice_);
    TraceStep("sound-closed");
  }
  if (IsPurgeHandlerInstalled()) {
    RemovePurgeHandler();
    TraceStep("purge-handler-removed");
  }
  if (wingLoaded_) {
    ShutdownWinG();
    wingLoaded_ = false;
    TraceStep("wing-unloaded");
  }
  const int code = CBaseApp::ExitInstance();
  platform::Trace::Line("shell", {{"step", "exit"}, {"code", std::to_string(code)}});
  return code;
}

int CWXApp::PostOpenModule(ModuleId id) {
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return 0;
  return m_pMainWnd->PostMessage(XApplication::kSwitchModuleMessage, 0, static_cast<LPARAM>(id));
}

int CWXApp::PostAppExit() {
  if (m_pMainWnd == nullptr || m_pMainWnd->GetSafeHwnd() == nullptr) return 0;
  return m_pMainWnd->PostMessage(WM_COMMAND, ID_APP_EXIT, 0);
}

void CWXApp::OpenModule(XWindow* window, ModuleId id) {
  if (application_ != nullptr) application_->OpenModule(window, 0, static_cast<LPARAM>(id));
}

XWindow* CWXApp::GetFrameworkWindow(platform::Window* view) {
  // The view counts only on the first call; later calls get the same window whatever they pass.
  if (!window_) window_ = std::make_unique<XWindow>(view);
  return window_.get();
}
