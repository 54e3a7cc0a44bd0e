/*
 * Drives the Preferences page on a plain property sheet and checks what it shows, what it applies
 * at once and what it writes on OK. Each test stores its starting values, calls Run with steps
 * that work the controls, then reads the machine settings and the sound state back. Sound goes to
 * a silent device with a pooled channel, so plays can be counted in the trace. Volume, printer
 * hook and sound pool are global, and the fixture's destructor puts them back.
 */
#include "platform/base/WinMath.h"
#include "platform/dialogs/CPropertySheet.h"
#include "platform/windows/VirtualKeys.h"
#include "shell/adultdialog/AdultDialogIds.h"
#include "shell/adultdialog/PreferencesPage.h"
#include "shell/adultdialog/tests/AdultDialogFixture.h"
#include "sound/CNoSound.h"
#include "sound/CSoundChannel.h"
#include "sound/SoundSettings.h"
#include "sound/XSoundPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace adult_ids;
using shell_tests::AdultDialogFixture;

// The page alone on a sheet, driven from timed steps while the sheet runs.
class PreferencesPageTest : public AdultDialogFixture {
 protected:
  // The silent device with a pooled channel, so that the test sound's plays are traced.
  PreferencesPageTest() {
    // The device has to be current before channels are set up on it, and the pool then takes one
    // of its two channels.
    SetCurrentSoundDevice(&silence_);
    SetSoundChannelCountOnDevice(2);
    EXPECT_EQ(sound::SetSoundPoolSize(1), 1);
  }
  ~PreferencesPageTest() override {
    // This body runs before the member `silence_` is destroyed, so the device still exists while
    // the pool and the channels are let go.
    sound::FreeSoundPool();
    ResetSoundChannelsForTests();
    // A test may install a hook that refers to its own local variables, so the hook must not
    // outlast the test.
    PreferencesPage::SetPrinterSetup(nullptr);
    SetStartupVolume(100);
  }

  // Runs the sheet with `steps` done one after another while it is up, then OK (which saves
  // the page).
  void Run(std::vector<std::function<void(PreferencesPage&)>> steps) {
    PreferencesPage page;
    CPropertySheet sheet("Test");
    sheet.AddPage(&page);
    std::uint64_t at = Backend().Virtual().NowMs() + 20;
    for (auto& step : steps) {
      Backend().ScheduleAt(at, [&page, step] { step(page); });
      at += 20;
    }
    // `at` is now one interval past the last step: with two steps at 20 and 40 ms, OK is pressed
    // at 60.
    Backend().ScheduleAt(at, [&] { Script("press", {"OK"}); });
    ASSERT_EQ(sheet.DoModal(), IDOK);
  }
  static bool Checked(PreferencesPage& page, int id) { return page.IsDlgButtonChecked(id) == BST_CHECKED; }
  static bool Enabled(PreferencesPage& page, int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  static void Click(PreferencesPage& page, int id) { page.GetDlgItem(id)->SendMessage(BM_CLICK); }
  // Drags the volume bar's thumb to a position.
  static void DragVolumeTo(PreferencesPage& page, int position) {
    CTrackbar& bar = page.VolumeBar();
    // Takes hold of the thumb 4 pixels right of and 8 below its top left corner.
    const int x = bar.GetTrackLeft() + bar.GetThumbX() + 4, y = bar.GetThumbTop() + 8;
    // The pointer moves by the difference in positions: from 4 to 6 at 10 pixels a step would be
    // 20 pixels. If the bar is already at the position, `to` equals `x` and the drag is a press
    // without movement.
    const int to = x + (position - bar.GetPos()) * bar.GetPixelsPerStep();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to, y));
  }
  void StoreGeneral(UINT key, LONG value) { StoreInt(ids::kSectionGeneral, key, value); }

 private:
  CNoSound silence_;
};

