/*
 * Carries the main program from its first checks to its exit. InitApplication decides whether this
 * copy may run and takes the single-copy lock; InitInstance then loads the preferences, on which
 * the later steps depend, and goes through memory, disk, data disc, window, sound and printer in
 * that order. A failed check shows its message through Refuse and returns FALSE. Run wraps the
 * message loop, and ReportException serves the start and the loop alike, using two flags to tell a
 * nested report and a running loop apart.
 */
#include "shell/startup/WApp.h"

#include "framework/core/XMemory.h"
#include "framework/core/XPath.h"
#include "framework/settings/XPrefs.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Trace.h"
#include "platform/dialogs/CDocTemplate.h"
#include "platform/dialogs/Help.h"
#include "platform/machine/FileSystem.h"
#include "platform/machine/Machine.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageBox.h"
#include "shell/system/CIC.h"
#include "shell/system/Drives.h"
#include "shell/system/ExceptionText.h"
#include "shell/application/FApplication.h"
#include "shell/startup/HeapPool.h"
#include "shell/settings/MachineStore.h"
#include "shell/system/MemoryStatus.h"
#include "shell/adultdialog/PreferencesPage.h"
#include "shell/resources/ShellMessages.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/system/SystemVersion.h"
#include "shell/frame/WDoc.h"
#include "shell/frame/WFrame.h"
#include "shell/frame/WView.h"
#include "sound/CSoundServices.h"
#include "sound/SoundDeviceChoice.h"
#include "sound/SoundStartup.h"

