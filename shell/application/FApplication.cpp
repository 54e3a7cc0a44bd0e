/*
 * Brings the program up around the framework's own start and puts back at the end what it changed.
 * The constructor registers the object and its services before Init, because the framework's Init
 * calls back into InitPaths and InitUsers, which set the application folder and the art folder.
 * After that, Init applies the settings and requests the first module. The destructor withdraws
 * the registrations and restores the volume saved at construction.
 */
#include "shell/application/FApplication.h"

#include "framework/settings/XPrefs.h"
#include "framework/services/XShellServices.h"
#include "framework/services/XMachineServices.h"
#include "framework/services/XUserServices.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/resources/XResourceManager.h"
#include "platform/base/Trace.h"
#include "shell/users/Activities.h"
#include "shell/application/FArtFolderFetcher.h"
#include "shell/system/MemoryStatus.h"
#include "shell/users/SUserList.h"
#include "shell/settings/ShellSettings.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/users/UserFolders.h"
#include "shell/settings/WPrefs.h"
#include "sound/MovieFolder.h"
#include "sound/SoundSettings.h"
#include "widgets/kit/FGrowDialog.h"

namespace {

constexpr int kProgramPointerId = 5000;
constexpr DWORD kLowMemoryTotal = 0xC00000;  // 12 MB

FApplication* g_application = nullptr;

XPrefs& Machine() { return GetMachinePrefs(); }

}  // namespace

FApplication* GetFApplication() { return g_application; }

XFolderPath GetArtFolder() {
  if (g_application != nullptr && !g_application->GetArtFolder().IsEmpty()) return g_application->GetArtFolder();
  return GetUsersRootFolder();
}

FApplication::FApplication() {
  g_application = this;
  SetMachineServices(&machineServices_);
  SetUserServices(&userServices_);
  SetStartupVolume(sound::GetMasterVolume());
}

FApplication::~FApplication() {
  sound::SetMasterVolume(GetStartupVolume());
  platform::Trace::Line("shell", {{"step", "volume-restored"}, {"percent", std::to_string(GetStartupVolume())}});
  SetMachineServices(nullptr);
  SetUserServices(nullptr);
  if (g_application == this) g_application = nullptr;
}

// The first source that exists wins: the preferences handed in, the program's start-up ones, then
// a set loaded here once and kept for later calls. Defaults go in before Load, so a value that
// Load leaves alone is still defined.
const WPrefs& FApplication::Prefs() {
  if (prefs_ != nullptr) return *prefs_;
  if (const WPrefs* program = GetStartupPrefs()) return *program;
  if (!ownPrefs_) {
    ownPrefs_ = std::make_unique<WPrefs>();
    ownPrefs_->SetDefaults();
    ownPrefs_->Load();
  }
  return *ownPrefs_;
}

void FApplication::Init() {
  XApplication::Init();
  // This needs the application folder that InitPaths set during the framework's Init, as the movie
  // folder is built under it.
  ApplySoundSettings();
  ToolTipsEnabled = Machine().GetBool(ids::kSectionGeneral, ids::kEnableTooltips, 1);
  // An open level-ladder dialog is cancelled when the adult locks the child's rungways.
  SetRungwayDialogCloser(CloseGrowDialogIfLocked);
  UseProgramPointer();
  SetLowMemoryFlag();
  Machine().FlushOnce();
  RequestModule(Prefs().SkipIntroMovie() ? kPlazaModuleId : kIntroMovieModuleId);
}

void FApplication::ApplySoundSettings() {
  if (!Machine().GetBool(ids::kSectionGeneral, ids::kUseSystemVolume, 1)) {
    const int percent = Machine().GetInt(ids::kSectionGeneral, ids::kCustomVolume, 100, 0, 100);
    sound::SetMasterVolume(percent);
    platform::Trace::Line("shell", {{"step", "volume"}, {"percent", std::to_string(percent)}});
  }
  sound::SetMovieFolder(XFolderPath(GetAppFolder(), LoadXString(ids::kMovieFolder)));
  sound::SetReverseStereo(Machine().GetBool(ids::kSectionGeneral, ids::kReverseStereo, 0) != 0);
}

// The program's own pointer replaces the system arrow as the default pointer.
void FApplication::UseProgramPointer() {
  // The comparison has to come before the default changes, or a pointer still showing the old
  // default would no longer match and would stay on screen.
  if (GetCurrentCursorId() == GetDefaultCursorId()) SetCursorById(kProgramPointerId);
  SetDefaultCursorId(kProgramPointerId);
}

void FApplication::SetLowMemoryFlag() {
  // Less than 12 MB counts as low, so 8 MB sets the flag and exactly 12 MB does not; the setting
  // can force it on a larger machine.
  shell::SetLowMemoryMode(shell::GetMemoryStatus(kTotalPhysical) < kLowMemoryTotal ||
                          Machine().GetBool(ids::kSectionSpecial, ids::kFakeLowMemory, 0));
}

void FApplication::ReleaseResources() {
  XApplication::ReleaseResources();
  DeleteUsers();
}

std::unique_ptr<XModule> FApplication::CreateModule(XWindow* window, ModuleId id) { return modules_.Create(window, id); }

void FApplication::InitPaths() {
  Machine().FlushOnce();
  SetAppFolder(XFolderPath(Prefs().DataPath()));
}

void FApplication::InitUsers() {
  // The users store must be started before its folder is asked for, and the fetcher is built on
  // that folder.
  StartUsers(0);
  artFolder_ = GetUserList()->GetProgramFolder();
  RegisterFetcher(new FArtFolderFetcher(artFolder_));
}
