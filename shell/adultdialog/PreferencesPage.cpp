/*
 * Moves the page's settings between the machine store and its controls, with the members as the
 * middle stage. A data exchange enters DoDataExchange, which runs Load towards the controls or
 * Save back from them; Save ends in Apply, which makes the running program follow the saved
 * values. Volume bar messages arrive through WindowProc and are heard at once without touching the
 * store. They also set volumeMoved_, the flag by which Save decides whether the stored per cent
 * may be replaced.
 */
#include "shell/adultdialog/PreferencesPage.h"

#include "framework/services/XShellServices.h"
#include "framework/settings/XPrefs.h"
#include "platform/base/WinMath.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/settings/ShellSettings.h"
#include "shell/resources/ShellStringIds.h"
#include "sound/SoundSettings.h"
#include "sound/XSoundPool.h"

#include <algorithm>

namespace {

// The static is built on the first call, so the function can be set at any moment of startup. It
// starts empty, and the caller tests it before running it.
std::function<void()>& PrinterSetup() {
  static std::function<void()> setup;
  return setup;
}

XPrefs& Machine() { return GetMachinePrefs(); }

}  // namespace

// MulDiv rounds to the nearest whole number, so the way there and back is not exact: 30 per cent
// gives 2.1, position 2, and position 2 gives 28.57, so 29 per cent.
int PreferencesPage::VolumePosition(int percent) { return MulDiv(percent, kVolumeSteps, 100); }
int PreferencesPage::VolumePercent(int position) { return MulDiv(position, 100, kVolumeSteps); }

void PreferencesPage::SetPrinterSetup(std::function<void()> setup) { PrinterSetup() = std::move(setup); }

PreferencesPage::PreferencesPage() : CPropertyPage(adult_ids::kPreferencesTemplate) {}

PreferencesPage::~PreferencesPage() = default;

BOOL PreferencesPage::OnInitDialog() {
  // The bars need their windows before the base call, which runs the first Load: Load skips a bar
  // without a window, and its value would not be shown.
  volumeBar_.Create(adult_ids::kVolumeBar, this, 0, kVolumeSteps, 0, 1, TRUE);
  detailBar_.Create(adult_ids::kDetailBar, this, 0, kDetailSteps, 0, 1, FALSE);
  CPropertyPage::OnInitDialog();
  EnableVolumeBar(volumeChoice_ == 1);
  EnablePrinterSetup(printingChoice_ == 0);
  return TRUE;
}

void PreferencesPage::DoDataExchange(CDataExchange* dx) {
  if (dx->m_bSaveAndValidate) Save(dx);
  else Load(dx);
}

void PreferencesPage::Load(CDataExchange* dx) {
  using namespace ids;
  // A radio group's value is the index of its chosen button, so a true setting becomes 0, the
  // first button, and a false one 1.
  exitChoice_ = Machine().GetBool(kSectionGeneral, adult_ids::kAllowExitKey, 1) ? 0 : 1;
  saveChoice_ = Machine().GetBool(kSectionGeneral, adult_ids::kSaveWorkKey, 1) ? 0 : 1;
  detailLevel_ = Machine().GetInt(kSectionGeneral, kSystemSpeed, 4, 0, 4);
  volumeChoice_ = Machine().GetBool(kSectionGeneral, kUseSystemVolume, 1) ? 0 : 1;
  customPercent_ = Machine().GetInt(kSectionGeneral, kCustomVolume, 100, 0, 100);
  reverseStereo_ = Machine().GetBool(kSectionGeneral, kReverseStereo, 0) ? 1 : 0;
  printingChoice_ = Machine().GetBool(kSectionGeneral, adult_ids::kPrinterKey, 1) ? 0 : 1;
  toolTips_ = Machine().GetBool(kSectionGeneral, kEnableTooltips, 1) ? 1 : 0;
  // OnVolumeValue compares with this position, so a message that reports the position just shown
  // is not taken for a move.
  volumePosition_ = VolumePosition(customPercent_);
  volumeMoved_ = false;
  DDX_Radio(dx, adult_ids::kAllowExit, exitChoice_);
  DDX_Radio(dx, adult_ids::kAllowSave, saveChoice_);
  DDX_Radio(dx, adult_ids::kUseSystemVolume, volumeChoice_);
  DDX_Check(dx, adult_ids::kReverseStereo, reverseStereo_);
  DDX_Radio(dx, adult_ids::kPrintingEnabled, printingChoice_);
  DDX_Check(dx, adult_ids::kEnableToolTips, toolTips_);
  if (volumeBar_.m_hWnd) volumeBar_.SetPos(volumePosition_, TRUE);
  if (detailBar_.m_hWnd) detailBar_.SetPos(detailLevel_, TRUE);
}

