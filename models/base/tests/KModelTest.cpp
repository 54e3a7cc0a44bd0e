// A model on the page: placed with its background, drawing and stacked monitors, the mapping
// of model units to the drawing's pixels, hidden, moved with its drawing kept, shown with
// another spec, and what a model without a group or spec shows and answers.
#include "models/base/tests/ModelFixture.h"

#include "framework/display/XSpriteAnimation.h"

#include <gtest/gtest.h>

namespace {

using modeltest::ModelTest;
using modeltest::SegmentLines;

// A model is 100 units across. The scale is the shorter side less 4 pixels, divided by 100, as a
// 16.16 number: 204 x 154 gives 150 / 100 = 1.5, raw 0x18000. The origin is 2 along the shorter
// side and half the difference of the sides along the longer, here (204 - 154) / 2 = 25. A square
// counts as wide, with half of nothing, 0, for x.
TEST_F(ModelTest, MapsModelUnitsOntoTheShorterSideInsideATwoPixelMargin) {
  struct Case {
    XRect rect;
    LONG scaleRaw;
    XPoint origin;
    XPoint model, pixel;
  } cases[] = {
      {{10, 8, 214, 112}, 0x10000, {50, 2}, {100, 100}, {150, 102}},  // 204 x 104
      {{0, 0, 104, 104}, 0x10000, {0, 2}, {100, 100}, {100, 102}},    // square: (0, 2), not (2, 2)
      {{0, 0, 104, 204}, 0x10000, {2, 50}, {0, 0}, {2, 50}},          // taller than wide
      {{0, 0, 204, 154}, 0x18000, {25, 2}, {100, 10}, {175, 17}},     // 1.5 pixels a unit
      {{0, 0, 54, 54}, 0x8000, {0, 2}, {3, 3}, {2, 4}},               // half a pixel: 1.5 rounds to 2
  };
  // Pixels count from the rectangle's own corner: the first case starts at (10, 8), and neither
  // number enters its origin or its pixel. In the fourth, (100, 10) becomes 25 + 150 and 2 + 15,
  // which is (175, 17).
  for (const auto& c : cases) {
    const modeltest::PointSpec spec;
    KModelLines lines(c.rect, spec);
    EXPECT_EQ(lines.GetScale().Raw(), c.scaleRaw) << c.rect.Width() << "x" << c.rect.Height();
    EXPECT_EQ(lines.GetOrigin(), c.origin) << c.rect.Width() << "x" << c.rect.Height();
    EXPECT_EQ(lines.ModelToPixel(c.model), c.pixel) << c.rect.Width() << "x" << c.rect.Height();
    EXPECT_EQ(lines.GetRect(), c.rect);
  }
  const modeltest::PointSpec spec;
  KModelLines lines(XRect(0, 0, 204, 154), spec);
  EXPECT_EQ(lines.ModelLengthToPixels(40), 60);
  EXPECT_EQ(lines.ModelLengthToPixels(-3), -5) << "-4.5 rounds away from zero";
}

TEST_F(ModelTest, IsPlacedWithItsBackgroundDrawingAndMonitorsAtThePoint) {
  std::unique_ptr<KModel> model = Read("angle 1 1 1");
  EXPECT_EQ(model->GetExtent(), XSize(420, 120)) << "the background picture's size, before it is shown";
  EXPECT_EQ(model->GetValue(1), -1) << "not placed";
  model->MoveTo({30, 40});  // the first MoveTo shows it
  ASSERT_TRUE(model->IsShown());
  KModelGroup* group = model->GetGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsPlaced());
  EXPECT_EQ(group->GetPosition(), XPoint(30, 40));
  EXPECT_EQ(group->GetBackground()->GetPosition(), XPoint(30, 40));
  EXPECT_EQ(group->GetBackground()->GetSpriteId(), modeltest::kBackground);
  SegmentLines* lines = Segment(*model).Lines();
  ASSERT_NE(lines, nullptr);
  // The format's rectangle (10, 8, 214, 112) moved by the point (30, 40).
  EXPECT_EQ(lines->GetRect(), XRect(40, 48, 244, 152));
  EXPECT_EQ(lines->GetSpecId(), 1);
  // The segment from the model point (50, 50) to the spec's (20, 30), in the secondary colour.
  EXPECT_EQ(lines->centre->GetPosition(), XPoint(40 + 50 + 50, 48 + 2 + 50));
  // An endpoint is the rectangle's corner plus the origin (50, 2) plus the model point at scale 1.
  // The centre is at (140, 100) and the end at (110, 80), so the point halfway, tested below for
  // the segment's colour, is (125, 90).
  EXPECT_EQ(lines->end->GetPosition(), XPoint(40 + 50 + 20, 48 + 2 + 30));
  const XPoint mid = lines->GetBuffer().ToLocal(XPoint(40 + 50 + 35, 48 + 2 + 40));
  EXPECT_EQ(lines->GetBuffer().PixelAt(mid.x, mid.y), modeltest::kSecondColour);
  EXPECT_EQ(lines->segment->GetColor(), modeltest::kSecondColour);
  EXPECT_EQ(lines->follower->GetColor(), modeltest::kDrawColour) << "figures start in the draw colour";
  // Monitors of layouts 1 and 2 in the column (220, 8)-(400, 112) moved by the point: both
  // texts at the column's left + 40.
  KSmartMonitorSet& monitors = group->GetMonitors();
  ASSERT_EQ(monitors.GetCount(), 2u);
  EXPECT_EQ(monitors.GetMonitor(0).GetPosition(), XPoint(250, 48));
  // Layout 2 has its text 25 pixels in from its own left edge, so the monitor is set 15 to the
  // right of the column's left, 250, and the text begins at 265 + 25 = 290. The first monitor is
  // 20 high, which puts this one at 48 + 20.
  EXPECT_EQ(monitors.GetMonitor(1).GetPosition(), XPoint(265, 68));
  EXPECT_EQ(monitors.GetMonitor(1).GetText().GetRect().left, 290);
  // The first values were sent: the length 3.6 units shows 4, the spec id 1.
  EXPECT_EQ(monitors.GetMonitor(0).GetText().GetText(), "4");
  EXPECT_EQ(monitors.GetMonitor(1).GetText().GetText(), "1");
  // The sides of the segment are 30 and 20 pixels, so its length is about 36, or 3.6 in the unit
  // shown, rounded to 4.
  EXPECT_EQ(model->GetValue(1), 4);
  EXPECT_EQ(model->GetValue(2), -1) << "a value type the kind does not answer";
}

