// The activity pane's routing: a modal dialog holds the input, registered dialogs come before
// the layers and hot rectangles, hot rectangles enter and leave with their trackers, presses in
// them become press trackers, and the hover poll follows a pointer that moved without
// messages.
#include "KitFixture.h"
#include "widgets/kit/SKindaDialog.h"
#include "widgets/kit/SModalDialog.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/kit/SKindaTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kittest;
using Log = std::vector<std::string>;

// Tracker callbacks log points relative to their hot rectangle's corner, while pane hooks and
// dialogs log pane coordinates. A move to (150, 20) inside a rectangle starting at (50, 0)
// therefore shows as "100,20" from its tracker.
std::string At(const XEvent& e) { return std::to_string(e.where.x) + "," + std::to_string(e.where.y); }

// Each overridden hook appends one line to a log shared with the dialogs, so a single comparison
// checks who was called, in what order and with which point.
class LogPane : public SKindaPane {
 public:
  explicit LogPane(Log& log) : SKindaPane(nullptr, XRect(0, 0, 640, 480)), log_(log) {}
  int OnHotRectEnter(int index) override {
    log_.push_back("enter " + std::to_string(index));
    // The pointer is not kept: the new tracker becomes the current hot tracker, and leaving the
    // rectangle deletes it. Its enter line follows "enter N" in the log because it is created
    // inside this hook.
    if (makeTrackers) new SKindaTracker(GetHotRect(index), this);
    return 0;
  }
  int OnHotRectLeave(int index) override {
    log_.push_back("leave " + std::to_string(index));
    return 0;
  }
  void OnHotTrackerEnter(SKindaTracker*, const XEvent& e) override { log_.push_back("tracker enter " + At(e)); }
  void OnHotTrackerMove(SKindaTracker*, const XEvent& e) override { log_.push_back("tracker move " + At(e)); }
  void OnHotTrackerLeave(SKindaTracker*, const XEvent& e) override { log_.push_back("tracker leave " + At(e)); }
  int OnMouseMoveUnhandled(const XEvent& e) override {
    log_.push_back("unhandled move " + At(e));
    return 0;
  }
  int OnMouseDownUnhandled(const XEvent& e) override {
    log_.push_back("unhandled down " + At(e));
    return 0;
  }
  int OnKeyDownUnhandled(XEvent&) override {
    log_.push_back("unhandled key");
    return 0;
  }
  // Answers 1 so that a command handled by the pane can be told from one handled by a modal dialog
  // built with answer 0.
  int OnPaneCommand(LONG id, LPARAM) override {
    log_.push_back("pane command " + std::to_string(id));
    return 1;
  }
  void TrackBegin(XTracker*, const XEvent& e) override { log_.push_back("track begin " + At(e)); }
  void TrackMove(XTracker*, const XEvent& e) override { log_.push_back("track move " + At(e)); }
  void TrackEnd(XTracker*, const XEvent& e) override { log_.push_back("track end " + At(e)); }

  // Tests clear this to get a hot rectangle that is entered and left but has no tracker to receive
  // moves or presses.
  bool makeTrackers = true;

 private:
  // A reference, so the log has to outlive the pane.
  Log& log_;
};

// A dialog over a rectangle that answers its input with `answer`.
template <class Base>
class LogDialogOf : public Base {
 public:
  // The trailing arguments go to Base's constructor, which lets one template serve both dialog
  // classes although their parameter lists differ.
  template <class... A>
  LogDialogOf(Log& log, std::string name, XRect area, int answer, A... args)
      : Base(args...), log_(log), name_(std::move(name)), area_(area), answer_(answer) {}
  bool HitTest(LONG x, LONG y) override { return area_.Contains(XPoint(x, y)); }
  int OnMouseMove(const XEvent& e) override { return Note("move", e); }
  int OnMouseDown(const XEvent& e) override { return Note("down", e); }
  // Returns 0 whatever `answer_` is: this is a notice that a press landed elsewhere, and the
  // dialog does not claim that press.
  int OnMouseDownOutside(const XEvent& e) override {
    log_.push_back(name_ + " outside " + At(e));
    return 0;
  }
  int OnKeyDown(XEvent&) override {
    log_.push_back(name_ + " key");
    return answer_;
  }
  int OnCommand(LONG id, LPARAM) override {
    log_.push_back(name_ + " command " + std::to_string(id));
    return answer_;
  }

