/*
 * Brackets a module's life with shared resources and settings. Opening registers the archives and
 * records process-wide settings; closing puts the settings back, while the archives stay until the
 * destructor. Each archive pointer carries a reference taken in Register and given up in
 * Unregister, which also nulls it. The open and close steps run CTextModule's own step first.
 */
#include "widgets/kit/FBaseModule.h"

#include "framework/core/XPath.h"
#include "framework/display/XApplication.h"
#include "framework/display/XLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/resources/XElfFetcher.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/services/XMainWindowServices.h"
#include "framework/services/XSoundServices.h"
#include "widgets/kit/SKindaDialog.h"
#include "widgets/kit/SKindaPane.h"

#include <exception>

namespace {

XFolderPath ApplicationFolder() {
  XApplication* app = GetApplication();
  return app != nullptr ? app->GetAppFolder() : XFolderPath();
}

}  // namespace

FBaseModule::FBaseModule(XWindow* window, ModuleId id) : CTextModule(window, id) {}

FBaseModule::~FBaseModule() {
  // Null when an archive was never opened; Unregister then does nothing.
  Unregister(moduleArchive_);
  Unregister(winArchive_);
}

void FBaseModule::Register(XResourceFetcher* fetcher) {
  fetcher->AddReference();
  RegisterFetcher(fetcher);
}

void FBaseModule::Unregister(XResourceFetcher*& fetcher) {
  if (fetcher == nullptr) return;
  UnregisterFetcher(fetcher);
  fetcher->ReleaseReference();
  fetcher = nullptr;
}

void FBaseModule::OpenResources() {
  const XFolderPath folder = ApplicationFolder();
  // Outside the try block, so a failure here reaches the caller.
  moduleArchive_ = NewElfFetcher(XFilePath(folder, GetName() + ".elf"));
  Register(moduleArchive_);
  try {
    const XFilePath win(folder, kWinArchive);
    if (IsFileReadable(win)) {
      // If this throws, winArchive_ is still null and the handler has nothing to undo; once it is
      // set, the handler gives it up again.
      winArchive_ = NewElfFetcher(win);
      Register(winArchive_);
    }
  } catch (...) {
    // The module runs without the shared archive.
    if (winArchive_ != nullptr) Unregister(winArchive_);
  }
}

XSize FBaseModule::GetLayoutSize(const XSize&) { return XSize(640, 480); }

void FBaseModule::OnOpen() {
  CTextModule::OnOpen();
  SetImageColorRemap(false);
  savedHalfSpeedLoops_ = GetHalfSpeedLoops() ? 1 : 0;
  savedMoveFilter_ = GetInputFilter(XMainWindowServices::kCoalesceMoves) ? 1 : 0;
  savedClickFilter_ = GetInputFilter(XMainWindowServices::kDropQueuedClicks) ? 1 : 0;
  savedKeyFilter_ = GetInputFilter(XMainWindowServices::kDropQueuedKeys) ? 1 : 0;
  // Set last: without it OnClose would write the initial zeros over settings that were never read.
  settingsSaved_ = true;
}

void FBaseModule::OnClose() {
  CTextModule::OnClose();
  if (!settingsSaved_) return;
  SetHalfSpeedLoops(savedHalfSpeedLoops_ != 0);
  SetInputFilter(XMainWindowServices::kCoalesceMoves, savedMoveFilter_ != 0);
  SetInputFilter(XMainWindowServices::kDropQueuedClicks, savedClickFilter_ != 0);
  SetInputFilter(XMainWindowServices::kDropQueuedKeys, savedKeyFilter_ != 0);
  settingsSaved_ = false;
}

void FBaseModule::OnAfterOpen() {
  CTextModule::OnAfterOpen();
  SetCursorById(GetCurrentCursorId());
  FlushInputAndEndDrag();
}

void FBaseModule::BeforeClose() {
  CTextModule::BeforeClose();
  // The cast gives null when the main pane is not an SKindaPane.
  CloseDialogsOf(dynamic_cast<SKindaPane*>(GetPane()));
}

void FBaseModule::SuspendForAdultDialog() {}

void FBaseModule::ResumeAfterAdultDialog() {
  XLayer* animations = GetAnimationLayer();
  if (animations == nullptr) return;
  if (XLayerPane* pane = animations->GetPane()) {
    pane->InvalidateLayers();
    pane->UpdateNow();
  }
}

// Goes through the virtual hook, so a module that overrides ResumeAfterAdultDialog gets its
// version on activation too.
void FBaseModule::OnAppActivate() { ResumeAfterAdultDialog(); }

void FBaseModule::OnAppDeactivate() {}