TEST_F(ModelTest, AFormatWithoutAColumnGetsNoMonitorsAndOptionsWithoutLayoutsNone) {
  std::unique_ptr<KModel> noColumn = Read("angle 2 1 1");
  noColumn->Show({0, 0});
  EXPECT_EQ(noColumn->GetGroup()->GetMonitors().GetCount(), 0u);
  std::unique_ptr<KModel> noLayouts = Read("angle 1 1 3");
  noLayouts->Show({0, 0});
  EXPECT_EQ(noLayouts->GetGroup()->GetMonitors().GetCount(), 0u);
  // The column comes from the format and is there even when the options ask for no monitors.
  EXPECT_EQ(noLayouts->GetGroup()->GetMonitors().GetColumn(), XRect(220, 8, 400, 112));
  // A layout id without a record gives no monitor and leaves no hole: {4 1 (2 77 1 ) 8}.
  std::unique_ptr<KModel> gap = Read("angle 1 1 4");
  gap->Show({0, 0});
  KSmartMonitorSet& monitors = gap->GetGroup()->GetMonitors();
  ASSERT_EQ(monitors.GetCount(), 2u);
  EXPECT_EQ(monitors.GetMonitor(0).GetText().GetText(), "1") << "layout 2 first";
  // Monitors stack in the order of the options' ids, not by layout number. Layout 2 takes 20
  // pixels from the column's top at 8, so the next begins at 28, with no room kept for the missing
  // 77.
  EXPECT_EQ(monitors.GetMonitor(1).GetPosition(), XPoint(220, 28)) << "layout 1 right below it";
}

