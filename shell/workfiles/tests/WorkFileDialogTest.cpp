/*
 * Runs the open and save dialogs headless and checks the path and kind they choose, the preview
 * they paint, the trace lines they leave and the files written afterwards. Commands and message
 * box answers are queued before DoModal, which plays them while it runs, so their order in a test
 * is the order of the child's actions. To look at an open dialog from inside, a derived dialog
 * takes a snapshot of its controls when the script presses Help.
 */
#include "platform/dialogs/CControls.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/machine/Machine.h"
#include "shell/workfiles/CFileDlg.h"
#include "shell/workfiles/FFileDialog.h"
#include "shell/workfiles/tests/WorkFileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

namespace {

using namespace work_samples;
using shell_tests::WorkFileFixture;

class WorkFileDialogTest : public WorkFileFixture {
 protected:
  WorkFileDialogTest() {
    platform::TheScreen().SetPaletteDevice(false);  // colours read back exactly
    // A folder other than the user's, so the tests can see that a dialog puts the current
    // directory back.
    SetCurrentDirectory("C:\\WINDOWS");
  }
  std::string CurrentFolder() const { return platform::CurrentMachine().CurrentDirectory(); }
};

// What the open dialog showed each time the script pressed its (hidden) Help button.
struct Snapshot {
  std::string caption, author, folder;
  bool authorLabel = false;
  COLORREF topLeft = 0, bottomRight = 0, middle = 0;
};

// Uses the Help command as a probe: it records the preview's texts and pixels while the dialog is
// still up, and passes other commands to COpenDlg. The list it fills is held by reference and has
// to outlive the dialog.
class SnapshotOpenDlg : public COpenDlg {
 public:
  SnapshotOpenDlg(const XString& ext, const XString& filter, const std::vector<FFileKind>& kinds,
                  std::vector<Snapshot>& out)
      : COpenDlg(ext, filter, kinds), out_(out) {}

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(static_cast<DWORD>(wParam)) != pshHelp) return COpenDlg::OnCommand(wParam, lParam);
    Snapshot s;
    s.caption = GetDlgItemText(ids::kPreviewCaption);
    s.author = GetDlgItemText(ids::kPreviewAuthor);
    s.authorLabel = GetDlgItem(ids::kPreviewAuthorLabel)->IsWindowVisible();
    s.folder = GetFolderPath();
    CWnd* area = GetDlgItem(ids::kPreviewArea);
    // Paints what is still pending, so that the pixels read below belong to the file just pointed
    // at.
    area->UpdateWindow();
    RECT r;
    area->GetClientRect(&r);
    HDC dc = area->GetDC();
    s.topLeft = GetPixel(dc, 0, 0);
    // The right and bottom of a client rectangle lie just outside it, hence the - 1.
    s.bottomRight = GetPixel(dc, r.right - 1, r.bottom - 1);
    s.middle = GetPixel(dc, r.right / 2, r.bottom / 2);
    area->ReleaseDC(dc);
    out_.push_back(s);
    return TRUE;
  }

 private:
  std::vector<Snapshot>& out_;
};

// Owns the snapshots, because DoModal destroys the dialog that takes them before the test can
// look.
class SnapshotOpenDialog : public FOpenFileDialog {
 public:
  std::vector<Snapshot> snapshots;

 protected:
  std::unique_ptr<CFileDlg> CreateCommonDialog(const XString& ext, const XString& filter,
                                               const std::vector<FFileKind>& kinds) override {
    return std::make_unique<SnapshotOpenDlg>(ext, filter, kinds, snapshots);
  }
};

// The colour of a palette index of the tests' distinct palette.
COLORREF Distinct(BYTE i) { return RGB(i, BYTE(255 - i), BYTE(i / 2)); }
constexpr COLORREF kGrey = RGB(192, 192, 192);

