/*
 * Forwards the framework's requests to the application object or the main view. Both are looked up
 * on each call, and when the one needed is absent the request is dropped or answered with false or
 * null. Install registers this one object for both service interfaces, and the destructor
 * withdraws it.
 */
#include "shell/frame/WShellServices.h"

#include "shell/application/CWXApp.h"
#include "shell/frame/InputFlush.h"
#include "shell/frame/WView.h"

WShellServices::~WShellServices() { Uninstall(); }

void WShellServices::Install() {
  // The framework is given this object's address, so it must stay alive until Uninstall.
  SetMainWindowServices(this);
  SetAppPaletteServices(this);
  installed_ = true;
}

void WShellServices::Uninstall() {
  // An object that was not installed must not clear the registration of another one.
  if (!installed_) return;
  SetMainWindowServices(nullptr);
  SetAppPaletteServices(nullptr);
  installed_ = false;
}

BOOL WShellServices::PostOpenModule(LONG moduleId) {
  CBaseApp* app = GetBaseApp();
  return app != nullptr && app->PostOpenModule(static_cast<ModuleId>(moduleId)) != 0 ? TRUE : FALSE;
}

void WShellServices::PostAppExit() {
  if (CWXApp* app = GetWXApp()) app->PostAppExit();
}

bool WShellServices::ReportException(const CException& e, bool fatal) {
  CBaseApp* app = GetBaseApp();
  return app != nullptr && app->ReportException(e, fatal) != 0;
}

bool WShellServices::ResizeParentFrame(int width, int height) {
  WView* view = GetMainView();
  // A view whose window does not exist has no parent frame to fit. True means that the request was
  // passed on, not that a size changed.
  if (view == nullptr || view->GetSafeHwnd() == nullptr) return false;
  view->ResizeParentFrame(width, height);
  return true;
}

void WShellServices::FlushInputAndEndDrag() { FlushInputAndEndDragNow(); }

bool WShellServices::GetInputFilter(InputFilter which) {
  const WView* view = GetMainView();
  // False can therefore mean that the filter is off or that there is no view.
  if (view == nullptr) return false;
  switch (which) {
    case kCoalesceMoves: return view->dropQueuedMouseMoves;
    case kDropQueuedClicks: return view->dropQueuedClicks;
    case kDropQueuedKeys: return view->dropQueuedKeys;
  }
  return false;
}

void WShellServices::SetInputFilter(InputFilter which, bool on) {
  WView* view = GetMainView();
  // Without a view the setting is lost; it is not kept for a view made later, whose filters start
  // off.
  if (view == nullptr) return;
  switch (which) {
    case kCoalesceMoves: view->dropQueuedMouseMoves = on; break;
    case kDropQueuedClicks: view->dropQueuedClicks = on; break;
    case kDropQueuedKeys: view->dropQueuedKeys = on; break;
  }
}

CPalId* WShellServices::GetAppPalette() {
  CBaseApp* app = GetBaseApp();
  // Callers must be ready for null when there is no application.
  return app != nullptr ? app->GetAppPalette() : nullptr;
}

void WShellServices::SelectPalette(HDC dc) {
  if (CBaseApp* app = GetBaseApp()) app->SelectPalette(dc);
}

void WShellServices::SetPaletteColors(const RGBQUAD* colors, int count, bool realize) {
  if (CBaseApp* app = GetBaseApp()) app->SetPaletteColors(colors, count, realize);
}
