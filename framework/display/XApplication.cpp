#include "framework/display/XApplication.h"

#include "framework/core/XSmallObjectPool.h"
#include "framework/services/XMainWindowServices.h"
#include "framework/services/XSoundServices.h"
#include "framework/display/XTimerMgr.h"
#include "framework/resources/XElfColorsInitter.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/MessageBox.h"
#include "platform/base/Trace.h"

#include <algorithm>

namespace {
XApplication* g_application = nullptr;
std::unique_ptr<XModule> g_currentModule;  // the open module, owned

void TraceSwitch(ModuleId id, const char* result) {
  platform::Trace::Line("module", {{"id", std::to_string(id)}, {"result", result}});
}
}  // namespace

XApplication* GetApplication() { return g_application; }
XModule* GetCurrentModule() { return g_currentModule.get(); }

XApplication::XApplication() : XCmdTarget(nullptr) {}

XApplication::~XApplication() {
  if (g_application == this) g_application = nullptr;
  XSmallObjectPool::Shutdown();
}

void XApplication::Startup() {
  g_application = this;
  exitCode_ = 0;
  SetResourceAlert([this](const XString& text) { Alert(text); });
  try {
    SetCommandTarget(this);
    Init();
  } catch (...) {
    Shutdown();
    throw;
  }
}

void XApplication::Shutdown() {
  try {
    if (g_currentModule != nullptr) {
      g_currentModule->Close();
      g_currentModule.reset();
    }
  } catch (const CException&) {
  }
  try {
    ReleaseResources();
    if (IsInCommandChain()) SetCommandTarget(GetNextTarget());
  } catch (const CException&) {
  }
  pending_.clear();
  SetResourceAlert({});
  if (g_application == this) g_application = nullptr;
}

int XApplication::RequestModule(ModuleId id) { return PostModuleRequest(id); }

int XApplication::PostModuleRequest(ModuleId id) {
  if (g_currentModule != nullptr && g_currentModule->CanClose() == 0) return 0;
  // Noted before posting, so that a message handled at once is already known.
  pending_.push_back(id);
  if (PostOpenModule(id) == 0) {
    pending_.pop_back();
    return 0;
  }
  return 1;
}

bool XApplication::OpenModule(XWindow* window, WPARAM wParam, LPARAM lParam) {
  if (wParam != 0) return false;
  const auto it = std::find(pending_.begin(), pending_.end(), static_cast<ModuleId>(lParam));
  if (it == pending_.end() || static_cast<LPARAM>(*it) != lParam) return false;
  pending_.erase(it);
  std::unique_ptr<XModule> module = CreateModule(window, static_cast<ModuleId>(lParam));
  if (module == nullptr) {  // the current module stays open
    TraceSwitch(static_cast<ModuleId>(lParam), "unknown");
    EndIfNoModule(static_cast<ModuleId>(lParam), true);
    return false;
  }
  SwitchModule(std::move(module));
  return true;
}

// The switch keeps exactly one module open. A module that refuses to open is deleted and the
// current one stays. Otherwise the old module is closed, the new one becomes current and
// opens, and only then is the old one deleted. When the old module's Close or the new one's
// Open throws, the new module is deleted, the old one is current and opened again (a second
// failure there is swallowed), and the first exception passes on.
void XApplication::SwitchModule(std::unique_ptr<XModule> next) {
  if (next == nullptr) return;
  const ModuleId id = next->GetModuleId();
  if (next->CanOpen() == 0) {
    next.reset();
    TraceSwitch(id, "refused");
    EndIfNoModule(id, true);
    return;
  }
  std::unique_ptr<XModule> old;  // closed, kept until the new module has opened
  try {
    if (g_currentModule != nullptr) {
      g_currentModule->Close();
      old = std::move(g_currentModule);
    }
    g_currentModule = std::move(next);
    g_currentModule->Open();
  } catch (...) {
    if (next != nullptr) {
      next.reset();  // the old module's close failed: it is still the current one
    } else {
      g_currentModule.reset();
      g_currentModule = std::move(old);
    }
    if (g_currentModule != nullptr) {
      try {
        g_currentModule->Open();
      } catch (...) {
      }
    }
    TraceSwitch(id, "failed");
    EndIfNoModule(id, false);  // the exception is the report
    throw;
  }
  old.reset();
  TraceSwitch(id, "open");
}

void XApplication::EndIfNoModule(ModuleId id, bool reportIt) {
  if (g_currentModule != nullptr || !pending_.empty()) return;
  platform::Trace::Line("application", {{"end", "no-module"}, {"id", std::to_string(id)}});
  if (reportIt) ReportException(CResourceException("No screen of the program could be opened."), false);
  exitCode_ = kNoModuleExitCode;
  Quit();
}

void XApplication::TickTimers() { TickAllTimers(); }
void XApplication::OnIdleStart() {}
void XApplication::OnIdle() {}
void XApplication::OnIdleEnd() {}

int XApplication::QueryQuit() {
  const int r = CanCloseModule();
  if (r != 0) Quit();
  return r;
}

void XApplication::Quit() { PostAppExit(); }

int XApplication::CanCloseModule() {
  return g_currentModule != nullptr ? g_currentModule->CanClose() : 1;
}

int XApplication::Alert(const XString& text) { return AfxMessageBox(text, MB_OK, 0); }

void XApplication::Init() {
  InitSound();
  InitPaths();
  OpenResourceFile();
  RegisterResourceTypes();
}

void XApplication::ReleaseResources() {
  FreeSoundPool();
  UnregisterAllFetchers();  // the oldest first
}

void XApplication::InitSound() {
  SetSoundChannelCount(8);
  SetSoundPoolSize(4);
}

void XApplication::InitPaths() {}
void XApplication::OpenResourceFile() {}
void XApplication::RegisterResourceTypes() {
  RegisterStandardImageTypes();  // 'PCX ', then 'IMG '; once per run
  if (!ColorsCreators().HasType(kPalResType)) RegisterColorsType(kPalResType, CreatePalColorsInitter);
}

int XApplication::OnCommand(LONG id, LPARAM) {
  if (id != kAppExitCommand) return 0;
  QueryQuit();
  return 1;
}

int XApplication::CanBecomeTarget() { return 1; }
