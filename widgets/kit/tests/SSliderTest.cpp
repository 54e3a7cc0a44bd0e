// The slider: the value range on the thumb's offset, presses on the track snapping to the
// nearest value, drags of the thumb, and the values kept inside the range.
#include "WidgetFixture.h"
#include "widgets/kit/SSlider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace widgettest;

constexpr LONG kTrack = 710001;  // 200 by 12
constexpr LONG kThumb = 710002;  // 20 by 12
constexpr XPoint kAt(100, 300);
constexpr XPoint kThumbOffset(10, 0);

class NotingSlider : public SSlider {
 public:
  using SSlider::SSlider;
  void OnValueChanged(LONG value) override { changes.push_back(value); }
  void OnThumbMoved() override { ++moved; }
  std::vector<LONG> changes;
  int moved = 0;
};

class SSliderTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    AddSolid(kTrack, 200, 12, 30);
    AddSolid(kThumb, 20, 12, 31);
    slider = new NotingSlider(layer, kAt, kTrack, kThumb, kThumbOffset);
  }
  LONG Offset() const { return slider->GetThumbOffset(); }
  // A press on the track whose thumb, centred under the pointer, lies at that offset.
  void PressAtOffset(LONG offset) { Press(kAt.x + offset + 10, kAt.y + 5); }
  NotingSlider* slider = nullptr;  // the layer's
};

TEST_F(SSliderTest, TheRangeSetsPixelsPerUnitAndValuesTheirOffsets) {
  slider->SetRange(0, 16);
  EXPECT_FLOAT_EQ(slider->GetPixelsPerUnit(), 10.0f);
  EXPECT_EQ(slider->GetHome(), XPoint(110, 300));
  struct Case {
    LONG value, offset;
  };
  for (const Case& c : {Case{7, 70}, Case{16, 170}, Case{0, 0}, Case{1, 10}, Case{-5, 0}, Case{40, 170}}) {
    slider->SetValue(c.value);
    EXPECT_EQ(slider->GetValue(), c.value) << "SetValue stores what it is given";
    EXPECT_EQ(Offset(), c.offset) << "value " << c.value;
  }
  EXPECT_EQ(slider->changes, (std::vector<LONG>{7, 16, 0, 1, -5, 40}));
}

TEST_F(SSliderTest, APressSnapsToTheNearestValueAndNeverPassesTheRange) {
  slider->SetRange(0, 16);
  struct Case {
    LONG offset, value, snapped;
  };
  // 74 is the Part's example; 165 to 170 would round to 17 without the clamp.
  for (const Case& c : {Case{74, 7, 70}, Case{75, 8, 80}, Case{165, 16, 170}, Case{170, 16, 170}, Case{-9, 0, 0},
                        Case{189, 16, 170}, Case{4, 0, 0}, Case{5, 1, 10}}) {
    PressAtOffset(c.offset);
    Release(kAt.x + c.offset + 10, kAt.y + 5);
    EXPECT_EQ(slider->GetValue(), c.value) << "offset " << c.offset;
    EXPECT_EQ(Offset(), c.snapped) << "offset " << c.offset;
  }
  for (LONG v : slider->changes) EXPECT_LE(v, 16);
}

TEST_F(SSliderTest, DraggingTheThumbFollowsThePointerAndSnapsOnTheRelease) {
  slider->SetRange(0, 16);
  slider->SetValue(2);
  slider->changes.clear();
  Press(kAt.x + 20 + 10, kAt.y + 5);  // on the thumb at offset 20: a drag, no press on the track
  EXPECT_EQ(slider->GetValue(), 2);
  MoveTo(kAt.x + 33 + 10, kAt.y + 5);
  EXPECT_EQ(Offset(), 33) << "the thumb follows smoothly while dragged";
  EXPECT_EQ(slider->GetValue(), 3);
  MoveTo(kAt.x + 500, kAt.y + 5);
  EXPECT_EQ(Offset(), 170);
  EXPECT_EQ(slider->GetValue(), 16) << "half a unit past the last value is still the last value";
  Release(kAt.x + 57 + 10, kAt.y + 40);
  EXPECT_EQ(slider->GetValue(), 6);
  EXPECT_EQ(Offset(), 60);
  EXPECT_EQ(slider->changes, (std::vector<LONG>{3, 16, 6}));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
}

TEST_F(SSliderTest, ARangeOfOneValueOrATrackTooShortHasNoUnitsAndGivesTheMin) {
  slider->SetRange(5, 5);
  EXPECT_FLOAT_EQ(slider->GetPixelsPerUnit(), 0.0f);
  EXPECT_EQ(slider->GetValue(), 5);
  PressAtOffset(120);
  EXPECT_EQ(slider->GetValue(), 5);
  EXPECT_EQ(Offset(), 0);
  Release(0, 0);

  AddSolid(710003, 30, 12, 30);  // a 30-pixel track: no room for a 20-pixel thumb and margins
  auto* narrow = new NotingSlider(layer, XPoint(10, 10), 710003, kThumb, kThumbOffset);
  narrow->SetRange(0, 16);
  EXPECT_FLOAT_EQ(narrow->GetPixelsPerUnit(), 0.0f);
  Press(40, 15);
  Release(40, 15);
  EXPECT_EQ(narrow->GetValue(), 0);
  EXPECT_EQ(narrow->GetThumbOffset(), 0);
}

TEST_F(SSliderTest, ANewRangePullsTheValueInsideAndTheSliderOutlivesNothing) {
  slider->SetRange(0, 16);
  slider->SetValue(12);
  slider->changes.clear();
  slider->SetRange(0, 8);
  EXPECT_EQ(slider->GetValue(), 8);
  EXPECT_EQ(Offset(), 170);
  slider->SetRange(10, 20);
  EXPECT_EQ(slider->GetValue(), 10);
  EXPECT_EQ(Offset(), 0);
  EXPECT_EQ(slider->changes, (std::vector<LONG>{8, 10}));
  // Deleting the slider takes its thumb; the layer deleting the thumb first is told.
  Press(kAt.x + 10 + 10, kAt.y + 5);
  delete slider;
  MoveTo(300, 300);
  Release(300, 300);
  slider = new NotingSlider(layer, kAt, kTrack, kThumb, kThumbOffset);
  delete slider->GetThumb();
  EXPECT_EQ(slider->GetThumb(), nullptr);
  slider->SetRange(0, 4);
  slider->SetValue(3);
  EXPECT_EQ(slider->GetValue(), 3);
}

}  // namespace