// The first reference lacks its format record and the second its options record; either one alone
// is enough to leave the model without a group. Each call after that has to cope with the null
// group and leave the static layer empty.
TEST_F(ModelTest, WithoutAFormatOrOptionsRecordItHasNoGroupShowsNothingAndAnswersMinusOne) {
  for (const char* reference : {"angle 7 1 1", "angle 1 1 9"}) {
    std::unique_ptr<KModel> model = Read(reference);
    EXPECT_EQ(model->GetGroup(), nullptr) << reference;
    EXPECT_EQ(model->GetExtent(), XSize()) << reference;
    model->MoveTo({10, 10});
    EXPECT_EQ(model->GetGroup(), nullptr) << reference;
    EXPECT_EQ(model->GetValue(1), -1) << reference;
    model->ShowSpec(2, 0);
    model->Hide();
    EXPECT_EQ(still->GetItemCount(), 0) << reference;
  }
}

// Spec 40 is a set without members and 41 has no record. Unlike a missing format, this still gives
// the model a group, but the group stays unplaced with null lines, so a caller must check both the
// group and its lines.
TEST_F(ModelTest, ASpecThatResolvesToNoneShowsNoModel) {
  Manager().ReadSpecs(modeltest::Table({"<angle", "{40 set }", ">"}));
  for (const char* reference : {"angle 1 40 1", "angle 1 41 1"}) {
    std::unique_ptr<KModel> model = Read(reference);
    model->Show({10, 10});
    ASSERT_NE(model->GetGroup(), nullptr);
    EXPECT_FALSE(model->GetGroup()->IsPlaced()) << reference;
    EXPECT_EQ(model->GetGroup()->GetLines(), nullptr) << reference;
    EXPECT_EQ(still->GetItemCount(), 0) << "no background: " << reference;
    EXPECT_EQ(model->GetValue(1), -1) << reference;
  }
}

TEST_F(ModelTest, HidingDeletesTheGroupAndItsPartsAndHandsTheDrawingOn) {
  std::unique_ptr<KModel> model = Read("angle 1 1 1");
  model->Show({0, 0});
  // The count on the static layer is the baseline for the check after hiding: each of the three
  // parts must take itself off when the group is deleted.
  EXPECT_EQ(still->GetItemCount(), 3) << "the background and two monitor pictures";
  // Hide hands its state to the manager, which deletes it unless the keep switch is on at that
  // moment, so the switch has to surround the call.
  Manager().SetKeepStates(1);
  model->Hide();
  Manager().SetKeepStates(0);
  EXPECT_FALSE(model->IsShown());
  EXPECT_EQ(model->GetGroup(), nullptr);
  EXPECT_EQ(still->GetItemCount(), 0);
  EXPECT_EQ(Manager().GetQueuedStateCount(), 1u);
  model.reset();
  EXPECT_EQ(Manager().GetQueuedStateCount(), 1u) << "hidden already: deleting it queues nothing more";
}

