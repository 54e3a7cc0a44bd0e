// The print and print-setup dialogs: the printers of WIN.INI, the choice written into the
// handles given (a new device-names handle only for another printer), the printer's context,
// and a machine without printers.
#include "platform/dialogs/tests/DialogFixture.h"

#include "platform/dialogs/CPrintDialog.h"
#include "platform/machine/Profile.h"
#include "platform/testing/TestMachine.h"

using namespace platform;
using namespace platform::testing;

namespace {

// Gives each test its own machine, so the WIN.INI entries one test writes don't reach the next.
class PrintDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    machine_ = std::make_unique<ScopedTestMachine>();
  }
  void TearDown() override {
    // The machine was made after the base set-up, so it goes before the base teardown.
    machine_.reset();
    DialogTest::TearDown();
  }
  // Called by the tests that need printers. "Test Printer" is the default and has a page of 2500
  // by 3300; "Other" gets no PrinterPages entry, so its page size comes from elsewhere.
  static void InstallPrinters() {
    WriteProfileString("Devices", "Test Printer", "NEBRIX,LPT1:");
    WriteProfileString("Devices", "Other", "NEBRIX,LPT2:");
    WriteProfileString("PrinterPages", "Test Printer", "2500,3300,300,50,50");
    WriteProfileString("windows", "device", "Test Printer,NEBRIX,LPT1:");
  }
  std::unique_ptr<ScopedTestMachine> machine_;
};

TEST_F(PrintDialogTest, TheChoiceGoesIntoTheHandlesGivenAndANewNamesHandleForAnotherPrinter) {
  InstallPrinters();
  // Counted before the two handles are made, so the final comparison covers them and whatever the
  // dialog allocates.
  const std::size_t before = LiveGlobalBlocks();
  HGLOBAL mode = MakeDevMode("Test Printer");
  HGLOBAL names = MakeDevNames(DeviceNames{"NEBRIX", "Test Printer", "LPT1:", false});
  CPrintDialog dlg(FALSE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE);
  dlg.m_pd.hDevMode = mode;
  dlg.m_pd.hDevNames = names;
  // The script is queued before DoModal, which plays it. The lower-case "other" must still find
  // "Other".
  Script("choose", {"Name", "other"});
  Script("fill", {"Number of copies", "2"});
  Script("press", {"OK"});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_pd.hDevMode, mode) << "written in place";
  EXPECT_NE(dlg.m_pd.hDevNames, names) << "another printer: new names";
  EXPECT_EQ(dlg.GetDeviceName(), "Other");
  EXPECT_EQ(dlg.GetPortName(), "LPT2:");
  EXPECT_EQ(ReadDevMode(mode)->dmCopies, 2);
  EXPECT_EQ(std::string(ReadDevMode(mode)->dmDeviceName), "Other");
  ASSERT_NE(dlg.GetPrinterDC(), nullptr);
  // Test Printer's page is 2500 wide, so 2550 shows that the context belongs to the printer
  // chosen.
  EXPECT_EQ(GetDeviceCaps(dlg.GetPrinterDC(), PHYSICALWIDTH), 2550);
  DeleteDC(dlg.GetPrinterDC());
  // The old names handle stays the caller's even after the dialog has replaced it, so both are
  // freed here.
  GlobalFree(names);
  GlobalFree(dlg.m_pd.hDevNames);
  GlobalFree(mode);
  EXPECT_EQ(LiveGlobalBlocks(), before) << "nothing else was allocated";
  EXPECT_EQ(Lines("dialog").back(), "dialog event=end template=print caption=Print result=1");
}

TEST_F(PrintDialogTest, TheSetupChoosesTheOrientationAndStartsAtTheDefaultPrinter) {
  InstallPrinters();
  CPrintDialog setup(TRUE);
  Script("check", {"Landscape"});
  Script("press", {"OK"});
  ASSERT_EQ(setup.DoModal(), IDOK);
  EXPECT_EQ(setup.GetDeviceName(), "Test Printer");
  EXPECT_EQ(setup.GetPrinterDC(), nullptr) << "the set-up returns no context";
  EXPECT_EQ(ReadDevMode(setup.m_pd.hDevMode)->dmOrientation, DMORIENT_LANDSCAPE);
  HDC dc = setup.CreatePrinterDC();
  // Landscape swaps the 2500 by 3300 page, so the width is now 3300.
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3300);
  DeleteDC(dc);
  // No handles were passed in; those the set-up left in m_pd are the caller's to free.
  GlobalFree(setup.m_pd.hDevMode);
  GlobalFree(setup.m_pd.hDevNames);
}

// InstallPrinters is not called and nothing is scripted: DoModal has to return by itself after the
// message.
TEST_F(PrintDialogTest, WithoutPrintersTheDialogSaysSoAndCancels) {
  CPrintDialog dlg(FALSE);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(Lines("messagebox").size(), 1u);
  EXPECT_NE(Lines("messagebox")[0].find("No printers are installed"), std::string::npos);
}

}  // namespace