void PreferencesPage::Save(CDataExchange* dx) {
  using namespace ids;
  DDX_Radio(dx, adult_ids::kAllowExit, exitChoice_);
  DDX_Radio(dx, adult_ids::kAllowSave, saveChoice_);
  DDX_Radio(dx, adult_ids::kUseSystemVolume, volumeChoice_);
  DDX_Check(dx, adult_ids::kReverseStereo, reverseStereo_);
  DDX_Radio(dx, adult_ids::kPrintingEnabled, printingChoice_);
  DDX_Check(dx, adult_ids::kEnableToolTips, toolTips_);
  if (detailBar_.m_hWnd) detailLevel_ = detailBar_.GetPos();
  // The flag stays set even if the bar returns to its place: a stored 50 shown at 4, moved to 5
  // and back, is saved as 57.
  if (volumeBar_.m_hWnd && volumeMoved_) {
    volumePosition_ = volumeBar_.GetPos();
    customPercent_ = VolumePercent(volumePosition_);
  }
  Machine().SetBool(kSectionGeneral, adult_ids::kAllowExitKey, exitChoice_ == 0);
  Machine().SetBool(kSectionGeneral, adult_ids::kSaveWorkKey, saveChoice_ == 0);
  Machine().SetInt(kSectionGeneral, kSystemSpeed, detailLevel_);
  Machine().SetBool(kSectionGeneral, kUseSystemVolume, volumeChoice_ == 0);
  if (volumeMoved_) Machine().SetInt(kSectionGeneral, kCustomVolume, customPercent_);
  Machine().SetBool(kSectionGeneral, kReverseStereo, reverseStereo_);
  Machine().SetBool(kSectionGeneral, adult_ids::kPrinterKey, printingChoice_ == 0);
  Machine().SetBool(kSectionGeneral, kEnableTooltips, toolTips_);
  Apply();
}

void PreferencesPage::Apply() const {
  sound::SetMasterVolume(volumeChoice_ == 0 ? GetStartupVolume() : customPercent_);
  sound::SetReverseStereo(reverseStereo_ != 0);
  ToolTipsEnabled = toolTips_;
}

void PreferencesPage::OnVolumeValue(int position) {
  // The first real move switches the volume from the stored per cent to that of the position,
  // until the next Load clears the flag.
  if (position != volumePosition_) {
    volumeMoved_ = true;
    volumePosition_ = position;
  }
  // A press on the thumb that does not move it plays the level as it is.
  sound::SetMasterVolume(volumeMoved_ ? VolumePercent(position) : customPercent_);
  sound::PlayPooledSound(adult_ids::kVolumeTestSound);
}

void PreferencesPage::OnUpOrDown() {
  // The keys move the focus, never the adult's choice of volume.
  if (CWnd* system = GetDlgItem(adult_ids::kUseSystemVolume)) GotoDlgCtrl(system);
}

void PreferencesPage::EnableVolumeBar(bool on) {
  if (volumeBar_.m_hWnd) volumeBar_.EnableWindow(on);
}

void PreferencesPage::EnablePrinterSetup(bool on) {
  if (CWnd* button = GetDlgItem(adult_ids::kPrinterSetup)) button->EnableWindow(on);
}

BOOL PreferencesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(static_cast<DWORD>(wParam)) == BN_CLICKED) {
    switch (LOWORD(static_cast<DWORD>(wParam))) {
      // The choice itself is not recorded here; Save reads the buttons later.
      case adult_ids::kUseSystemVolume: EnableVolumeBar(false); return TRUE;
      case adult_ids::kUseCustomVolume: EnableVolumeBar(true); return TRUE;
      case adult_ids::kPrintingEnabled: EnablePrinterSetup(true); return TRUE;
      case adult_ids::kPrintingDisabled: EnablePrinterSetup(false); return TRUE;
      case adult_ids::kPrinterSetup:
        // Calling an empty std::function throws, so without a setup the click does nothing.
        if (PrinterSetup()) PrinterSetup()();
        return TRUE;
      default: break;
    }
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT PreferencesPage::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TRACKBAR_VALUE:
      OnVolumeValue(static_cast<int>(wParam));
      return 0;
    case WM_TRACKBAR_UPDOWN:
      OnUpOrDown();
      return 0;
    default:
      return CPropertyPage::WindowProc(msg, wParam, lParam);
  }
}

void PreferencesPage::OnHScroll(UINT code, UINT pos, CWnd* bar) {
  auto* scroll = dynamic_cast<CScrollBar*>(bar);
  // A null bar, as for the window's own scroll bar, fails the cast too.
  if (scroll == nullptr) return;
  int minimum = 0, maximum = 0;
  scroll->GetScrollRange(&minimum, &maximum);
  const int old = scroll->GetScrollPos();
  int next = old;
  switch (code) {
    case SB_LINELEFT: next = old - 1; break;
    case SB_LINERIGHT: next = old + 1; break;
    case SB_PAGELEFT: next = old - 5; break;
    case SB_PAGERIGHT: next = old + 5; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = int(pos); break;
    default: break;
  }
  // Steps are taken from the current place and held in the bar's range: with 0 to 7, a page right
  // from 4 asks for 9 and stops at 7.
  next = std::clamp(next, minimum, maximum);
  if (next != old) scroll->SetScrollPos(next);
}