TEST_F(ModelTest, MovingAShownModelKeepsItsRangesChoiceItsDrawingAndItsMonitorValues) {
  std::unique_ptr<KModel> model = Read("angle 1 9 1");
  model->Show({0, 0});
  const LONG chosen = Segment(*model).Lines()->GetSpecId();
  Segment(*model).Lines()->end->MoveTo({120, 30});
  // Sent by hand so that the text remembered next is the one for the dragged end and not for the
  // end's first place.
  Segment(*model).Lines()->BroadcastValues();
  const XString shown = model->GetGroup()->GetMonitors().GetMonitor(0).GetText().GetText();
  for (int i = 0; i < 10; ++i) {
    model->MoveTo({i * 5, 100 + i});
    // The drawing is asked for again after each move, so nothing here relies on a pointer held
    // across it.
    SegmentLines* lines = Segment(*model).Lines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetSpecId(), chosen) << "the concrete spec, not a new draw";
    EXPECT_EQ(model->GetSpecId(), chosen);
    // The end was dragged to (120, 30) with the model at (0, 0), so it must follow by exactly the
    // model's point: in the last round, at (45, 109), it is at (165, 139).
    EXPECT_EQ(lines->end->GetPosition(), XPoint(120 + i * 5, 30 + 100 + i)) << "the drag moves along";
    EXPECT_EQ(model->GetGroup()->GetMonitors().GetMonitor(0).GetText().GetText(), shown);
  }
  EXPECT_EQ(Manager().GetQueuedStateCount(), 0u);
  // A place queued by a move would match no model in the page's reading order, and on return each
  // later model would take the state meant for another.
  Manager().SetKeepStates(1);
  model->MoveTo({7, 7});
  EXPECT_EQ(Manager().GetQueuedStateCount(), 0u) << "a move queues nothing, even while keeping";
  Manager().SetKeepStates(0);
}

TEST_F(ModelTest, ShowsAnotherSpecInPlaceAndKeepsItsDrawingWhenTheSpecResolvesToNone) {
  std::unique_ptr<KModel> model = Read("angle 1 1 1");
  model->ShowSpec(2, 0);  // not placed: nothing
  model->Show({0, 0});
  SegmentLines* lines = Segment(*model).Lines();
  model->ShowSpec(2, 1);
  // The same object has to survive, since others may hold a pointer to it; the rebuilds counter
  // tells a rebuild from a drawing left alone.
  EXPECT_EQ(Segment(*model).Lines(), lines) << "the drawing rebuilt in place";
  EXPECT_EQ(lines->rebuilds, 1);
  EXPECT_EQ(lines->builtFrom, 2);
  EXPECT_TRUE(lines->end->IsLocked()) << "the lock flag locks every endpoint";
  // Two ids part here: builtFrom is the spec now drawn, 2, while GetSpecId on the drawing and on
  // the model still names 1, the spec it was made from.
  EXPECT_EQ(lines->GetSpecId(), 1) << "the drawing's spec id stays";
  EXPECT_EQ(model->GetSpecId(), 1) << "and so does the model's";
  EXPECT_EQ(lines->end->GetPosition(), lines->Pixel(80, 60));
  ASSERT_EQ(model->GetGroup()->GetMonitors().GetCount(), 2u) << "monitors made again";
  // The monitor shows the id of the spec now drawn, 2, although GetSpecId still answers 1.
  EXPECT_EQ(model->GetGroup()->GetMonitors().GetMonitor(1).GetText().GetText(), "2");
  model->ShowSpec(40, 0);  // no spec 40
  model->ShowSpec(77, 0);
  // The spec has to be resolved before anything is taken down, or a missing one would leave the
  // model with no drawing.
  EXPECT_EQ(lines->rebuilds, 1) << "a spec that resolves to none keeps the current drawing";
  EXPECT_EQ(lines->builtFrom, 2);
  // This is the only interactive model read in the test, so it is the current one and the call
  // reaches it.
  Manager().ShowSpecOnCurrentModel(3, 0);
  EXPECT_EQ(lines->builtFrom, 3);
}

TEST_F(ModelTest, APressOnTheDrawingIsTakenAndReachesNothingBelow) {
  std::unique_ptr<KModel> model = Read("angle 1 1 1");
  model->Show({0, 0});
  XEvent press;
  press.where = XPoint(60, 60);
  press.flag = 1;
  // The point (60, 60) lies in the drawing's rectangle, (10, 8) to (214, 112), and the answer 1
  // means the press was taken. The second point, (5, 5), is left of and above that rectangle.
  EXPECT_EQ(layer->MouseDown(press), 1);
  press.where = XPoint(5, 5);  // on the background only (the static layer does not take it)
  EXPECT_EQ(layer->MouseDown(press), 0);
}

