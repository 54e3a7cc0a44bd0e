// The level-ladder dialog driven by keys and presses through the pane: each opening edits a
// fresh copy of the caller's record, OK after a change copies it back, Cancel (and OK without a
// change) leaves the record and the stored progress as they were; the key table with the topic
// list hidden and shown; the ladder's strip, its thumb and the list; the child's lock.
#include "WidgetFixture.h"
#include "framework/core/XString.h"
#include "framework/settings/XPrefs.h"
#include "framework/settings/XSettingsBackend.h"
#include "widgets/kit/FGrowDialog.h"
#include "widgets/kit/SButton.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace widgettest;

// Picture ids are offsets from this base: the fixture adds kBase + 1 to kBase + 12, and a test
// tells from the solid colour which picture is showing.
constexpr LONG kBase = 770000;
constexpr LONG kClosed = 7701;  // the caller's close command
constexpr UINT kVertexia = 6004, kQuizzara = 6005;

class ChildShell : public kittest::RecordingShell {
 public:
  bool IsCurrentUserValid() override { return true; }
  std::string GetCurrentUserName() override { return "Ada"; }
  std::string GetCurrentUserFolder() override { return "C:\\NEBRIX\\Kid00000"; }
  bool GetAllowRungwayAccess() override { return gate; }
  bool gate = true;
};

class GrowDialogTest : public WidgetTest {
 protected:
  // The string source answers only the ids in its table and returns false for others, leaving the
  // caller's text alone. Ids 5000 and 142 are the ones the tests pass to the preferences.
  GrowDialogTest()
      : strings_([](UINT id, XString& text) {
          static const std::map<UINT, XString> table = {{5000, "Rungways"},
                                                        {6004, "Vertexia Rungway"},
                                                        {6005, "Quizzara Rungway"},
                                                        {6006, "Gizmoloft Rungway"},
                                                        {142, "Allow Access"}};
          const auto it = table.find(id);
          if (it == table.end()) return false;
          text = it->second;
          return true;
        }) {}
  void SetUp() override {
    WidgetTest::SetUp();
    SetShellServices(&child);
    SetSettingsBackend(&store);
    // Thumb, closed and open backgrounds, then plain and highlighted list; the colours 110, 113
    // and 114 are what the pixel checks look for.
    AddSolid(kBase + 1, 7, 12, 110);
    AddSolid(kBase + 2, 420, 180, 111);
    AddSolid(kBase + 3, 420, 380, 112);
    AddSolid(kBase + 4, 376, 200, 113);
    AddSolid(kBase + 5, 376, 200, 114);
    // The colour follows the id: picture 6 is 120 and picture 11 is 125.
    for (LONG i = 6; i <= 11; ++i) AddSolid(kBase + i, 60, 24, BYTE(114 + i));
    AddSolid(kBase + 12, 8, 8, 2);
  }
  // The dialog holds a bare pointer to the record as well as to the pane and layer, so it goes
  // first, then the record, while the layers still exist.
  void BeforeLayersGo() override {
    dialog.reset();
    record.reset();
  }
  void TearDown() override {
    WidgetTest::TearDown();
    SetSettingsBackend(nullptr);
  }
  // Writes straight to the preferences, so it must run before OpenFor, which loads the record
  // once.
  void Store(UINT key, const char* text) { ASSERT_TRUE(GetUserPrefs().SetString(5000, key, text)); }
  XString Stored(UINT key) { return GetUserPrefs().GetString(5000, key, "(none)"); }
  // The caller's record of an activity, read from the store, and its dialog, open.
  void OpenFor(int activity) {
    record = std::make_unique<RungwayProgress>(activity, false, false);
    record->Load();
    dialog = std::make_unique<FGrowDialog>(pane, layer, 0, kBase, kClosed, record.get());
    Open();
  }
  void Open() {
    // Opening is finished only after the posted callbacks have run, hence the drain before the
    // check.
    dialog->Open(1);
    DrainPostedCallbacks();
    ASSERT_TRUE(dialog->IsOpen());
  }
  // Returns the pane's answer and drains nothing; a test that closes the dialog by key must drain
  // before it looks at the outcome.
  int KeyDown(int virtualKey, int character = 0) {
    XEvent e = Key(virtualKey, character);
    return pane->OnKeyDown(e);
  }
  // Turns a point of the dialog into one of the pane. It hides the fixture's two-number At within
  // this class.
  XPoint At(XPoint dialogPoint) const { return dialog->GetPosition() + dialogPoint; }
  void Click(XPoint paneXY) {
    Press(paneXY.x, paneXY.y);
    Release(paneXY.x, paneXY.y);
    DrainPostedCallbacks();
  }
  // Reads the dialog's working copy; the caller's record is checked separately through record.
  int Topic() const { return dialog->GetWorking().GetTopic(); }