TEST_F(WorkFileDialogTest, TheOpenDialogPreviewsTheWorkFilePointedAtAndOpensIt) {
  PutSample(kWithThumbnail, InFolder("thumb.rxv"));
  PutSample(kWithoutThumbnail, InFolder("plain.rxv"));
  PutSample(kTruncated, InFolder("cut.rxv"));
  PutSample(kOtherKindFile, InFolder("idea.rxv"));
  // The lengths are given because the literals hold zero bytes: 10 is nine characters and a zero,
  // 15 is three format bytes, "Ada" with its zero and two four-byte numbers. The width bytes 7C FF
  // FF FF are -132 in little-endian order, the height is 100.
  machine_.WriteHostFile(InFolder("bad.rxv"), std::string("QV1-10-96\0", 10) + kKind + '\0' +
                                                  std::string("\1\0\0Ada\0\x7C\xFF\xFF\xFF\x64\0\0\0", 15));
  SnapshotOpenDialog dialog;
  dialog.AddKind(shell_tests::ReelixKind());
  // One Help press for each name, so snapshots[i] belongs to the i-th name here.
  for (const char* name : {"thumb.rxv", "plain.rxv", "cut.rxv", "idea.rxv", "bad.rxv"}) {
    Script("choose", {"1120", name});
    Script("press", {"1038"});
  }
  Script("choose", {"1120", "thumb.rxv"});
  Script("press", {"OK"});
  ASSERT_TRUE(dialog.DoModal());
  EXPECT_EQ(CurrentFolder(), "C:\\WINDOWS");  // as it was before the dialog

  ASSERT_EQ(dialog.snapshots.size(), 5u);
  const Snapshot& shown = dialog.snapshots[0];
  EXPECT_EQ(shown.folder, Folder());  // the dialog opened in the child's folder
  EXPECT_EQ(shown.caption, "Preview:");
  EXPECT_EQ(shown.author, kAuthor);
  EXPECT_TRUE(shown.authorLabel);
  EXPECT_EQ(shown.topLeft, Distinct(ThumbnailPixel(0, 0)));
  EXPECT_EQ(shown.bottomRight, Distinct(ThumbnailPixel(kThumbnailWidth - 1, kThumbnailHeight - 1)));
  for (size_t i = 1; i < dialog.snapshots.size(); ++i) {
    SCOPED_TRACE(i);
    const Snapshot& none = dialog.snapshots[i];
    EXPECT_EQ(none.caption, "(No preview available)");
    EXPECT_EQ(none.author, "");
    EXPECT_FALSE(none.authorLabel);
    EXPECT_EQ(none.topLeft, kGrey);
    EXPECT_EQ(none.middle, kGrey);
    EXPECT_EQ(none.bottomRight, kGrey);
  }

  const XString path = InFolder("thumb.rxv");
  EXPECT_EQ(dialog.GetChosenPath().Text(), path);
  ASSERT_NE(dialog.GetChosenKind(), nullptr);
  EXPECT_EQ(dialog.GetChosenKind()->kind, kKind);
  int ok = 0;
  std::unique_ptr<FFile> file = dialog.OpenChosenFile(ok);
  ASSERT_TRUE(file);
  EXPECT_EQ(ok, 1) << file->GetErrorText();
  EXPECT_EQ(file->GetAuthor(), kAuthor);

  const auto chosen = Lines("workfile");
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0], platform::Trace::Format("workfile", {{"event", "chosen"}, {"path", path},
                                                            {"kind", kKind}, {"known", "yes"}}));
  const auto previews = Lines("preview");
  // thumb.rxv is pointed at twice, so the line is looked for and neither its place nor its count
  // is fixed.
  EXPECT_NE(std::find(previews.begin(), previews.end(),
                      platform::Trace::Format("preview", {{"path", path}, {"shown", "yes"}, {"author", kAuthor}})),
            previews.end());
}

// Both movie files hold the same bytes, so only the chosen path can tell which one was taken. The
// kind does not accept by extension, which leaves the header as the one way to match the name
// without a dot.
TEST_F(WorkFileDialogTest, OpeningNeverAddsAnExtensionAndFindsTheKindByHeader) {
  PutSample(kWithThumbnail, InFolder("MOVIE"));
  PutSample(kWithThumbnail, InFolder("MOVIE.RXV"));  // the file an added extension would open
  machine_.WriteHostFile(InFolder("NOTES.TXT"), "no work file");
  FOpenFileDialog dialog;
  dialog.AddKind(shell_tests::ReelixKind(0));
  Script("fill", {"1152", "MOVIE"});
  Script("press", {"OK"});
  ASSERT_TRUE(dialog.DoModal());
  EXPECT_EQ(dialog.GetChosenPath().Text(), InFolder("MOVIE"));
  ASSERT_NE(dialog.GetChosenKind(), nullptr);
  // A file of no offered kind (listed under "All Files") is chosen without a kind.
  Script("choose", {"1136", "All Files (*.*)"});
  Script("choose", {"1120", "NOTES.TXT"});
  Script("press", {"OK"});
  ASSERT_TRUE(dialog.DoModal());
  EXPECT_EQ(dialog.GetChosenKind(), nullptr);
  // Starts at 1 to show that OpenChosenFile sets it to 0 even when it makes no file.
  int ok = 1;
  EXPECT_EQ(dialog.OpenChosenFile(ok), nullptr);
  EXPECT_EQ(ok, 0);
  // Cancel clears the choice.
  Script("press", {"Cancel"});
  EXPECT_FALSE(dialog.DoModal());
  EXPECT_TRUE(dialog.GetChosenPath().IsEmpty());
}

