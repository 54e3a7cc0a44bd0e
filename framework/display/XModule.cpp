#include "framework/display/XModule.h"

#include "framework/display/XApplication.h"
#include "platform/Exceptions.h"

namespace {
bool g_firstModule = true;
}  // namespace

bool XModule::IsFirstModuleOfRun() { return g_firstModule; }
void XModule::ResetFirstModuleOfRun() { g_firstModule = true; }

XModule::XModule(XWindow* window, ModuleId id)
    : XCmdTarget(GetApplication()), moduleId_(id), window_(window) {}

XModule::~XModule() = default;

void XModule::Open() {
  try {
    if (!resourcesOpen_) {
      OpenResources();
      resourcesOpen_ = true;
    }
    SetCommandTarget(this);
    OnOpen();
    opened_ = 1;
    g_firstModule = false;
  } catch (...) {
    Close();
    throw;
  }
}

void XModule::Close() {
  try {
    if (IsInCommandChain()) SetCommandTarget(GetApplication());
    OnClose();
  } catch (const CException&) {
    // A module that cannot close cleanly still counts as closed.
  }
  opened_ = 0;
}

int XModule::CanOpen() { return 1; }
int XModule::CanClose() { return 1; }
void XModule::OnOpen() {}
void XModule::OnClose() {}
void XModule::OpenResources() {}
int XModule::CanBecomeTarget() { return 1; }