  ChildShell child;
  XMemorySettingsBackend store;
  std::unique_ptr<RungwayProgress> record;
  std::unique_ptr<FGrowDialog> dialog;

 private:
  XScopedStringSource strings_;
};

TEST_F(GrowDialogTest, CancelLeavesTheRecordAndTheStoredProgressAsTheyWere) {
  // The letter is the topic counted from A and the digit is the slide: D1 is topic 3, slide 1.
  Store(kVertexia, "D1");
  OpenFor(0);
  // Centred for the 420 by 380 background in 640 by 480: (640 - 420) / 2 = 110 and (480 - 380) / 2
  // = 50. The 180 high one alone would give y = 150.
  EXPECT_EQ(dialog->GetPosition(), XPoint(110, 50)) << "centred as if the list showed";
  EXPECT_EQ(Topic(), 3);
  EXPECT_EQ(KeyDown(VK_RIGHT), 1) << "a key the dialog acts on is taken";
  EXPECT_EQ(Topic(), 4);
  EXPECT_EQ(KeyDown('C', 'c'), 1);
  DrainPostedCallbacks();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetResult(), SModalDialog::kCancelCommand);
  EXPECT_EQ(record->GetTopic(), 3);
  EXPECT_EQ(record->GetSlide(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{std::to_string(kClosed)}));
  // Deleting the dialog before reading the store shows that its destructor does not write the
  // working copy either.
  dialog.reset();
  EXPECT_EQ(Stored(kVertexia), "D1") << "the dialog's copy never saves";
}

TEST_F(GrowDialogTest, OkAfterAChangeCopiesTheRungBackAndOkWithoutOneIsCancel) {
  Store(kVertexia, "D1");
  OpenFor(0);
  EXPECT_EQ(KeyDown('O', 'o'), 1);
  DrainPostedCallbacks();
  EXPECT_EQ(dialog->GetResult(), SModalDialog::kCancelCommand) << "nothing changed";
  Open();
  EXPECT_EQ(KeyDown(VK_END), 1);
  EXPECT_EQ(Topic(), 18);
  EXPECT_EQ(record->GetTopic(), 3) << "the caller's record waits for OK";
  KeyDown(VK_RETURN);
  DrainPostedCallbacks();
  EXPECT_EQ(dialog->GetResult(), SModalDialog::kOkCommand);
  EXPECT_EQ(record->GetTopic(), 18);
  // The slide was 1; moving to another topic starts it at slide 0, which is why the saved text
  // becomes S0.
  EXPECT_EQ(record->GetSlide(), 0);
  EXPECT_EQ(Stored(kVertexia), "D1") << "the caller saves its record";
  ASSERT_TRUE(record->Save());
  EXPECT_EQ(Stored(kVertexia), "S0");
  Open();
  EXPECT_EQ(Topic(), 18) << "each opening copies the record afresh";
}

