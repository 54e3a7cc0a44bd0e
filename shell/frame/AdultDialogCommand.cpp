/*
 * Runs the adult dialog as a modal command between suspending and resuming the current activity,
 * with a screen fade around it. The runner is replaceable, while the count and the open flag are
 * shared state that the rest of the program can query. On 8-bit displays the view is also blacked
 * out while the dialog runs.
 */
#include "shell/frame/AdultDialogCommand.h"

#include "framework/display/XApplication.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/CPalAnim.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Trace.h"
#include "shell/adultdialog/AdultDialog.h"
#include "shell/system/CIC.h"
#include "shell/settings/ShellSettings.h"
#include "shell/frame/WView.h"
#include "widgets/kit/FBaseModule.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr int kAdultFadeMs = 250;

// Made on first use and never empty, because the setter turns an empty runner into the default;
// the command can call it unchecked.
AdultDialogRunner& Runner() {
  static AdultDialogRunner runner = &RunAdultDialog;
  return runner;
}

int g_adultDialogCount = 0;
bool g_adultDialogOpen = false;

// Null when there is no module or it is of another kind; suspending and resuming are then skipped.
FBaseModule* CurrentActivity() { return dynamic_cast<FBaseModule*>(GetCurrentModule()); }

bool IsPaletteDisplay() {
  try {
    return GetDisplayBitsPerPixel() == 8;
  } catch (const CException&) {
    // A display whose depth cannot be read is treated as having no palette.
    return false;
  }
}

// The count is taken back however the command ends.
struct CountGuard {
  CountGuard() { ++g_adultDialogCount; }
  ~CountGuard() { --g_adultDialogCount; }
  CountGuard(const CountGuard&) = delete;
  CountGuard& operator=(const CountGuard&) = delete;
};

}  // namespace

void SetAdultDialogRunner(AdultDialogRunner runner) {
  Runner() = runner ? std::move(runner) : AdultDialogRunner(&RunAdultDialog);
}
int GetAdultDialogCount() { return g_adultDialogCount; }
bool IsAdultDialogOpen() { return g_adultDialogOpen; }

void PrepareForAdultDialog() {
  PurgeIfMemoryLow();
  if (FBaseModule* module = CurrentActivity()) module->SuspendForAdultDialog();
}

void RecoverFromAdultDialog() {
  RefreshCachedSettings();
  if (FBaseModule* module = CurrentActivity()) module->ResumeAfterAdultDialog();
}

void RunAdultDialogCommand(CWnd* frame, WView* view) {
  XModule* module = GetCurrentModule();
  // Without a top pane there is no window to fade or blacken, and both steps are left out.
  XWindow* paneWindow = module != nullptr && module->GetTopPane() != nullptr ? module->GetWindow() : nullptr;
  PrepareForAdultDialog();
  // Declared before the fade and so destroyed after it: the count drops once the fade object is
  // gone.
  CountGuard counted;
  std::unique_ptr<XScreenFade> fade;
  if (paneWindow != nullptr) fade = std::make_unique<XScreenFade>(paneWindow->GetView(), kAdultFadeMs);
  const bool paletteDisplay = IsPaletteDisplay();
  if (paletteDisplay && view != nullptr) view->blackout = true;
  g_adultDialogOpen = true;
  INT_PTR result = 0;
  try {
    result = Runner()(frame);
  } catch (...) {
    // No guard object resets these two, so they are cleared by hand before the exception goes on.
    g_adultDialogOpen = false;
    if (view != nullptr) view->blackout = false;
    throw;
  }
  g_adultDialogOpen = false;
  platform::Trace::Line("shell", {{"step", "adult-dialog"}, {"result", std::to_string(result)}});
  // A dialog that could not run changes nothing more.
  if (view != nullptr) view->blackout = false;
  // The window is blackened before the activity resumes.
  if (paletteDisplay && paneWindow != nullptr) BlackenWindow(paneWindow->GetView());
  RecoverFromAdultDialog();
  if (result == kAdultDialogQuit) {
    // The fade object is still alive, so its target is changed to 256 black entries; it then does
    // not bring the old colours back.
    if (paletteDisplay && fade && fade->GetFader() != nullptr) {
      const std::array<RGBQUAD, 256> black{};
      fade->GetFader()->SetTargetColors(black.data(), static_cast<int>(black.size()));
      if (view != nullptr) view->fadeOnClose = false;
    }
    if (XApplication* app = GetApplication()) app->QueryQuit();
  }
}
