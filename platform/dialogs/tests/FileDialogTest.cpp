/*
 * Drives the open and save dialogs by script over a small tree of files on a test machine, then
 * checks the chosen path, the lists, the message boxes and the current folder. Commands and
 * answers are queued first, and DoModal takes them in order until an OK is accepted or Cancel is
 * pressed. An OK that holds a pattern, a folder or a refused name leaves the dialog open, so a
 * test often presses it several times. Two observers look inside the running dialog: a subclass
 * that copies the lists at each OK, and a hook function that writes to a log.
 */
#include "platform/dialogs/CFileDialog.h"

#include "platform/dialogs/CControls.h"
#include "platform/dialogs/tests/DialogFixture.h"
#include "platform/machine/Machine.h"
#include "platform/testing/TestMachine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pairs of shown text and patterns, closed by a double bar. The filter index counts the pairs from
// 1, so 2 is the pictures and 3 is all files.
constexpr char kFilter[] = "Text (*.txt)|*.txt|Pictures (*.bmp;*.pcx)|*.bmp;*.pcx|All Files (*.*)|*.*||";

class FileDialogTest : public platform::testing::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The names differ in case and README has no extension, so the tests can tell a name kept as
    // typed from one taken from the disk, and see whether an extension is added.
    machine_.WriteHostFile("C:\\WORK\\NOTES.TXT", "n");
    machine_.WriteHostFile("C:\\WORK\\todo.txt", "t");
    machine_.WriteHostFile("C:\\WORK\\SKY.BMP", "b");
    machine_.WriteHostFile("C:\\WORK\\FACE.PCX", "p");
    machine_.WriteHostFile("C:\\WORK\\README", "r");
    machine_.WriteHostFile("C:\\WORK\\OLD\\A.TXT", "a");
    // The tests give the dialog no initial folder, so it starts in this one.
    ASSERT_TRUE(SetCurrentDirectory("C:\\WORK"));
  }
  // The items of a list box of the running dialog, kept by the hook when OK comes.
  static std::vector<std::string> Items(CWnd* dialog, int id) {
    std::vector<std::string> out;
    auto* list = dialog->GetDlgItemAs<CListBox>(id);
    for (int i = 0; list && i < list->GetCount(); ++i) out.push_back(list->GetText(i));
    return out;
  }
  // As a member it is there before SetUp writes the files and outlasts TearDown.
  platform::ScopedTestMachine machine_;
};

// A dialog that records what its lists held each time OK was pressed.
class Recording : public CFileDialog {
 public:
  using CFileDialog::CFileDialog;
  // One entry for each OK, in order, including the one that ends the dialog.
  std::vector<std::vector<std::string>> files, folders;
  std::vector<std::string> shownFolder;
  int typeChanges = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The lists are copied before the base class acts on OK, so an entry shows what the earlier
    // commands led to. Afterwards the base may fill the lists anew or end the dialog.
    if (LOWORD(static_cast<DWORD>(wParam)) == IDOK) {
      std::vector<std::string> f, d;
      auto* files1 = GetDlgItemAs<CListBox>(lst1);
      for (int i = 0; i < files1->GetCount(); ++i) f.push_back(files1->GetText(i));
      auto* dirs = GetDlgItemAs<CListBox>(lst2);
      for (int i = 0; i < dirs->GetCount(); ++i) d.push_back(dirs->GetText(i));
      files.push_back(f);
      folders.push_back(d);
      shownFolder.push_back(GetDlgItemText(stc1));
    }
    return CFileDialog::OnCommand(wParam, lParam);
  }
  void OnTypeChange() override { ++typeChanges; }
};

TEST_F(FileDialogTest, TheListsFollowTheTypeAndTheFolderAndOKTakesTheName) {
  Recording dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter);
  Script("press", {"OK"});                      // the pattern "*.txt" in the name: lists again
  // The script counts items from zero, so "#1" is the second type, which the dialog reports as
  // filter index 2.
  Script("choose", {"1136", "#1"});             // pictures
  Script("press", {"OK"});
  Script("fill", {"1152", "old"});              // a folder: opens it
  Script("press", {"OK"});
  // Resolved against the opened folder, C:\WORK\OLD, this leads back to C:\WORK. The result keeps
  // the typed lower case although the file is NOTES.TXT.
  Script("fill", {"1152", "..\\notes.txt"});
  Script("press", {"OK"});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), "C:\\WORK\\notes.txt");
  EXPECT_EQ(dlg.GetFileName(), "notes.txt");
  EXPECT_EQ(dlg.GetFileExt(), "txt");
  EXPECT_EQ(dlg.GetFileTitle(), "notes");
  EXPECT_EQ(dlg.m_ofn.nFilterIndex, 2u);
  ASSERT_EQ(dlg.files.size(), 4u);
  EXPECT_EQ(dlg.files[0], (std::vector<std::string>{"NOTES.TXT", "todo.txt"}));
  // Files of both patterns are sorted together by name, not listed pattern by pattern.
  EXPECT_EQ(dlg.files[1], (std::vector<std::string>{"FACE.PCX", "SKY.BMP"}));
  // The list runs from the root down to the open folder and then shows the folders inside it.
  EXPECT_EQ(dlg.folders[0], (std::vector<std::string>{"c:\\", "work", "old"}));
  EXPECT_EQ(dlg.shownFolder[0], "c:\\work");
  EXPECT_EQ(dlg.shownFolder[3], "c:\\work\\old");
  // The same three entries as before, but now "old" is the open folder and has no folders of its
  // own.
  EXPECT_EQ(dlg.folders[3], (std::vector<std::string>{"c:\\", "work", "old"}));
  EXPECT_EQ(dlg.typeChanges, 2);
  // The current folder stays where the dialog was last.
  EXPECT_EQ(platform::CurrentMachine().CurrentDirectory(), "C:\\WORK\\OLD");
  const auto lines = Lines("filedialog");
  ASSERT_EQ(lines.size(), 1u);
  // The trace doubles each backslash, and the string literal doubles it again.
  EXPECT_EQ(lines[0], "filedialog kind=open path=\"C:\\\\WORK\\\\notes.txt\" type=2");
}