TEST_F(GrowDialogTest, TheKeysMoveAlongTheTopicsByTheTable) {
  struct Case {
    bool list;
    int from;
    int key;
    int to;
  };
  // Hidden list: Page Up and Page Down move five rungs, clamped to 0 and 18, Left and Right move
  // one, Up and Down do nothing. Shown list: rungs 0 to 12 fill the first column and 13 to 18 the
  // second. Page keys go to the ends of the current column, Up and Down move one rung, and Left
  // and Right cross to the same row, 13 rungs away: 15 becomes 2, and 5 becomes 18.
  const Case cases[] = {
      {false, 7, VK_PRIOR, 2},  {false, 2, VK_PRIOR, 0},   {false, 7, VK_NEXT, 12},  {false, 16, VK_NEXT, 18},
      {false, 7, VK_END, 18},   {false, 7, VK_HOME, 0},    {false, 7, VK_LEFT, 6},   {false, 0, VK_LEFT, 0},
      {false, 7, VK_UP, 7},     {false, 7, VK_RIGHT, 8},   {false, 7, VK_DOWN, 7},   {true, 3, VK_NEXT, 12},
      {true, 14, VK_NEXT, 18},  {true, 3, VK_PRIOR, 0},    {true, 15, VK_PRIOR, 13}, {true, 15, VK_LEFT, 2},
      {true, 5, VK_LEFT, 5},    {true, 5, VK_UP, 4},       {true, 5, VK_RIGHT, 18},  {true, 2, VK_RIGHT, 15},
      {true, 5, VK_DOWN, 6},    {true, 18, VK_DOWN, 18},
      // The first rung of the second column, and the last of the first.
      {true, 13, VK_NEXT, 18},  {true, 12, VK_NEXT, 12},   {true, 13, VK_PRIOR, 13}, {true, 12, VK_PRIOR, 0},
      {true, 13, VK_LEFT, 0},   {true, 12, VK_LEFT, 12},
  };
  OpenFor(0);
  for (const Case& c : cases) {
    // T toggles the list, so it is pressed only when the state differs from what the case wants;
    // the state carries over from case to case.
    if ((dialog->IsListShown() != 0) != c.list) KeyDown('T', 't');
    dialog->ChooseRung(c.from, true);
    // The key counts as taken even when the topic cannot move, as with Left from rung 0.
    EXPECT_EQ(KeyDown(c.key), 1);
    EXPECT_EQ(Topic(), c.to) << (c.list ? "list shown, " : "list hidden, ") << "from " << c.from << " key " << c.key;
    // The list's selection keeps step with the topic even while the list is hidden.
    EXPECT_EQ(dialog->GetTopics().GetSelection(), c.to);
  }
  EXPECT_EQ(KeyDown('Q', 'q'), 0) << "other keys go on down the chain";
}

TEST_F(GrowDialogTest, TheStripTheThumbAndTheListChooseRungs) {
  Store(kVertexia, "D2");
  OpenFor(0);
  // Topic 3 of 4 slides at slide 2: 13 x 3 and 6 more.
  EXPECT_EQ(dialog->GetBar().GetThumbPlace(), At(XPoint(17 + 39 + 6, 85)));
  // The bar's own position lies 3 pixels left of and above the thumb place.
  EXPECT_EQ(dialog->GetBar().GetPosition(), At(XPoint(17 + 39 + 6 - 3, 85 - 3)));
  // A rung is 13 pixels wide and the strip starts at 17, so 96 pixels in gives 96 / 13 = 7.
  Click(At(XPoint(17 + 13 * 7 + 5, 90)));
  EXPECT_EQ(Topic(), 7);
  EXPECT_EQ(dialog->GetBar().GetThumbPlace(), At(XPoint(17 + 13 * 7, 85)));
  EXPECT_EQ(Shown(At(XPoint(17 + 13 * 7 + 1, 86)).x, At(XPoint(0, 86)).y), 110) << "the thumb shows";
  // Dragging the thumb: it follows, and the release snaps it to its rung.
  const XPoint thumb = dialog->GetBar().GetPosition() + XPoint(2, 2);
  Press(thumb.x, thumb.y);
  // The thumb starts 91 pixels along, and 40 more make 131; 131 / 13 gives rung 10. It stays at
  // 131 instead of snapping to 130 while held, and the vertical 30 does not affect the rung.
  MoveTo(thumb.x + 40, thumb.y + 30);
  EXPECT_EQ(dialog->GetBar().GetThumbPlace().x, At(XPoint(17 + 13 * 7 + 40, 0)).x);
  EXPECT_EQ(Topic(), 10);
  // A release far past the right end is clamped to the last rung.
  Release(thumb.x + 1000, thumb.y);
  EXPECT_EQ(Topic(), 18);
  EXPECT_EQ(dialog->GetBar().GetThumbPlace(), At(XPoint(17 + 13 * 18 + 13, 85))) << "the last rung's extra 13";
  // The Topics button shows the list; a pick in its second column.
  const XPoint topics = At(FGrowDialog::kTopicsAt) + XPoint(5, 5);
  Click(topics);
  ASSERT_EQ(dialog->IsListShown(), 1);
  EXPECT_EQ(dialog->GetBackgroundId(), kBase + 3);
  EXPECT_EQ(dialog->GetOkButton()->GetPosition(), At(FGrowDialog::kOkDown));
  EXPECT_EQ(dialog->GetTopics().GetPosition(), At(XPoint(17, 127)));
  // The list is 376 wide, so x = 200 falls in the second column; y = 34 is row 2 at 15 pixels a
  // row, giving rung 13 + 2 = 15.
  Click(At(XPoint(17 + 200, 127 + 15 * 2 + 4)));
  EXPECT_EQ(Topic(), 15);
  EXPECT_EQ(Shown(At(XPoint(17 + 195, 127 + 3 + 30 + 2)).x, At(XPoint(0, 127 + 35)).y), 114) << "highlighted row";
  EXPECT_EQ(Shown(At(XPoint(17 + 195, 127 + 3 + 15 + 2)).x, At(XPoint(0, 127 + 20)).y), 113);
  Click(topics);
  EXPECT_EQ(dialog->IsListShown(), 0);
  EXPECT_EQ(dialog->GetOkButton()->GetPosition(), At(FGrowDialog::kOkUp));
  // Hiding takes the list off its layer; the list object itself remains.
  EXPECT_EQ(dialog->GetTopics().GetLayer(), nullptr);
  Click(At(FGrowDialog::kOkUp) + XPoint(5, 5));
  EXPECT_EQ(dialog->GetResult(), SModalDialog::kOkCommand);
  EXPECT_EQ(record->GetTopic(), 15);
}

