// The text box's companions: the caret's blink, the focus list, the box's animation, the text
// sprite's drag, the rectangle helpers, and who deletes a box's animation and a held sprite
// when the layer goes first.
#include "TextBoxFixture.h"
#include "framework/display/XTracker.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextSpriteTracker.h"
#include "widgets/text/RectGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

class TextBoxPartsTest : public TextBoxTest {
 protected:
  // Steps the layer at each millisecond until `ms` have passed, noting when the caret flips.
  std::vector<DWORD> RunLayer(CCursor& caret, DWORD ms) {
    std::vector<DWORD> flips;
    int phase = caret.GetPhase();
    for (DWORD t = 0; t < ms; ++t) {
      clock().Advance(1);
      layer->Step();
      if (caret.GetPhase() != phase) {
        phase = caret.GetPhase();
        flips.push_back(timeGetTime());
        EXPECT_EQ(caret.IsVisible(), phase != 0);
      }
    }
    return flips;
  }
};

TEST_F(TextBoxPartsTest, ThePlacedCaretBlinksEvery500MillisecondsUntilItsBlinkIsOff) {
  CTextBox& box = Make(XRect(10, 10, 100, 40), 1, CTextBuffer("ab"));
  CCursor& caret = *box.GetCursor();
  EXPECT_EQ(caret.IsOwned(), 0) << "not the layer's: neither pressed nor deleted with it";
  EXPECT_NE(caret.GetDueTime(), XAnimation::kStopped) << "placing the caret started it";
  const DWORD placed = timeGetTime();
  box.SetCaret(1);
  EXPECT_EQ(caret.GetDueTime(), LONG(placed + 500));
  const std::vector<DWORD> flips = RunLayer(caret, 2100);
  ASSERT_EQ(flips.size(), 4u);
  EXPECT_EQ(flips[0], placed + 501);
  for (std::size_t i = 1; i < flips.size(); ++i) EXPECT_EQ(flips[i] - flips[i - 1], 501u);
  // A key re-places it: shown at once, the next flip 500 ms later.
  box.OnKey(Key(CTextBox::kKeyEnd));
  EXPECT_TRUE(caret.IsVisible());
  const DWORD moved = timeGetTime();
  EXPECT_EQ(RunLayer(caret, 600).front(), moved + 501);

  caret.DisableBlink();
  EXPECT_FALSE(caret.IsVisible());
  EXPECT_TRUE(RunLayer(caret, 1500).empty()) << "hidden and no more steps";
  EXPECT_EQ(caret.GetDueTime(), XAnimation::kStopped);
  caret.EnableBlink();
  EXPECT_TRUE(caret.IsVisible()) << "shown at once";
}

TEST_F(TextBoxPartsTest, TheFocusListPassesTheFocusOnWhenABoxGoes) {
  Make(XRect(0, 0, 50, 20), 1, CTextBuffer("a"));
  Make(XRect(0, 30, 50, 50), 1, CTextBuffer("b"));
  Make(XRect(0, 60, 50, 80), 1, CTextBuffer("c"));
  CTextBoxList& list = *GetCurrentFocusList();
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetFocused(), boxes[2].get()) << "the newest editable box";
  // Focusing the focused box changes nothing.
  boxes[2]->GetCursor()->Hide();
  EXPECT_EQ(list.SetFocus(boxes[2].get()), 1);
  EXPECT_FALSE(boxes[2]->GetCursor()->IsVisible()) << "neither unfocused nor focused again";
  EXPECT_EQ(list.SetFocus(nullptr), 0);

  Make(XRect(0, 90, 50, 110), 1, CTextBuffer("d"));
  list.SetFocus(boxes[1].get());
  boxes.erase(boxes.begin() + 1);  // the focused middle box goes: the one after it has the focus
  EXPECT_EQ(list.GetFocused(), boxes[1].get()) << "the next box, not the first";
  EXPECT_FALSE(boxes[0]->IsFocused());
  EXPECT_TRUE(boxes[1]->IsFocused());
  list.SetFocus(boxes[0].get());
  boxes.erase(boxes.begin());  // the focused first box goes: the next one has the focus
  EXPECT_EQ(list.GetFocused(), boxes[0].get());
  EXPECT_TRUE(boxes[0]->IsFocused());
  EXPECT_TRUE(boxes[0]->GetCursor()->IsVisible());
  list.SetFocus(boxes[1].get());
  boxes.pop_back();  // the focused last box goes: the first one has it
  EXPECT_EQ(list.GetFocused(), boxes[0].get());
  boxes.clear();  // the only box goes: none
  EXPECT_EQ(list.GetFocused(), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  XEvent key = Key('Q', 'q');
  EXPECT_EQ(list.DispatchKey(key), 0) << "no focused box takes no key";
  EXPECT_EQ(environment->DispatchKey(key), 0);
}