TEST_F(PreferencesPageTest, TheVolumeIsShownOnEightStepsAndMovingTheBarSetsItAtOnce) {
  EXPECT_EQ(PreferencesPage::VolumePosition(50), 4);  // 3.5 rounds up
  // 4 * 100 / 7 is 57.1, so a stored 50 shown at position 4 does not come back as 50. That is why
  // a bar nobody has moved must not be written.
  EXPECT_EQ(PreferencesPage::VolumePercent(4), 57);
  for (int p = 0; p <= 7; ++p) EXPECT_EQ(PreferencesPage::VolumePercent(p), MulDiv(p, 100, 7));
  // With the system volume in use the bar would be disabled.
  StoreGeneral(ids::kUseSystemVolume, 0);
  StoreGeneral(ids::kCustomVolume, 50);
  sound::SetMasterVolume(50);
  std::vector<LONG> heard;
  Run({[&](PreferencesPage& page) {
         EXPECT_EQ(page.VolumeBar().GetPos(), 4);
         EXPECT_TRUE(Enabled(page, kVolumeBar));
         EXPECT_TRUE(Checked(page, kUseCustomVolume));
         DragVolumeTo(page, 6);
         EXPECT_EQ(page.VolumeBar().GetPos(), 6);
         // Read inside the step, before OK is pressed, to show that moving the bar already changes
         // the volume.
         heard.push_back(sound::GetMasterVolume());
       },
       [&](PreferencesPage& page) {
         page.VolumeBar().SendMessage(WM_KEYDOWN, VK_LEFT, 0);
         heard.push_back(sound::GetMasterVolume());
       }});
  EXPECT_EQ(heard, (std::vector<LONG>{86, 71}));  // MulDiv(6, 100, 7) and MulDiv(5, 100, 7)
  EXPECT_EQ(General("Custom Volume"), "71");
  EXPECT_EQ(sound::GetMasterVolume(), 71);
  // Each move played the test sound once on a pooled channel.
  int plays = 0;
  // The space after the number keeps longer ids that begin with the same digits from matching;
  // each matching line adds 1.
  for (const std::string& l : Lines("sound")) plays += l.find("id=500010 ") != std::string::npos;
  EXPECT_EQ(plays, 2);
}

TEST_F(PreferencesPageTest, AnUntouchedBarKeepsTheStoredVolume) {
  StoreGeneral(ids::kUseSystemVolume, 0);
  StoreGeneral(ids::kCustomVolume, 50);
  sound::SetMasterVolume(50);
  Run({[&](PreferencesPage& page) { EXPECT_EQ(page.VolumeBar().GetPos(), 4); }});
  EXPECT_EQ(General("Custom Volume"), "50");  // not 57
  EXPECT_EQ(sound::GetMasterVolume(), 50);
  // A press on the thumb that does not move it plays the level as it is.
  Run({[&](PreferencesPage& page) { DragVolumeTo(page, 4); }});
  EXPECT_EQ(General("Custom Volume"), "50");
  EXPECT_EQ(sound::GetMasterVolume(), 50);
  // Choosing the custom volume without moving the bar applies the stored one.
  StoreGeneral(ids::kUseSystemVolume, 1);
  // The volume starts at 100, so the 50 expected at the end can come only from the stored setting:
  // the bar's position 4 would give 57.
  sound::SetMasterVolume(100);
  Run({[&](PreferencesPage& page) {
    EXPECT_FALSE(Enabled(page, kVolumeBar));
    Click(page, kUseCustomVolume);
    EXPECT_TRUE(Enabled(page, kVolumeBar));
  }});
  EXPECT_EQ(General("Use System Volume"), "0");
  EXPECT_EQ(General("Custom Volume"), "50");
  EXPECT_EQ(sound::GetMasterVolume(), 50);
}