TEST_F(GrowDialogTest, TheAcademysLastTopicHasNoSlidesAndStaysAtSlideZero) {
  Store(kQuizzara, "P0");
  OpenFor(1);
  EXPECT_EQ(record->GetSlide(), 0);
  // The record already stands at the last topic, so Home has to move away first for End to choose
  // it anew.
  KeyDown(VK_HOME);
  KeyDown(VK_END);
  EXPECT_EQ(Topic(), 15);
  EXPECT_EQ(dialog->GetWorking().GetSlide(), 0);
  KeyDown(VK_RETURN);
  DrainPostedCallbacks();
  ASSERT_TRUE(record->Save());
  EXPECT_EQ(Stored(kQuizzara), "P0");
}

TEST_F(GrowDialogTest, TheChildsLockCancelsTheOpenDialogWhateverTheMachineSays) {
  OpenFor(0);
  KeyDown(VK_RIGHT);
  CloseGrowDialogIfLocked();
  DrainPostedCallbacks();
  EXPECT_TRUE(dialog->IsOpen()) << "the child may still use it";
  // This is the shell's answer, kept apart from the child's own preference set below.
  child.gate = false;
  CloseGrowDialogIfLocked();
  DrainPostedCallbacks();
  EXPECT_TRUE(dialog->IsOpen()) << "the machine's gate is not the lock";
  ASSERT_TRUE(GetUserPrefs().SetBool(5000, 142, 0));
  CloseRungwayDialogIfLocked();
  DrainPostedCallbacks();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_EQ(dialog->GetResult(), SModalDialog::kCancelCommand);
  // Right had moved only the working copy, so the cancelled change never reaches the record.
  EXPECT_EQ(record->GetTopic(), 0);
  // A closed dialog remains the current one until it is deleted; its destructor clears the
  // pointer.
  EXPECT_EQ(GetCurrentGrowDialog(), dialog.get());
  dialog.reset();
  EXPECT_EQ(GetCurrentGrowDialog(), nullptr);
  // With no current dialog the call must simply return.
  CloseGrowDialogIfLocked();
}

TEST_F(GrowDialogTest, ThePaneGoingFirstLeavesTheDialogNothingToTouch) {
  OpenFor(2);
  // The list is shown so that it too is on the layer when the pane goes.
  KeyDown('T', 't');
  const int topic = Topic();
  top.reset();
  // The pane went with the top pane, so the fixture's bare pointer would otherwise dangle.
  pane = nullptr;
  EXPECT_FALSE(dialog->IsOpen()) << "closed with its pane";
  EXPECT_EQ(dialog->GetPane(), nullptr);
  XEvent key = Key(VK_RIGHT);
  // The key goes straight to the dialog, as there is no pane left to pass it on.
  EXPECT_EQ(dialog->OnKeyDown(key), 0) << "a closed dialog takes no key";
  EXPECT_EQ(Topic(), topic) << "and moves nothing";
  dialog.reset();
  EXPECT_EQ(GetCurrentGrowDialog(), nullptr);
}

}  // namespace