TEST_F(TextBoxPartsTest, TheBoxsAnimationTakesPressesAnywhereInItsRectangle) {
  CTextBox& box = Make(XRect(100, 100, 200, 140), 0, CTextBuffer("ab"));
  CTextBoxAnimation& animation = *box.GetAnimation();
  EXPECT_EQ(Pixel(*animation.GetPixelMap(), 50, 30), 0) << "a transparent pixel";
  EXPECT_TRUE(animation.HitTest(150, 130));
  EXPECT_TRUE(animation.HitTest(100, 100));
  EXPECT_FALSE(animation.HitTest(200, 120));
  EXPECT_EQ(layer->FindAnimationAt(XPoint(150, 130)), &animation);
  EXPECT_EQ(layer->MouseDown(Press(150, 105)), 1) << "the box took it";
  box.Hide();
  EXPECT_FALSE(animation.HitTest(150, 130));
  EXPECT_EQ(animation.OnMouseDown(Press(150, 105)), 0);
}

TEST_F(TextBoxPartsTest, ABoxBroughtToTheFrontKeepsItsCaretInFrontOfIt) {
  CTextBox& lower = Make(XRect(10, 10, 100, 40), 1, CTextBuffer("ab"));
  lower.SetCaret(1);
  CTextBox& upper = Make(XRect(20, 20, 110, 50), 0, CTextBuffer("cd"));
  ASSERT_EQ(layer->GetAnimationAt(0), upper.GetAnimation()) << "the newest box is in front";
  lower.BringToFront();
  EXPECT_EQ(layer->GetAnimationAt(0), lower.GetCursor()) << "the caret stays visible over its box";
  EXPECT_EQ(layer->GetAnimationAt(1), lower.GetAnimation());
  EXPECT_EQ(layer->GetAnimationAt(2), upper.GetAnimation());
  // Moving the box keeps the caret in front as well, and on the same character.
  upper.BringToFront();
  const XPoint caretAt = lower.GetCursor()->GetRect().TopLeft();
  lower.MoveTo(XPoint(15, 12));
  EXPECT_EQ(lower.GetCursor()->GetRect().TopLeft(), caretAt + XPoint(5, 2));
  EXPECT_EQ(layer->GetAnimationAt(0), lower.GetCursor());
}

TEST_F(TextBoxPartsTest, RectangleCentresAndHalfSizesRoundDown) {
  EXPECT_EQ(GetRectCenter(XRect(0, 0, 5, 5)), XPoint(3, 3));
  EXPECT_EQ(GetRectHalfSize(XRect(0, 0, 5, 5)), XPoint(2, 2));
  EXPECT_EQ(GetRectCenter(XRect(10, 20, 14, 31)), XPoint(12, 26));
  EXPECT_EQ(GetRectHalfSize(XRect(0, 0, -3, 7)), XPoint(-2, 3));
}

class TextSpriteDragTest : public TextBoxPartsTest {
 protected:
  XEvent Mouse(LONG x, LONG y, int shift = 0) {
    XEvent e = Press(x, y);
    e.shift = shift;
    return e;
  }
  void TearDown() override { DeleteCurrentTracker(); }
};