 private:
  int Note(const char* what, const XEvent& e) {
    log_.push_back(name_ + " " + what + " " + At(e));
    return answer_;
  }
  Log& log_;
  std::string name_;
  XRect area_;
  int answer_;
};
using LogDialog = LogDialogOf<SKindaDialog>;
using LogModal = LogDialogOf<SModalDialog>;

class SKindaPaneTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    pane = std::make_unique<LogPane>(log);
  }
  // Dialogs go before the pane because they were built with a pointer to it, and the base fixture
  // is torn down last.
  void TearDown() override {
    dialogs.clear();
    pane.reset();
    KitTest::TearDown();
  }
  static XEvent EventAt(LONG x, LONG y) {
    XEvent e;
    e.where = XPoint(x, y);
    return e;
  }
  void Move(LONG x, LONG y) { pane->MouseMove(EventAt(x, y)); }
  // Registration order is the order in which the pane offers input, so tests list dialogs by
  // priority. The returned reference stays good until `dialogs` is cleared, since growth of the
  // vector moves the owning pointers and not the dialogs.
  LogDialog& Dialog(std::string name, XRect area, int answer) {
    auto d = std::make_unique<LogDialog>(log, std::move(name), area, answer, pane.get(), nullptr, 0);
    d->Register();
    dialogs.push_back(std::move(d));
    return static_cast<LogDialog&>(*dialogs.back());
  }
  // The pane is handed a plain pointer and `dialogs` keeps ownership. The dialog becomes modal
  // through SetModalDialog alone, without the Register call that Dialog makes.
  LogModal& Modal(XRect area, int answer) {
    auto d = std::make_unique<LogModal>(log, "modal", area, answer, pane.get(), nullptr, 1, 0);
    pane->SetModalDialog(d.get());
    dialogs.push_back(std::move(d));
    return static_cast<LogModal&>(*dialogs.back());
  }

  // Declared before the pane and dialogs, so it is destroyed after them and their references to it
  // stay valid.
  Log log;
  std::unique_ptr<LogPane> pane;
  std::vector<std::unique_ptr<SKindaDialog>> dialogs;
};

// The press at (10, 10) lies in both "other" and the hot rectangle, yet the modal dialog alone
// hears of it, as an outside press. Command 300150 falls in the pane's own range 300100 to 300199
// and bypasses the dialog; 7 does not, and returns the dialog's 0.
TEST_F(SKindaPaneTest, AModalDialogTakesPressesKeysAndForeignCommands) {
  pane->SetOwnCommandRange(300100, 300199);
  Modal(XRect(100, 100, 200, 200), 0);
  Dialog("other", XRect(0, 0, 640, 480), 1);
  pane->AddHotRect(XRect(0, 0, 50, 50));
  EXPECT_EQ(pane->MouseDown(EventAt(10, 10)), 0);
  XEvent key;
  EXPECT_EQ(pane->OnKeyDown(key), 0);
  EXPECT_EQ(pane->OnCommand(300150, 0), 1);
  EXPECT_EQ(pane->OnCommand(7, 0), 0);
  EXPECT_EQ(log, (Log{"modal outside 10,10", "modal key", "pane command 300150", "modal command 7"}));
}

// Both calls return 1, so the log is what shows that the receiver changed from the dialog to the
// pane.
TEST_F(SKindaPaneTest, WithoutARangeEveryCommandGoesToTheModalDialog) {
  Modal(XRect(0, 0, 1, 1), 1);
  EXPECT_EQ(pane->OnCommand(300150, 0), 1);
  pane->SetModalDialog(nullptr);
  EXPECT_EQ(pane->OnCommand(300150, 0), 1);
  EXPECT_EQ(log, (Log{"modal command 300150", "pane command 300150"}));
}