// Follows a save from the typed name to the bytes on disk. "castle" has no dot and gets the
// extension of the only kind offered.
TEST_F(WorkFileDialogTest, TheSaveDialogWritesTheWorkInTheChildsFolder) {
  FSaveFileDialog dialog;
  dialog.AddKind(shell_tests::ReelixKind());
  Script("fill", {"File Name", "castle"});
  Script("press", {"OK"});
  ASSERT_TRUE(dialog.DoModal());
  const XString path = InFolder("castle.rxv");
  EXPECT_EQ(dialog.GetChosenPath().Text(), path);
  ASSERT_NE(dialog.GetChosenKind(), nullptr);
  EXPECT_EQ(CurrentFolder(), "C:\\WINDOWS");
  int ok = 0;
  const auto screen = Picture(640, 480);
  std::unique_ptr<FFile> file = dialog.CreateChosenFile(ok, screen.get());
  ASSERT_TRUE(file);
  ASSERT_EQ(ok, 1) << file->GetErrorText();
  ASSERT_TRUE(file->Write("movie", 5));
  ASSERT_TRUE(file->Close()) << file->GetErrorText();
  const std::string bytes = machine_.ReadHostFile(path);
  EXPECT_EQ(bytes.substr(0, 10), std::string("QV1-10-96\0", 10));
  // Here 3 is the author "Ada", and 14 is three ending zeros, three format bytes and eight bytes
  // of width and height. 13200 is the 132 by 100 thumbnail, and 5 is "movie".
  EXPECT_EQ(bytes.size(), 9 + std::strlen(kKind) + 3 + 14 + 13200 + 5);
  const auto lines = Lines("filedialog");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], platform::Trace::Format("filedialog", {{"kind", "save"}, {"path", path}, {"type", "1"}}));
}

// The extension has to be added before the dialog looks for an existing file: "castle" with the
// tile type means castle.ttl, which is there. After the "no" the dialog stays up and takes the
// next name.
TEST_F(WorkFileDialogTest, WithSeveralKindsTheReplaceQuestionNamesTheFileThatWouldBeWritten) {
  machine_.WriteHostFile(InFolder("castle.ttl"), "a tile the child keeps");
  FSaveFileDialog dialog;
  dialog.AddKind(shell_tests::IdeaKind());
  dialog.AddKind(shell_tests::TileKind());
  Answer("no");
  Script("choose", {"1136", "Tile (*.TTL)"});
  Script("fill", {"1152", "castle"});
  Script("press", {"OK"});  // castle.ttl exists: the child says no
  Script("fill", {"1152", "tower"});
  Script("press", {"OK"});
  ASSERT_TRUE(dialog.DoModal());
  EXPECT_EQ(dialog.GetChosenPath().Text(), InFolder("tower.ttl"));
  ASSERT_NE(dialog.GetChosenKind(), nullptr);
  EXPECT_EQ(dialog.GetChosenKind()->id, 1);
  const auto boxes = Lines("messagebox");
  // One box only, since no tower.ttl exists to ask about.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("castle.ttl already exists."), std::string::npos) << boxes[0];
  EXPECT_EQ(machine_.ReadHostFile(InFolder("castle.ttl")), "a tile the child keeps");
  // A name with a dot is kept as typed.
  Script("fill", {"1152", "castle.v2"});
  Script("press", {"OK"});
  ASSERT_TRUE(dialog.DoModal());
  EXPECT_EQ(dialog.GetChosenPath().Text(), InFolder("castle.v2"));
  // This run chose no type and ends with the first kind offered, whose id is 3; ids are not places
  // in the list.
  EXPECT_EQ(dialog.GetChosenKind()->id, 3);
}

// The expected path comes from the guest's own record, because InFolder would ask for the current
// user's folder.
TEST_F(WorkFileDialogTest, WithoutAValidCurrentUserTheDialogsStartInTheGuestsFolder) {
  GetUserList()->SetCurrentUser("");
  ASSERT_FALSE(GetUserList()->IsCurrentUserValid());
  FSaveFileDialog dialog;
  dialog.AddKind(shell_tests::ReelixKind());
  Script("fill", {"1152", "x"});
  Script("press", {"OK"});
  ASSERT_TRUE(dialog.DoModal());
  const LONG guest = GetUserList()->FindUser("Guest");
  // Stops the test before a negative index could reach GetUser.
  ASSERT_GE(guest, 0);
  EXPECT_EQ(dialog.GetChosenPath().Text(), GetUserList()->GetUser(guest).folder.Text() + "\\x.rxv");
}

}  // namespace
