// Value monitors: a live text that shows what its broadcaster sends and is laid out again only
// when the text changes, and the monitors of a model stacked in their column.
#include "models/monitors/KMonitor.h"
#include "models/monitors/KSmartMonitorSet.h"
#include "models/monitors/tests/ModelLayersFixture.h"

#include "framework/display/XSpriteAnimation.h"

#include <gtest/gtest.h>

namespace {

using modeltest::kLabelFont;

// Copied by pointer and length, so the result does not depend on a closing zero.
std::string TextOf(const CTextBox& box) { return std::string(box.GetText().GetText(), std::size_t(box.GetText().GetLength())); }

class MonitorTest : public modeltest::ModelLayersTest {};

TEST_F(MonitorTest, ShowsWhatItsBroadcasterSendsAndLaysOutOnlyWhenTheTextChanges) {
  KMonitor::Broadcaster values;
  KMonitor monitor(layer, XRect(100, 100, 160, 118), &values, kLabelFont);
  EXPECT_EQ(monitor.GetText(), "");
  EXPECT_EQ(monitor.GetRect(), XRect(100, 100, 160, 118));
  // Clears the damage left from making the monitor, so that the next Settle tells only of the
  // broadcast.
  Settle();
  values.Broadcast("12");
  EXPECT_EQ(monitor.GetText(), "12");
  EXPECT_EQ(TextOf(monitor.GetBox()), "12");
  EXPECT_FALSE(Settle().empty()) << "the new text is drawn";
  values.Broadcast("12");
  EXPECT_TRUE(Settle().empty()) << "the same text again is not laid out again";
  values.Broadcast("13");
  EXPECT_EQ(TextOf(monitor.GetBox()), "13");
  EXPECT_FALSE(Settle().empty());
  // Markup is read: a field no reader takes leaves nothing.
  values.Broadcast("a<<none>>b");
  // GetText keeps the text as sent, while the box holds what is left once the markup is read.
  EXPECT_EQ(monitor.GetText(), "a<<none>>b");
  EXPECT_EQ(TextOf(monitor.GetBox()), "ab");
}

TEST_F(MonitorTest, SizedToItsTextAtAPointAndMoved) {
  KMonitor::Broadcaster values;
  KMonitor label(layer, XPoint(50, 60), &values, kLabelFont);
  // The label was given a point and no size: its width comes from the text that arrives here.
  values.Broadcast("ab");
  EXPECT_EQ(label.GetRect().TopLeft(), XPoint(50, 60));
  EXPECT_EQ(label.GetRect().Width(), 4 + 1 + 4) << "two letters of 4 and the spacing between them";
  label.MoveTo({70, 80});
  EXPECT_EQ(label.GetRect().TopLeft(), XPoint(70, 80));
  label.MoveBy({-5, 2});
  EXPECT_EQ(label.GetRect().TopLeft(), XPoint(65, 82));
}

TEST_F(MonitorTest, LeavesItsBroadcasterWhenDeletedAndOutlivesOneDeletedFirst) {
  // On the heap, so that the test can delete it while a monitor is still linked to it.
  auto values = std::make_unique<KMonitor::Broadcaster>();
  {
    KMonitor monitor(layer, XRect(0, 0, 40, 18), values.get(), kLabelFont);
    EXPECT_EQ(values->GetLinkCount(), 1);
  }
  EXPECT_EQ(values->GetLinkCount(), 0);
  KMonitor monitor(layer, XRect(0, 0, 40, 18), values.get(), kLabelFont);
  values->Broadcast("7");
  // The monitor lives on to the end of the test, so its own unlinking must cope with a broadcaster
  // already gone.
  values.reset();
  EXPECT_EQ(monitor.GetText(), "7");
  KMonitor silent(layer, XRect(0, 20, 40, 38), nullptr, kLabelFont);
  EXPECT_EQ(TextOf(silent.GetBox()), "");
}

class MonitorSetTest : public modeltest::ModelLayersTest {
 protected:
  // All pictures are 20 high, so the column's height alone decides how many fit; the widths differ
  // because the texts must line up regardless of them.
  MonitorSetTest() {
    AddSolid(383001, 60, 20, 40);
    AddSolid(383002, 45, 20, 41);
    AddSolid(383003, 50, 20, 42);
  }
  // Layouts: picture, text rectangle left, value type.
  std::unique_ptr<KSmartMonitor> Make(LONG id) {
    const LONG left[] = {0, 40, 25, 30};
    // Checked before left or values is indexed by the id; ids outside 1 to 3 play the part of ids
    // without a layout.
    if (id < 1 || id > 3) return nullptr;
    return std::make_unique<KSmartMonitor>(KLayoutRecord{id, 383000 + id, {left[id], 2, left[id] + 50, 18}, id}, still,
                                           layer, &values[id], kLabelFont);
  }
  // Indexed by id like the lefts. As a member it outlives the monitors a test makes in its body.
  KMonitor::Broadcaster values[4];
};

TEST_F(MonitorSetTest, StacksItsMonitorsFromTheTopWithEveryValueTextAtOneColumn) {
  KSmartMonitorSet set;
  set.CreateMonitors({1, 2, 3}, [this](LONG id) { return Make(id); });
  ASSERT_EQ(set.GetCount(), 3u);
  EXPECT_EQ(set.GetMonitor(0).GetPosition(), KSmartMonitor::kOutOfSight) << "made out of sight";
  set.Layout(XRect(300, 100, 500, 150));
  EXPECT_EQ(set.GetColumn(), XRect(300, 100, 500, 150));
  // The greatest text left is 40: both texts start at 340; the second picture is 15 further right.
  EXPECT_EQ(set.GetMonitor(0).GetPosition(), XPoint(300, 100));
  EXPECT_EQ(set.GetMonitor(1).GetPosition(), XPoint(315, 120));
  EXPECT_EQ(set.GetMonitor(0).GetText().GetRect().left, 340);
  EXPECT_EQ(set.GetMonitor(1).GetText().GetRect().left, 340);
  // The picture's top of 120 plus the text rectangle's top of 2.
  EXPECT_EQ(set.GetMonitor(1).GetText().GetRect().top, 122);
  // 50 pixels hold two pictures of 20: the third stays out of sight.
  EXPECT_EQ(set.GetMonitor(2).GetPosition(), KSmartMonitor::kOutOfSight);
  EXPECT_EQ(set.GetMonitor(0).GetPicture()->GetPosition(), XPoint(300, 100));
  EXPECT_EQ(set.GetMonitor(0).GetSize(), XSize(60, 20));
  values[2].Broadcast("45");
  EXPECT_EQ(set.GetMonitor(1).GetText().GetText(), "45");
  // A taller column takes the third too.
  set.Layout(XRect(300, 100, 500, 160));
  // Three pictures of 20 fill 60 exactly, which still fits. The greatest left is 40 and the
  // third's is 30, so it sits 10 to the right and 40 down.
  EXPECT_EQ(set.GetMonitor(2).GetPosition(), XPoint(310, 140));
}

TEST_F(MonitorSetTest, SkipsTheIdsThatGiveNoMonitorAndDeletesItsOwn) {
  KSmartMonitorSet set;
  set.CreateMonitors({1, 99, 0, 2}, [this](LONG id) { return Make(id); });
  EXPECT_EQ(set.GetCount(), 2u) << "ids without a layout give no monitor and leave no hole";
  // The two monitors have put two items into the static layer; DeleteAll has to take them out
  // again.
  EXPECT_EQ(still->GetItemCount(), 2);
  set.Layout(XRect(0, 0, 200, 100));
  // Lefts of 40 and 25 put the second picture 15 to the right; the skipped ids take no room in the
  // stack.
  EXPECT_EQ(set.GetMonitor(1).GetPosition(), XPoint(15, 20));
  set.DeleteAll();
  EXPECT_EQ(set.GetCount(), 0u);
  EXPECT_EQ(still->GetItemCount(), 0);
  EXPECT_EQ(values[1].GetLinkCount(), 0);
  set.Layout(XRect(0, 0, 200, 100));  // none to stack
  KSmartMonitorSet none;
  none.CreateMonitors({}, [this](LONG id) { return Make(id); });
  EXPECT_EQ(none.GetCount(), 0u);
}

}  // namespace
