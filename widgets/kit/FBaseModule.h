// What every screen of the product shares: its own resource archive (named after the module)
// and the shared "Win.elf", the 640 by 480 screen, the process-wide settings saved when the
// module opens and restored when it closes (the half-speed looping of sounds and the view's
// three input filters), input thrown away once the module has faded in, and the four hooks the
// shell calls around its adult options dialog and when the program is activated or
// deactivated. The shell knows OpenResources as "OpenResourceFiles" and OnAfterOpen as
// "OnOpenDone".
#pragma once
#include "widgets/kit/CTextModule.h"

class XResourceFetcher;

class FBaseModule : public CTextModule {
 public:
  // The archive shared by every module, in the application folder.
  static constexpr const char* kWinArchive = "Win.elf";

  FBaseModule(XWindow* window, ModuleId id);
  // Unregisters the module's archive and "Win.elf": they stay registered from the first open
  // until the module is deleted, which is after the next module has opened.
  ~FBaseModule() override;

  // The shell's hooks. Nothing; the panes repaint whole; the panes repaint whole; nothing.
  virtual void SuspendForAdultDialog();
  virtual void ResumeAfterAdultDialog();
  virtual void OnAppActivate();
  virtual void OnAppDeactivate();

  // Registers GetName() + ".elf" from the application folder (a missing or unreadable archive
  // throws and fails the open), then "Win.elf" when it can be read (any failure there is
  // ignored): "Win.elf" is searched first, then the module's archive, then older ones.
  void OpenResources() override;
  // 640 by 480, whatever the window's size.
  XSize GetLayoutSize(const XSize& current) override;
  // The text module's OnOpen; image colour remapping off; the half-speed loops and the view's
  // input filters saved.
  void OnOpen() override;
  // The text module's OnClose; the saved settings back (only when they were saved).
  void OnClose() override;
  // The module's OnAfterOpen; the current pointer set again; queued input thrown away and a
  // drag in progress ended.
  void OnAfterOpen() override;
  // First in the module's close: the program-drawn dialogs open on the main pane close at once
  // (their close commands still reach the module), before the panes and layers go.
  void BeforeClose() override;

  XResourceFetcher* GetModuleArchive() const { return moduleArchive_; }
  XResourceFetcher* GetWinArchive() const { return winArchive_; }

 private:
  // Holds a reference of its own on the fetcher, so that the pointer stays good whatever the
  // resource manager does with its list.
  static void Register(XResourceFetcher* fetcher);
  static void Unregister(XResourceFetcher*& fetcher);

  int savedHalfSpeedLoops_ = 0;
  XResourceFetcher* moduleArchive_ = nullptr;
  XResourceFetcher* winArchive_ = nullptr;
  int savedMoveFilter_ = 0;
  int savedClickFilter_ = 0;
  int savedKeyFilter_ = 0;
  bool settingsSaved_ = false;
};
