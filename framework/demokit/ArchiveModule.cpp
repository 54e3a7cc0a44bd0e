/*
 * Ties one archive's fetcher and one pane to a module: OpenResources registers the fetcher, the
 * destructor takes it back, and GetLayerPane makes the pane on the first call and hands out the
 * same one until OnClose.
 */
#include "framework/demokit/ArchiveModule.h"

#include "framework/display/XLayerPane.h"
#include "framework/display/XTopPane.h"
#include "framework/resources/XColors.h"
#include "framework/resources/XElfFetcher.h"
#include "framework/resources/XResourceManager.h"

#include <utility>

namespace demokit {

ArchiveModule::ArchiveModule(XWindow* window, ModuleId id, std::string name, const char* archive, LONG palette)
    : XModule(window, id), name_(std::move(name)), archive_(archive), palette_(palette) {}

ArchiveModule::~ArchiveModule() {
  // Still null when OpenResources was not called.
  if (fetcher_ != nullptr) UnregisterFetcher(fetcher_);
}

void ArchiveModule::OpenResources() {
  fetcher_ = NewElfFetcher(archive_);
  RegisterFetcher(fetcher_);
}

std::unique_ptr<XColors> ArchiveModule::CreatePalette() { return std::make_unique<XColors>(palette_); }

XLayerPane* ArchiveModule::GetLayerPane(XTopPane* top) {
  if (pane_ == nullptr) pane_ = new XLayerPane(top, XRect(0, 0, 640, 480));
  return pane_;
}

// Only forgotten, not deleted, so the next GetLayerPane makes a new one.
void ArchiveModule::OnClose() { pane_ = nullptr; }

}  // namespace demokit
