// The Preferences page of the adult dialog (template 131): whether the child may exit the
// program and save work to disk, the detail level (0..4, General "System Speed"), the sound
// volume (the system's, or a custom one on a bar of eight steps, 0..7), reverse stereo,
// printing and its printer, and tool tips; all in the machine store, section "General".
//
// The custom volume is kept in per cent and shown as position MulDiv(percent, 7, 100); moving
// the bar sets the master volume at once to MulDiv(position, 100, 7) per cent and plays sound
// 500010 so that the adult hears it. A bar that was not moved keeps the stored per cent as it
// is: saving writes nothing for it, and the volume applied is the stored one (a stored 50 is
// not turned into 57 by being shown as position 4).
#pragma once
#include "platform/dialogs/CPropertySheet.h"
#include "shell/adultdialog/CTrackbar.h"

#include <functional>

class PreferencesPage : public CPropertyPage {
 public:
  // The volume bar's steps and the detail bar's.
  static constexpr int kVolumeSteps = 7, kDetailSteps = 4;
  // The shown position of a custom volume, and the volume of a position.
  static int VolumePosition(int percent);
  static int VolumePercent(int position);

  PreferencesPage();
  ~PreferencesPage() override;

  BOOL OnInitDialog() override;

  CTrackbar& VolumeBar() { return volumeBar_; }
  CTrackbar& DetailBar() { return detailBar_; }
  // Whether the volume bar was moved since the page last loaded its data.
  bool VolumeMoved() const { return volumeMoved_; }

  // What "Printer Setup..." runs (the application's printer choice with the question to the
  // user, WApp::InitPrinter); tests may put their own.
  static void SetPrinterSetup(std::function<void()> setup);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT pos, CWnd* bar) override;

 private:
  void Load(CDataExchange* dx);
  void Save(CDataExchange* dx);
  // The master volume, the stereo and the tool tips as the page's values say.
  void Apply() const;
  void OnVolumeValue(int position);
  void OnUpOrDown();
  void EnableVolumeBar(bool on);
  void EnablePrinterSetup(bool on);

  int exitChoice_ = 0;     // 0 allow exit, 1 don't
  int saveChoice_ = 0;     // 0 allow saving to disk, 1 don't
  int volumeChoice_ = 0;   // 0 the system's volume, 1 the custom one
  int reverseStereo_ = 0;
  int toolTips_ = 1;
  int printingChoice_ = 0;  // 0 enabled, 1 disabled
  int detailLevel_ = 4;
  int customPercent_ = 100;  // as stored
  int volumePosition_ = 7;   // as last shown or moved to
  bool volumeMoved_ = false;
  CTrackbar volumeBar_;
  CTrackbar detailBar_;
};
