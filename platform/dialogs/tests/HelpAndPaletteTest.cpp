// The help viewer, and palette changes reaching a dialog's controls.
#include "platform/dialogs/tests/DialogFixture.h"

#include "platform/dialogs/Help.h"
#include "platform/gdi/Palette.h"
#include "platform/testing/TestMachine.h"
#include "platform/windows/WindowDC.h"

#include <vector>

using namespace platform;
using namespace platform::testing;

namespace {

// Opens, reads and closes the viewer through WinHelp alone, then asks for a missing file. The log
// is read last, so it covers all three calls.
TEST_F(DialogTest, WinHelpShowsTheHelpFileAndHelpQuitClosesIt) {
  ScopedTestMachine machine;
  machine.WriteHostFile("C:\\NEBRIX\\HELP.TXT", "Nebrix Help\nPress Escape to leave.\n");
  ASSERT_TRUE(WinHelp(nullptr, "C:\\NEBRIX\\HELP.TXT", HELP_CONTENTS, 0));
  ASSERT_NE(HelpViewer(), nullptr);
  EXPECT_EQ(HelpViewer()->Title(), "HELP.TXT - Help");
  char text[200] = {};
  GetDlgItemText(HelpViewer(), 100, text, sizeof text);
  // The file is written with bare \n, but the edit text must come back with \r\n after each line.
  EXPECT_STREQ(text, "Nebrix Help\r\nPress Escape to leave.\r\n");
  EXPECT_TRUE(WinHelp(nullptr, "C:\\NEBRIX\\HELP.TXT", HELP_QUIT, 0));
  EXPECT_EQ(HelpViewer(), nullptr);
  // A file that is not there: the user is told, no viewer opens.
  EXPECT_FALSE(WinHelp(nullptr, "C:\\NEBRIX\\GONE.TXT", HELP_CONTENTS, 0));
  EXPECT_EQ(HelpViewer(), nullptr);
  const auto help = Lines("help");
  // The failed request is logged too: contents, quit and the missing file make three lines.
  ASSERT_EQ(help.size(), 3u);
  EXPECT_EQ(help[0], "help file=\"C:\\\\NEBRIX\\\\HELP.TXT\" command=3 data=0");
  ASSERT_EQ(Lines("messagebox").size(), 1u);
}

class PaletteCounter : public CStatic {
 public:
  int changed = 0;
  void OnPaletteChanged(CWnd*) override { ++changed; }
};

TEST_F(DialogTest, APaletteRealisedInTheForegroundReachesTheControlsOfADialog) {
  CDialog dlg;
  DialogTemplate t = Template("Palette", 100, 40, {MakeDialogItem(kStaticClass, 7, 5, 5, 40, 10, "x", SS_LEFT)});
  t.style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.CreateIndirect(t));
  PaletteCounter counter;
  ASSERT_TRUE(counter.SubclassDlgItem(7, &dlg));
  std::vector<PALETTEENTRY> entries;
  // Entry i is (i, 200 - i, 7), from (0, 200, 7) to (199, 1, 7), so no two entries are the same
  // colour.
  for (int i = 0; i < 200; ++i) entries.push_back(PALETTEENTRY{BYTE(i), BYTE(200 - i), 7, 0});
  HPALETTE pal = CreatePalette(entries.data(), static_cast<UINT>(entries.size()));
  HDC dc = GetDC(dlg.m_hWnd);
  SelectPalette(dc, pal, FALSE);
  // Realizing must change at least one entry, otherwise there would be no palette change to pass
  // on to the control.
  ASSERT_GT(RealizePalette(dc), 0u);
  EXPECT_EQ(counter.changed, 1);
  ReleaseDC(dlg.m_hWnd, dc);
  // The counter lets go of the control while its window still exists; destroying the dialog comes
  // after.
  counter.UnsubclassWindow();
  dlg.DestroyWindow();
  DeleteObject(pal);
}

}  // namespace
