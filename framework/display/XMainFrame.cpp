/*
 * Routes the main window's messages between the application, the current module and the framework
 * window. Module switches and the exit command are posted, so they run from WindowProc after the
 * requesting code has returned. Exit goes through WM_CLOSE to OnClose, where the module may
 * refuse; once the window is destroyed, WM_DESTROY posts the quit message that ends the message
 * loop.
 */
#include "framework/display/XMainFrame.h"

#include "framework/display/XWindow.h"
#include "platform/windows/MessageQueue.h"

XMainFrame::XMainFrame() = default;

XMainFrame::~XMainFrame() {
  // Done here rather than left to the base class, because in this destructor WindowProc still
  // dispatches to this class and window_ still exists.
  if (IsCreated()) Destroy();
}

bool XMainFrame::CreateFrame(const RECT& rect, const std::string& title) {
  if (!Create(nullptr, rect, WS_OVERLAPPED | WS_VISIBLE, title)) return false;
  platform::WindowSystem::SetActive(this);
  SetTimer(this, kFrameTimer, 0, nullptr);
  return true;
}

BOOL XMainFrame::PostOpenModule(ModuleId id) {
  if (!IsCreated()) return FALSE;
  return PostMessage(this, XApplication::kSwitchModuleMessage, 0, static_cast<LPARAM>(id));
}

void XMainFrame::PostAppExit() {
  if (IsCreated()) PostMessage(this, WM_COMMAND, XApplication::kAppExitCommand, 0);
}

bool XMainFrame::IsActiveFrame() const { return platform::WindowSystem::Active() == this; }

XWindow* XMainFrame::GetFrameworkWindow() {
  if (!window_) window_ = std::make_unique<XWindow>(this);
  return window_.get();
}

LRESULT XMainFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case XApplication::kSwitchModuleMessage: {
      // Only the message this thread has just taken from its own queue counts.
      const MSG& taken = platform::MessageQueue::Current().LastMessage();
      if (taken.hwnd == this && taken.message == msg && taken.wParam == wParam &&
          taken.lParam == lParam) {
        OnSwitchModule(wParam, lParam);
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kFrameTimer) {
        XApplication* app = GetApplication();
        if (app != nullptr && IsActiveFrame()) app->TickTimers();
        // The frame timer's message ends here even when the frame is inactive and nothing ticked.
        return 0;
      }
      break;
    case WM_COMMAND:
      // The low word of wParam holds the command id; the high word is a notification code and is
      // ignored.
      if (LOWORD(static_cast<DWORD>(wParam)) == XApplication::kAppExitCommand) {
        OnAppExit();
        return 0;
      }
      break;
    case WM_CLOSE:
      OnClose();
      // Must not reach DefWindowProc, whose default for WM_CLOSE destroys the window even if the
      // module refused.
      return 0;
    case WM_DESTROY:
      KillTimer(this, kFrameTimer);
      PostQuitMessage(GetApplication() != nullptr ? GetApplication()->GetExitCode() : 0);
      break;
    case WM_PAINT:
      if (window_ && window_->HandleViewMessage(msg, wParam, lParam)) return 0;
      break;
    default:
      break;
  }
  // The default handling runs first and its result is the answer; what the framework window
  // returns is not used here.
  const LRESULT result = DefWindowProc(msg, wParam, lParam);
  if (window_) window_->HandleViewMessage(msg, wParam, lParam);
  return result;
}

void XMainFrame::OnSwitchModule(WPARAM wParam, LPARAM lParam) {
  if (XApplication* app = GetApplication()) app->OpenModule(GetFrameworkWindow(), wParam, lParam);
}

void XMainFrame::OnAppExit() { Send(WM_CLOSE); }

void XMainFrame::OnClose() {
  XApplication* app = GetApplication();
  // Without an application there is nobody to ask, and the window closes.
  if (app != nullptr && app->CanCloseModule() == 0) return;
  Destroy();
}