// The dialog answers 0, so the press goes on to the layers, which hold nothing here, and the
// result is 0. The pane's unhandled hooks stay silent for the press and for the move at (10, 10).
TEST_F(SKindaPaneTest, APressUnderTheModalDialogThatItDoesNotTakeGoesToTheLayers) {
  Modal(XRect(100, 100, 200, 200), 0);
  EXPECT_EQ(pane->MouseDown(EventAt(150, 150)), 0);
  Move(150, 150);
  Move(10, 10);
  EXPECT_EQ(log, (Log{"modal down 150,150", "modal move 150,150"})) << "moves off the dialog reach nobody";
}

TEST_F(SKindaPaneTest, RegisteredDialogsGetPressesInOrderBeforeTheLayers) {
  Dialog("a", XRect(0, 0, 100, 100), 0);
  Dialog("b", XRect(50, 50, 150, 150), 1);
  Dialog("c", XRect(60, 60, 70, 70), 1);
  EXPECT_EQ(pane->MouseDown(EventAt(65, 65)), 1);
  EXPECT_EQ(log, (Log{"a down 65,65", "b down 65,65"})) << "c is under the point but b answered first";
  log.clear();
  // Here "b" takes the press, but "c" is still told of it: an answer stops later presses, not the
  // outside notices. In the first press "c" was under the point and so got neither.
  pane->MouseDown(EventAt(120, 120));
  EXPECT_EQ(log, (Log{"a outside 120,120", "b down 120,120", "c outside 120,120"}));
}

// "far" would answer 1 but does not contain (10, 10), so its answer does not stop the move. "near"
// does contain it, and "last" gets nothing.
TEST_F(SKindaPaneTest, MovesGoToEveryDialogUntilOneUnderThePointerAnswers) {
  Dialog("far", XRect(300, 300, 400, 400), 1);
  Dialog("near", XRect(0, 0, 100, 100), 1);
  Dialog("last", XRect(0, 0, 100, 100), 1);
  EXPECT_EQ(pane->OnMouseMove(EventAt(10, 10)), 1);
  EXPECT_EQ(log, (Log{"far move 10,10", "near move 10,10"}));
}

// The dialog's rectangle is empty, which shows that keys are offered without a hit test. Its 0
// lets the key travel on to the unhandled hook.
TEST_F(SKindaPaneTest, KeysGoToDialogsThenTheTextBoxesThenTheUnhandledHook) {
  Dialog("a", XRect(), 0);
  XEvent key;
  EXPECT_EQ(pane->OnKeyDown(key), 0);
  EXPECT_EQ(log, (Log{"a key", "unhandled key"}));
}

// (60, 10) lies in both rectangles and index 0 wins. The leave event is measured from the
// rectangle being left, so (150, 20) is logged as "150,20" by the first tracker and then as
// "100,20" by the second, and (300, 300) as "250,300".
TEST_F(SKindaPaneTest, OverlappingHotRectsSelectTheEarlierAndMovingAcrossLeavesThenEnters) {
  pane->AddHotRect(XRect(0, 0, 100, 100));
  pane->AddHotRect(XRect(50, 0, 200, 100));
  Move(60, 10);
  EXPECT_EQ(GetCurrentHotRectIndex(), 0);
  Move(150, 20);
  EXPECT_EQ(GetCurrentHotRectIndex(), 1);
  Move(160, 30);
  Move(300, 300);
  EXPECT_EQ(GetCurrentHotRectIndex(), -1);
  EXPECT_EQ(log, (Log{"enter 0", "tracker enter 60,10", "leave 0", "tracker leave 150,20", "enter 1",
                      "tracker enter 100,20", "tracker move 110,30", "leave 1", "tracker leave 250,300",
                      "unhandled move 300,300"}));
  EXPECT_EQ(GetCurrentHotTracker(), nullptr);
}