TEST_F(TextSpriteDragTest, ADraggableSpriteFollowsThePointerInFrontAndGoesBackInTheZOrder) {
  auto* behind = new CTextSpriteAnimation(layer, XRect(0, 0, 10, 10));
  auto* sprite = new CTextSpriteAnimation(layer, XRect(50, 50, 60, 60), 1, CTextSpriteAnimation::kDragShift);
  sprite->SetHitMode(CTextSpriteAnimation::kHitRect);
  auto* front = new CTextSpriteAnimation(layer, XRect(0, 0, 10, 10));
  ASSERT_EQ(layer->GetAnimationAt(1), sprite);

  EXPECT_EQ(sprite->OnMouseDown(Mouse(52, 53)), 0) << "drag mode 1 wants Shift";
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  ASSERT_EQ(pane->MouseDown(Mouse(52, 53, 1)), 1);
  auto* drag = dynamic_cast<CTextSpriteTracker*>(GetCurrentTracker());
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->GetGrabOffset(), XPoint(2, 3));
  EXPECT_EQ(layer->GetAnimationAt(0), sprite) << "raised over everything";
  EXPECT_EQ(sprite->GetZ(), CTextSpriteTracker::kDragZ);
  pane->MouseMove(Mouse(82, 33));
  EXPECT_EQ(sprite->GetRect(), XRect(80, 30, 90, 40));
  pane->MouseMove(Mouse(-31000, 40000));
  EXPECT_EQ(sprite->GetRect().TopLeft(), XPoint(-31002, 32000)) << "the default limits are +/-32000";
  drag->SetLimits(XRect(0, 0, 100, 100));
  pane->MouseMove(Mouse(500, -5));
  EXPECT_EQ(sprite->GetRect().TopLeft(), XPoint(90, 0)) << "the whole sprite inside the limits";
  pane->MouseUp(Mouse(500, -5));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(sprite->GetZ(), 0);
  EXPECT_EQ(layer->GetAnimationAt(0), front);
  EXPECT_EQ(layer->GetAnimationAt(1), sprite) << "back behind the same neighbour";
  EXPECT_EQ(layer->GetAnimationAt(2), behind);
}

TEST_F(TextSpriteDragTest, ASpriteInPixelHitModeIgnoresPressesOnItsTransparentPixels) {
  auto* sprite = new CTextSpriteAnimation(layer, XRect(50, 50, 60, 60), 1);
  {
    XPixelMapBits bits(*sprite->GetPixelMap(), 1);
    bits.Row(5)[5] = 9;
  }
  EXPECT_EQ(pane->MouseDown(Mouse(51, 51)), 0);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(pane->MouseDown(Mouse(55, 55)), 1);
  EXPECT_NE(GetCurrentTracker(), nullptr);
  delete sprite;  // deleted in the middle of its drag: the rest moves nothing
  pane->MouseMove(Mouse(80, 80));
  pane->MouseUp(Mouse(80, 80));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
}

TEST_F(TextBoxPartsTest, AHeldSpriteIsDeletedOnceWhicheverGoesFirst) {
  CTextSpriteHandle<CTextSpriteAnimation> held(new CTextSpriteAnimation(layer, XRect(0, 0, 5, 5)));
  CTextSpriteHandle<CTextSpriteAnimation> other(new CTextSpriteAnimation(layer, XRect(0, 0, 5, 5)));
  EXPECT_EQ(layer->GetAnimationCount(), 2);
  other.reset();
  EXPECT_EQ(layer->GetAnimationCount(), 1) << "the handle deleted it and it left the layer";
  CTextBox& box = Make(XRect(10, 10, 100, 40), 1, CTextBuffer("ab"));
  box.SetCaret(1);
  environment.reset();  // fonts and focus list go first, as when a module closes
  pane.reset();         // then the layers, with the box and the handle still alive
  EXPECT_FALSE(held);
  EXPECT_TRUE(box.IsDetached());
  EXPECT_EQ(box.GetAnimation(), nullptr);
  EXPECT_EQ(box.GetCursor(), nullptr);
  EXPECT_EQ(box.GetOwner(), nullptr);
  boxes.clear();  // and the box goes without touching the layer, the fonts or the list
}

}  // namespace
