// A demo's module on an archive of the CD image: the archive registered with the resource
// manager while the module lives, its colours one colour table of the archive, and one layer
// pane over the whole 640 by 480 screen.
#pragma once
#include "framework/display/XModule.h"

#include <string>

class XResourceFetcher;

namespace demokit {

class ArchiveModule : public XModule {
 public:
  ArchiveModule(XWindow* window, ModuleId id, std::string name, const char* archive, LONG palette);
  ~ArchiveModule() override;

  std::string GetName() override { return name_; }
  void OpenResources() override;
  std::unique_ptr<XColors> CreatePalette() override;
  XSize GetLayoutSize(const XSize&) override { return XSize(640, 480); }
  XLayerPane* GetLayerPane(XTopPane* top) override;
  // The pane goes with the top pane: a module that overrides this calls it.
  void OnClose() override;

 private:
  std::string name_;
  const char* archive_;
  LONG palette_;
  XResourceFetcher* fetcher_ = nullptr;
  XLayerPane* pane_ = nullptr;  // owned by the top pane
};

}  // namespace demokit