// The press tracker is a separate object from the hot tracker, which survives the gesture. Its
// points use the rectangle's corner too: 125 - 100 and 135 - 100 give "25,35".
TEST_F(SKindaPaneTest, APressInAHotRectBecomesAPressTrackerOfTheGesture) {
  pane->AddHotRect(XRect(100, 100, 200, 200));
  Move(120, 130);
  SKindaTracker* hot = GetCurrentHotTracker();
  ASSERT_NE(hot, nullptr);
  EXPECT_EQ(pane->MouseDown(EventAt(125, 135)), 1);
  ASSERT_NE(hot->GetPressTracker(), nullptr);
  EXPECT_EQ(GetCurrentTracker(), hot->GetPressTracker());
  pane->MouseMove(EventAt(130, 140));
  pane->MouseUp(EventAt(131, 141));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(hot->GetPressTracker(), nullptr) << "the release deleted it and the hot tracker forgot it";
  EXPECT_EQ(GetCurrentHotTracker(), hot);
  EXPECT_EQ(log, (Log{"enter 0", "tracker enter 20,30", "track begin 25,35", "track move 30,40", "track end 31,41"}));
}

TEST_F(SKindaPaneTest, APressInAHotRectWithoutATrackerIsUnhandled) {
  pane->makeTrackers = false;
  pane->AddHotRect(XRect(0, 0, 50, 50));
  Move(10, 10);
  EXPECT_EQ(pane->MouseDown(EventAt(10, 10)), 0);
  EXPECT_EQ(log, (Log{"enter 0", "unhandled down 10,10"}));
}

// A drag that has nothing to do with hot rectangles, such as a slider's.
class SliderTracker : public XTracker {
 public:
  // Constructing the tracker is enough to make it the pane's current one; the test makes no
  // further call for that. The flag must outlive the tracker, as the destructor writes to it.
  SliderTracker(XBasicPane* pane, bool* deleted) : XTracker(pane, false), deleted_(deleted) {}
  ~SliderTracker() override { *deleted_ = true; }

 private:
  bool* deleted_;
};

TEST_F(SKindaPaneTest, AHotTrackerDeletesOnlyItsOwnPressTracker) {
  pane->AddHotRect(XRect(0, 0, 50, 50));
  Move(10, 10);
  bool deleted = false;
  auto* slider = new SliderTracker(pane.get(), &deleted);
  Move(300, 300);  // leaving the rectangle deletes the hot tracker
  EXPECT_FALSE(deleted);
  EXPECT_EQ(GetCurrentTracker(), slider);
  delete slider;
}

// The press ends before the rectangle is left, so "track end" precedes "leave 0". A leave carries
// no pointer position, and the closing events log 0,0.
TEST_F(SKindaPaneTest, LeavingDuringAPressEndsThePressAndTheHotTracker) {
  pane->AddHotRect(XRect(0, 0, 50, 50));
  Move(10, 10);
  pane->MouseDown(EventAt(10, 10));
  ASSERT_NE(GetCurrentTracker(), nullptr);
  EXPECT_EQ(pane->OnMouseLeave(), 0);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(GetCurrentHotTracker(), nullptr);
  EXPECT_EQ(GetCurrentHotRectIndex(), -1);
  EXPECT_EQ(log, (Log{"enter 0", "tracker enter 10,10", "track begin 10,10", "track end 0,0", "leave 0",
                      "tracker leave 0,0"}));
}

TEST_F(SKindaPaneTest, DeletingTheHotTrackerMidPressDeletesThePressTracker) {
  pane->AddHotRect(XRect(0, 0, 50, 50));
  Move(10, 10);
  pane->MouseDown(EventAt(10, 10));
  delete GetCurrentHotTracker();
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  // Nothing is left to receive this release; it checks that the pane does not reach for the
  // deleted press tracker.
  pane->MouseUp(EventAt(10, 10));
}

// Turning hot rectangles off ends the hover with 0,0 events, and moves then count as unhandled.
// The re-entry is expected at (20, 20), the last move's point, not at (10, 10) where the cursor
// was set.
TEST_F(SKindaPaneTest, SwitchingHotRectsOffEndsTheHoverAndOnReevaluatesAtTheNextPoll) {
  pane->AddHotRect(XRect(0, 0, 50, 50));
  SetCursorPos(10, 10);
  Move(10, 10);
  EXPECT_EQ(pane->EnableHotRects(0), 0);
  EXPECT_EQ(GetCurrentHotRectIndex(), -1);
  EXPECT_EQ(GetCurrentHotTracker(), nullptr);
  Move(20, 20);
  EXPECT_EQ(GetCurrentHotRectIndex(), -1) << "off until switched on";
  pane->EnableHotRects(1);
  pane->PollHover();  // the pointer has not moved, but the poll sees a change
  EXPECT_EQ(GetCurrentHotRectIndex(), 0);
  EXPECT_EQ(log, (Log{"enter 0", "tracker enter 10,10", "leave 0", "tracker leave 0,0", "unhandled move 20,20",
                      "enter 0", "tracker enter 20,20"}));
}