// Moving the end makes the follower move a hidden endpoint, which opens a second change inside the
// first. Erasing and drawing have to wait for the outer change to finish; done at each level, the
// counts below would rise by two.
TEST_F(ModelTest, TwoEndpointMovesNestedInOneChangeRedrawTheFiguresOnce) {
  std::unique_ptr<KModel> model = Read("angle 1 1 1");
  model->Show({0, 0});
  SegmentLines* lines = Segment(*model).Lines();
  // Showing the model has drawn the figures already, so the draws are measured from here.
  const int segmentDraws = lines->segment->draws, followerDraws = lines->follower->draws;
  const int segmentErasures = lines->segment->erasures;
  // Clears what showing the model left to repaint, so the area found after the move belongs to the
  // move.
  Settle();
  lines->end->MoveTo({130, 60});
  EXPECT_EQ(lines->hidden->GetPosition(), XPoint(131, 60)) << "the follower moved its hidden endpoint inside the change";
  EXPECT_EQ(lines->segment->draws, segmentDraws + 1);
  EXPECT_EQ(lines->follower->draws, followerDraws + 1);
  EXPECT_EQ(lines->segment->erasures, segmentErasures + 1) << "erased at its old place";
  // Compared with 1 outright and not with a baseline, so showing the model must not count as a
  // recompute.
  EXPECT_EQ(lines->segment->recomputes, 1);
  // Each change that was opened has been closed. A count left above 0 would hold back the drawing
  // of later moves.
  EXPECT_EQ(lines->GetChangeCount(), 0);
  EXPECT_FALSE(Settle().empty()) << "the drawing's area is repainted";
  // The old segment is gone from the buffer, the new one there.
  const XPoint oldMid = lines->GetBuffer().ToLocal(XPoint(125, 90));
  EXPECT_EQ(lines->GetBuffer().PixelAt(oldMid.x, oldMid.y), 0);
  const XPoint newEnd = lines->GetBuffer().ToLocal(XPoint(130, 60));
  EXPECT_EQ(lines->GetBuffer().PixelAt(newEnd.x, newEnd.y), modeltest::kSecondColour);
  // MoveBy neither erases nor draws.
  lines->end->MoveBy({3, 3});
  EXPECT_EQ(lines->segment->draws, segmentDraws + 1);
  // The position is moved at once, from (130, 60) by (3, 3), even though the picture in the buffer
  // still shows the old place.
  EXPECT_EQ(lines->end->GetPosition(), XPoint(133, 63));
}

TEST_F(ModelTest, AnEndpointHoldsEachFigureOnceInAttachOrder) {
  std::unique_ptr<KModel> model = Read("angle 1 1 1");
  model->Show({0, 0});
  SegmentLines& lines = *Segment(*model).Lines();
  KEndpoint& end = *lines.end;
  // The segment and the follower were attached when the drawing was built, the segment first.
  ASSERT_EQ(end.GetFigures().size(), 2u);
  end.Attach(lines.segment.get());
  end.Attach(nullptr);
  // Attaching the segment again neither adds it twice nor moves it behind the follower, and a null
  // figure is ignored.
  EXPECT_EQ(end.GetFigures(), (std::vector<KGeomObject*>{lines.segment.get(), lines.follower.get()}));
  // The centre is locked although the options are interactive, so locking is a matter of each
  // endpoint and not only of the options.
  EXPECT_TRUE(lines.centre->IsLocked());
  EXPECT_FALSE(end.IsLocked()) << "interactive options";
  end.Lock();
  EXPECT_TRUE(end.IsLocked());
}

}  // namespace