TEST_F(PreferencesPageTest, UpOrDownInATrackBarMovesOnlyTheFocus) {
  StoreGeneral(ids::kUseSystemVolume, 0);
  // None of the eight positions stands for 30 (the nearest is 2, which gives 29), so a 30 at the
  // end shows that the bar's position was not saved.
  StoreGeneral(ids::kCustomVolume, 30);
  sound::SetMasterVolume(30);
  Run({[&](PreferencesPage& page) {
    for (CTrackbar* bar : {&page.VolumeBar(), &page.DetailBar()}) {
      // Set again for each bar, because the key press for the one before moved the focus away.
      bar->SetFocus();
      bar->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
      EXPECT_EQ(CWnd::GetFocus(), page.GetDlgItem(kUseSystemVolume));
      EXPECT_TRUE(Checked(page, kUseCustomVolume));  // the choice stays the adult's
      EXPECT_FALSE(Checked(page, kUseSystemVolume));
      EXPECT_TRUE(Enabled(page, kVolumeBar));
    }
  }});
  EXPECT_EQ(General("Use System Volume"), "0");
  EXPECT_EQ(General("Custom Volume"), "30");
  EXPECT_EQ(sound::GetMasterVolume(), 30);
}

TEST_F(PreferencesPageTest, SavingWritesEverySettingAndAppliesThem) {
  // The startup volume and the present one differ, so the 64 checked after saving shows which of
  // the two was applied.
  SetStartupVolume(64);
  sound::SetMasterVolume(20);
  int printerSetups = 0;
  PreferencesPage::SetPrinterSetup([&] { ++printerSetups; });
  Run({[&](PreferencesPage& page) {
         // A fresh machine: every default.
         EXPECT_TRUE(Checked(page, kAllowExit));
         EXPECT_TRUE(Checked(page, kAllowSave));
         EXPECT_TRUE(Checked(page, kUseSystemVolume));
         EXPECT_FALSE(Enabled(page, kVolumeBar));
         EXPECT_EQ(page.VolumeBar().GetPos(), 7);  // 100 per cent
         EXPECT_EQ(page.DetailBar().GetPos(), 4);
         EXPECT_FALSE(Checked(page, kReverseStereo));
         EXPECT_TRUE(Checked(page, kPrintingEnabled));
         EXPECT_TRUE(Enabled(page, kPrinterSetup));
         EXPECT_TRUE(Checked(page, kEnableToolTips));
         // Clicked while printing is still enabled; choosing kPrintingDisabled further down
         // disables this button.
         Click(page, kPrinterSetup);
         Click(page, kDontAllowExit);
         Click(page, kNoSave);
         Click(page, kReverseStereo);
         Click(page, kPrintingDisabled);
         EXPECT_FALSE(Enabled(page, kPrinterSetup));
         Click(page, kEnableToolTips);
         CTrackbar& detail = page.DetailBar();
         // Two steps left take the detail bar from its default 4 to the 2 that is saved as "System
         // Speed".
         detail.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
         detail.SendMessage(WM_KEYDOWN, VK_LEFT, 0);
       }});
  EXPECT_EQ(printerSetups, 1);
  EXPECT_EQ(General("Allow Exit"), "0");
  EXPECT_EQ(General("Save Work"), "0");
  EXPECT_EQ(General("System Speed"), "2");
  EXPECT_EQ(General("Use System Volume"), "1");
  EXPECT_EQ(General("Custom Volume"), std::nullopt);  // the bar was never moved
  EXPECT_EQ(General("Reverse Stereo"), "1");
  EXPECT_EQ(General("Printer"), "0");
  EXPECT_EQ(General("Enable Tooltips"), "0");
  EXPECT_EQ(sound::GetMasterVolume(), 64);  // the volume the program found at its start
  EXPECT_TRUE(sound::GetReverseStereo());
  EXPECT_EQ(ToolTipsEnabled, 0);
  // The next opening shows what was saved.
  Run({[&](PreferencesPage& page) {
    EXPECT_TRUE(Checked(page, kDontAllowExit));
    EXPECT_TRUE(Checked(page, kNoSave));
    EXPECT_TRUE(Checked(page, kPrintingDisabled));
    EXPECT_FALSE(Enabled(page, kPrinterSetup));
    EXPECT_EQ(page.DetailBar().GetPos(), 2);
    EXPECT_TRUE(Checked(page, kReverseStereo));
    EXPECT_FALSE(Checked(page, kEnableToolTips));
  }});
}

}  // namespace