namespace {

constexpr const char* kDataDiscFile = "Plaza.elf";

WApp* g_wapp = nullptr;

void TraceStep(const char* step, const char* key, const std::string& value) {
  platform::Trace::Line("shell", {{"step", step}, {key, value}});
}

XString Text(UINT id) { return LoadXString(id); }

bool FileExists(const XString& path) {
  // A folder of the same name does not count as the file.
  const DWORD a = GetFileAttributes(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

WApp* GetWApp() { return g_wapp; }

WApp::WApp(FApplication* application)
    : CWXApp(application, LoadXString(ids::kProductTitle).c_str()), prefs_(GetMachinePrefs()) {
  g_wapp = this;
  // From here the rest of the program holds a pointer into this object, so the destructor has to
  // withdraw it.
  SetStartupPrefs(&prefs_);
  InstallSoundServices(true);
  services_.Install();
}

WApp::~WApp() {
  // The heap pool goes with the application: its ceiling no longer holds.
  GlobalAllocationCounter().SetPoolCeiling(0);
  services_.Uninstall();
  InstallSoundServices(false);
  // The global pointers are cleared only while they still refer to this object, so that a later
  // instance's registration is left alone.
  if (GetStartupPrefs() == &prefs_) SetStartupPrefs(nullptr);
  if (g_wapp == this) {
    // The callback set in InitInstance captures this object and must not outlive it.
    PreferencesPage::SetPrinterSetup(nullptr);
    g_wapp = nullptr;
  }
}

HWND WApp::GetPaletteView() const {
  const WView* view = GetMainView();
  // Until the view has a window, the base class answers.
  return view != nullptr && view->GetSafeHwnd() != nullptr ? view->GetSafeHwnd() : CWXApp::GetPaletteView();
}

void WApp::Refuse(UINT messageId) { RefuseWith(messageId, Text(messageId)); }

// The exit code is set here, but the start is not stopped: the caller must still return FALSE.
void WApp::RefuseWith(UINT messageId, XString text) {
  if (text.empty()) text = Text(ids::kUnknownStartError);
  TraceStep("refused", "message", std::to_string(messageId));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  SetExitCode(1);
}

// ---- before any window ---------------------------------------------------------------------

BOOL WApp::InitApplication() {
  try {
    if (!CWXApp::InitApplication()) {
      Refuse(ids::kUnknownStartError);
      return FALSE;
    }
    const SystemVersion& version = GetOSVersionInfo();
    // Major and minor are packed so that one comparison orders them: 3.51 gives 3 * 256 + 51 =
    // 0x0333, 4.0 gives 0x0400.
    const DWORD v = version.MajorVersion() * 256 + version.MinorVersion();
    if (version.Kind() == SystemKind::WindowsNT) {
      if (v < 0x0305) {
        Refuse(ids::kWindowsTooOld);
        return FALSE;
      }
      AfxMessageBox(Text(ids::kWindowsNTWarning), MB_OK | MB_ICONINFORMATION);
    } else if (version.MajorVersion() < 4 && v < 0x0301) {
      Refuse(ids::kWindowsTooOld);
      return FALSE;
    }
    if (GetDisplayBitsPerPixel() < 8) {
      Refuse(ids::kNeeds256Colours);
      return FALSE;
    }
    // One copy a machine folder: a second start asks the first to come to the front.
    singleCopy_ = std::make_unique<platform::InstanceLock>(LoadXString(ids::kProductTitle));
    if (singleCopy_->Failed()) {
      // Without its lock nothing would keep a second copy off this machine's files.
      XString text = Text(ids::kLockUnusable);
      if (const auto at = text.find("%1"); at != XString::npos) text.replace(at, 2, singleCopy_->Error());
      RefuseWith(ids::kLockUnusable, text);
      return FALSE;
    }
    // A lock that neither failed nor is held belongs to another copy. This start then ends without
    // a message and without setting an exit code.
    if (!singleCopy_->Held()) {
      const bool asked = singleCopy_->AskOwnerToFront();
      TraceStep("second-copy", "asked", asked ? "yes" : "no");
      return FALSE;
    }
    RemoveLeftTemporaryFiles();
    return TRUE;
  } catch (const CException& e) {
    ReportException(e, false);
    SetExitCode(1);
    return FALSE;
  }
}

void WApp::RemoveLeftTemporaryFiles() {
  // The qualifier is needed: the bare name would find this member function instead of the
  // platform's.
  for (const auto& file : platform::RemoveLeftTemporaryFiles(platform::CurrentMachine().Root())) {
    TraceStep("left-temporary-file-removed", "file", file.string());
  }
}

bool WApp::BringRunningCopyToFront() {
  HWND frame = FindWindow(nullptr, LoadXString(ids::kProductTitle).c_str());
  HWND view = frame != nullptr ? GetWindow(frame, GW_CHILD) : nullptr;
  char name[21] = {};
  // The title alone could belong to another program's window, so the child's class is compared
  // before anything is raised.
  if (view == nullptr || GetClassName(view, name, sizeof name) == 0 || std::string(name) != WView::kClassName) {
    return false;
  }
  BringWindowToTop(view);
  ShowWindow(view, SW_SHOW);
  SetForegroundWindow(view);
  return true;
}

BOOL WApp::OnIdle(LONG count) {
  if (platform::TakeFrontRequest()) {
    TraceStep("front-request", "view", BringRunningCopyToFront() ? "front" : "none");
  }
  return CWXApp::OnIdle(count);
}

// ---- the start -----------------------------------------------------------------------------

void WApp::EnterProgramFolder() const {
  const XFolderPath folder(prefs_.InstallPath());
  // The folder has to exist before it can become the current one.
  if (!FolderExists(folder)) MakeFolderTree(folder);
  SetCurrentDirectory(folder.c_str());
}

bool WApp::CheckFreeMemory() const {
  if (prefs_.IgnoreMemoryRequirements()) return true;
  if (IsWindows3()) return shell::CheckFreeMemory(kMinFreeMemory) != 0;
  // Outside Windows 3 the page file counts along with physical memory, so a machine with little
  // free RAM can still reach the 7 MB.
  return shell::GetMemoryStatus(kAvailablePhysicalPlusPageFile) >= kMinFreeMemory;
}

bool WApp::CheckFreeDisk() const {
  char program[MAX_PATH] = {};
  // The drive measured is the one the program file lies on, not the current one. When the path or
  // the free space cannot be learned, the check passes, so that only a known shortage (under
  // 0x80000 bytes, 512 KB) stops the start.
  if (GetModuleFileName(nullptr, program, sizeof program) == 0 || program[0] == 0) return true;
  DWORD free = 0;
  if (!GetDriveFreeSpace(program[0], &free, nullptr)) return true;
  return free >= kMinFreeDisk;
}

bool WApp::MakeDocumentTemplate() {
  // The factories only run when a document is opened, so the template has to be added before
  // OnFileNew. That call's outcome is judged by whether a main window with a handle exists.
  AddDocTemplate(std::make_unique<CSingleDocTemplate>(
      kTemplateId, [] { return std::make_unique<WDoc>(); }, [this] { return std::make_unique<WFrame>(prefs_); },
      [] { return std::make_unique<WView>(); }));
  OnFileNew();
  return m_pMainWnd != nullptr && m_pMainWnd->GetSafeHwnd() != nullptr;
}

BOOL WApp::InitInstance() {
  UINT refusal = 0;
  try {
    Enable3dControls();
    // The maker's key and the store come before Load, which reads through them.
    SetRegistryKey(ids::kMakerName);
    OpenMachineStore();
    prefs_.SetDefaults();
    prefs_.Load();
    prefs_.Store().FlushOnce();
    // The help path depends on the loaded settings, so it is passed on only after Load.
    platform::SetHelpFilePath(GetHelpFilePath());
    EnterProgramFolder();
    if ((refusal = SetUpHeapPool(prefs_, prefs_.Store())) != 0) {
      Refuse(refusal);
      return FALSE;
    }
    GetOSVersionInfo();
    prefs_.Store().FlushOnce();
    if (!CheckFreeMemory()) {
      Refuse(ids::kMemoryLow);
      return FALSE;
    }
    if (!CheckFreeDisk()) {
      Refuse(ids::kDiskSpaceLow);
      return FALSE;
    }
    if (!FindDataDisc()) {
      // A drive change made during the search lives only in memory, so the paths are written
      // before the start is given up.
      prefs_.SaveResourcePaths();
      Refuse(ids::kCDNotFound);
      return FALSE;
    }
    TraceStep("data-disc", "path", prefs_.DataPath());
    // When no window comes up, or the base class declines below, control falls through to the
    // unknown-error refusal.
    if (MakeDocumentTemplate()) {
      platform::Input::SetMainWindow(m_pMainWnd->GetSafeHwnd());
      m_pMainWnd->UpdateWindow();
      platform::Trace::Line("shell", {{"step", "frame"}});
      // The result is not used: a program without sound still starts.
      InitSound();
      InitPrinter(0);
      // The adult dialog's "Printer Setup..." asks the user, as the start-up choice does not.
      PreferencesPage::SetPrinterSetup([this] { InitPrinter(1); });
      if (CWXApp::InitInstance()) return TRUE;
    }
    Refuse(ids::kUnknownStartError);
    return FALSE;
  } catch (const CException& e) {
    prefs_.SaveResourcePaths();
    ReportException(e, false);
    SetExitCode(1);
    return FALSE;
  }
}

int WApp::FindDataDisc() {
  prefs_.Store().FlushOnce();
  XString path = prefs_.DataPath() + kDataDiscFile;
  if (FileExists(path)) return 1;
  std::string letters;
  GetDrivesOfType(letters, DRIVE_REMOVABLE, false);
  if (letters.empty()) return 0;
  // The search below overwrites the first character, which is right only for a path that begins
  // with a drive. A data path of "\Data\" first becomes "C:\Data\" when C is the first letter, and
  // after that any letter can be put in.
  if (prefs_.DataPath().size() < 2 || prefs_.DataPath()[1] != ':') {
    prefs_.SetResourceDrive(letters[0]);
    prefs_.Store().FlushOnce();
    path = prefs_.DataPath() + kDataDiscFile;
  }
  for (;;) {
    for (char letter : letters) {
      // Only the local copy changes while drives are tried; the preferences take the letter once
      // the file is found.
      path[0] = letter;
      if (FileExists(path)) {
        prefs_.SetResourceDrive(letter);
        return 1;
      }
    }
    const XString prompt = Text(ids::kInsertCD);
    // Without a prompt text the search ends, as the user could not be asked. Retry goes through
    // the same letters again, since the list was taken once before the loop.
    if (prompt.empty() || AfxMessageBox(prompt, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) return 0;
  }
}

int WApp::InitSound() {
  SoundStartupResult sound = StartProgramSound();
  // The device moves to its global owner first, as the lines below and the rest of the program
  // reach it through GetSoundDevice.
  SoundDevice() = std::move(sound.device);
  platform::Trace::Line("shell", {{"step", "sound"},
                                  {"device", GetSoundDevice() != nullptr ? GetSoundDevice()->ClassName() : "none"},
                                  {"message", std::to_string(sound.messageId)}});
  if (sound.messageId != 0) AfxMessageBox(Text(static_cast<UINT>(sound.messageId)), MB_OK | MB_ICONINFORMATION);
  if (GetSoundDevice() != nullptr && platform::WindowSystem::IsAppActive()) {
    SetSoundActive(GetSoundDevice(), TRUE, FALSE);  // the program is active from the start
  }
  // A device may be in use and the answer still be 0: any message counts as less than full
  // success.
  return sound.messageId == 0 ? 1 : 0;
}

// ---- the run and the reports ---------------------------------------------------------------

int WApp::Run() {
  running_ = true;
  try {
    RunMessageLoop();
  } catch (const CException& e) {
    ReportException(e, false);
    SetExitCode(0);
  }
  running_ = false;
  ClipCursor(nullptr);
  return ExitInstance();
}

int WApp::ReportException(const CException& e, bool fatal) {
  // The base class goes first; a nonzero answer means that it has dealt with the exception.
  if (CWXApp::ReportException(e, fatal) != 0) return 1;
  if (reporting_) {
    // An exception while an exception is reported: a fatal one ends the program now.
    if (!fatal) return 1;
    ClipCursor(nullptr);
    AfxAbort();
  }
  // Raised before the message boxes, during which further exceptions may be reported. Every path
  // that returns from here must lower it again, or the next exception would be taken for a nested
  // one.
  reporting_ = true;
  try {
    XString text = GetExceptionText(e);
    if (text.empty()) text = Text(ids::kUnknownError);
    platform::Trace::Line("shell", {{"step", "exception"}, {"text", text}, {"fatal", fatal ? "yes" : "no"}});
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    if (fatal) {
      AfxMessageBox(Text(ids::kMustExit), MB_OK | MB_ICONERROR);
      CWnd* main = m_pMainWnd;
      if (main != nullptr && main->GetSafeHwnd() != nullptr) {
        // The handle is copied before the window is destroyed, because the check afterwards can no
        // longer rely on the window object.
        HWND window = main->GetSafeHwnd();
        main->DestroyWindow();
        if (!IsWindow(window)) {
          reporting_ = false;
          return 1;  // the program winds down through its normal shutdown
        }
      } else if (running_ && main == nullptr) {
        // The main window went already (the framework quit for want of a module), and with it
        // came the loop's end: the normal shutdown follows.
        reporting_ = false;
        return 1;
      }
      // AfxAbort skips the clean-up at the end of Run, so the cursor is released here, or it could
      // stay confined.
      ClipCursor(nullptr);
      AfxAbort();
    }
  } catch (const CException&) {
    // A failure while reporting is swallowed for an ordinary exception, but a fatal one must still
    // end the program.
    if (fatal) {
      ClipCursor(nullptr);
      AfxAbort();
    }
  }
  reporting_ = false;
  return 1;
}