TEST_F(FileDialogTest, OpeningAMissingFileIsRefusedAndNoExtensionIsAddedWithoutADefault) {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR, kFilter);
  // With all files as the type, README can be opened by a name without an extension.
  dlg.m_ofn.nFilterIndex = 3;
  // The missing file brings up a message box and the dialog stays open, so the next two commands
  // still have a dialog to act on.
  Script("fill", {"1152", "missing.txt"});
  Script("press", {"OK"});
  Script("fill", {"1152", "readme"});
  Script("press", {"OK"});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), "C:\\WORK\\readme");
  const auto boxes = Lines("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("missing.txt\\nFile not found."), std::string::npos) << boxes[0];
  EXPECT_EQ(platform::CurrentMachine().CurrentDirectory(), "C:\\WORK");
}

TEST_F(FileDialogTest, ASaveAddsTheDefaultExtensionBeforeAskingToReplace) {
  CFileDialog dlg(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY, kFilter);
  // One answer for each question about replacing, used in the order they are queued.
  backend().PushAnswer("no");
  backend().PushAnswer("yes");
  // The default extension makes this notes.txt, which exists whatever its case. Checked as plain
  // "notes" it would match no file, and nothing would be asked.
  Script("fill", {"1152", "notes"});
  Script("press", {"OK"});  // NOTES.TXT exists: "no" keeps the dialog open
  // The name box is not filled again: after "no" the name is still there, and the second OK asks
  // once more.
  Script("press", {"OK"});  // "yes" replaces it
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetPathName(), "C:\\WORK\\notes.txt");
  const auto boxes = Lines("messagebox");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find("C:\\\\WORK\\\\notes.txt already exists."), std::string::npos) << boxes[0];
  // A name with a dot is taken as typed, and a folder that is not there is refused.
  CFileDialog other(FALSE, "txt", nullptr, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, kFilter);
  Script("fill", {"1152", "nowhere\\x"});
  Script("press", {"OK"});
  // The dot keeps "txt" from being added. No such file exists, so no question comes and no answer
  // is queued.
  Script("fill", {"1152", "new.story"});
  Script("press", {"OK"});
  ASSERT_EQ(other.DoModal(), IDOK);
  EXPECT_EQ(other.GetPathName(), "C:\\WORK\\new.story");
  // The refused folder gave the last message box, as the accepted name raised none.
  EXPECT_NE(Lines("messagebox").back().find("Path does not exist."), std::string::npos);
}

// The hook of the open dialog: what it saw.
struct HookLog {
  int inits = 0;
  std::vector<std::string> names;  // the name box at each command
  std::vector<std::string> folders;
};
// The hook is a plain function and carries no data of its own, so it finds the test's log here. It
// must be set before DoModal.
HookLog* g_log = nullptr;

// Called with the dialog's messages while it runs. It notes the name box and the current folder at
// each command and returns 0, which leaves the command to the dialog.
UINT_PTR RecordingHook(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    ++g_log->inits;
    // The initialisation message carries the dialog's own OPENFILENAME.
    EXPECT_NE(reinterpret_cast<OPENFILENAME*>(lParam), nullptr);
    return TRUE;
  }
  if (msg == WM_COMMAND) {
    char name[400] = {};
    GetDlgItemText(dialog, edt1, name, sizeof name);
    g_log->names.push_back(name);
    g_log->folders.push_back(platform::CurrentMachine().CurrentDirectory());
  }
  return 0;
}

TEST_F(FileDialogTest, AHookSeesTheNameAndTheFolderAsTheyChange) {
  HookLog log;
  g_log = &log;
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kFilter);
  // The flag and the function go together: the flag tells the dialog to use lpfnHook.
  dlg.m_ofn.Flags |= OFN_ENABLEHOOK;
  dlg.m_ofn.lpfnHook = RecordingHook;
  // Choosing in the file list puts the name into the name box, where the hook reads it.
  Script("choose", {"1120", "todo.txt"});
  Script("press", {"OK"});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // The log is a local of this test, so the pointer is cleared once the dialog has ended.
  g_log = nullptr;
  EXPECT_EQ(log.inits, 1);
  ASSERT_FALSE(log.names.empty());
  // The name is looked for among all the entries, since the box may hold something else at other
  // commands.
  EXPECT_NE(std::find(log.names.begin(), log.names.end(), "todo.txt"), log.names.end());
  EXPECT_EQ(log.folders.back(), "C:\\WORK");
  EXPECT_EQ(dlg.GetPathName(), "C:\\WORK\\todo.txt");
}

TEST_F(FileDialogTest, CancelChoosesNothing) {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kFilter);
  Script("press", {"Cancel"});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // No name was given at the start, so the path stays empty, and a cancelled run leaves no line in
  // the trace.
  EXPECT_EQ(dlg.GetPathName(), "");
  EXPECT_TRUE(Lines("filedialog").empty());
}

}  // namespace