// Polling starts to matter after a first move has been seen. The last position is clamped to x =
// 639, so the leave is logged at 639 - 100 = 539, and unlike a real move it adds no "unhandled
// move" line.
TEST_F(SKindaPaneTest, ThePollFollowsAPointerThatMovedWithoutMessages) {
  pane->AddHotRect(XRect(100, 100, 200, 200));
  pane->PollHover();
  EXPECT_TRUE(log.empty()) << "no move seen yet";
  SetCursorPos(10, 10);
  Move(10, 10);
  SetCursorPos(150, 160);
  pane->PollHover();
  EXPECT_EQ(GetCurrentHotRectIndex(), 0);
  SetCursorPos(155, 160);
  pane->PollHover();
  SetCursorPos(700, 160);  // kept on the screen: (639, 160)
  pane->PollHover();
  EXPECT_EQ(GetCurrentHotRectIndex(), -1);
  EXPECT_EQ(log, (Log{"unhandled move 10,10", "enter 0", "tracker enter 50,60", "tracker move 55,60", "leave 0",
                      "tracker leave 539,60"}));
}

TEST_F(SKindaPaneTest, ThePollDoesNothingWhileTheProgramIsInTheBackground) {
  pane->AddHotRect(XRect(100, 100, 200, 200));
  SetCursorPos(10, 10);
  Move(10, 10);
  log.clear();
  // With no active window the poll must ignore the cursor, although (150, 150) is inside the
  // rectangle and would otherwise enter it.
  SetActiveWindow(nullptr);
  SetCursorPos(150, 150);
  pane->PollHover();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(GetCurrentHotRectIndex(), -1);
}

// The hover index is read through a free function, not the pane, so it could outlive the pane. If
// 0 were carried over, the new pane's move into its own rectangle 0 would look like no change and
// no enter would be logged. The second pane has trackers on by default, hence the extra line.
TEST_F(SKindaPaneTest, ANewPaneStartsOutsideEveryHotRect) {
  pane->AddHotRect(XRect(0, 0, 50, 50));
  pane->makeTrackers = false;
  Move(10, 10);
  EXPECT_EQ(GetCurrentHotRectIndex(), 0);
  pane.reset();
  EXPECT_EQ(GetCurrentActivityPane(), nullptr);
  pane = std::make_unique<LogPane>(log);
  EXPECT_EQ(GetCurrentActivityPane(), pane.get());
  pane->AddHotRect(XRect(0, 0, 50, 50));
  log.clear();
  Move(10, 10);
  EXPECT_EQ(log, (Log{"enter 0", "tracker enter 10,10"})) << "the first move into rectangle 0 enters it";
}

// Setting a modal dialog ends the hover at once, without waiting for a move. The dialogs are then
// destroyed while the pane lives, first the modal one and then a registered one, and the pane must
// drop its pointer to each.
TEST_F(SKindaPaneTest, AModalDialogResetsTheHoverAndADeletedDialogGetsNoMoreInput) {
  pane->AddHotRect(XRect(0, 0, 50, 50));
  Move(10, 10);
  log.clear();
  Modal(XRect(0, 0, 5, 5), 0);
  EXPECT_EQ(GetCurrentHotRectIndex(), -1);
  EXPECT_EQ(log, (Log{"leave 0", "tracker leave 0,0"}));
  dialogs.clear();
  EXPECT_EQ(pane->GetModalDialog(), nullptr);
  Dialog("gone", XRect(0, 0, 640, 480), 1);
  dialogs.clear();
  EXPECT_TRUE(pane->GetDialogs().empty());
}

}  // namespace
