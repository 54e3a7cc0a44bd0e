// Text-box editing and drawing: the caret's place (after a breaking blank, after a return, on a
// click), the editing keys, presses on objects, links and the caret, scrolling by lines, the
// background, border and caret colours, moving, and the damage an edit leaves.
#include "TextBoxFixture.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextFont.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

std::string RectText(const XRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// The caret's rectangle in pane coordinates.
XRect CaretRect(const CTextBox& box) {
  EXPECT_NE(box.GetCursor(), nullptr);
  return box.GetCursor() != nullptr ? box.GetCursor()->GetRect() : kEmptyRect;
}

class TextBoxEditingTest : public TextBoxTest {
 protected:
  // An editable 18-wide box at (100, 50): "ab cd" wraps after the blank.
  CTextBox& Editable(const char* text = "ab cd", LONG width = 18) {
    return Make(XRect(100, 50, 100 + width, 100), 1, CTextBuffer(text));
  }
  static std::string Text(const CTextBox& box) { return box.GetText().ToString(); }
};

TEST_F(TextBoxEditingTest, TheCaretAfterABreakingBlankGoesToTheNextLineForKeysAndStaysForAClick) {
  CTextBox& box = Editable();
  ASSERT_EQ(Texts(box), "ab |cd");
  EXPECT_TRUE(box.IsFocused());
  EXPECT_EQ(CaretRect(box), XRect(100, 50, 101, 63)) << "at the start, as high as the font's lines";
  box.SetCaret(3);
  EXPECT_EQ(CaretRect(box).TopLeft(), XPoint(100, 50 + 16)) << "keys: the start of the next line";
  EXPECT_EQ(box.GetCaretLine(), 2);
  // A click on the first line, then the caret at its end: it stays there.
  box.CaretIndexAt(5, 5);
  box.PlaceCaret(1);
  EXPECT_EQ(CaretRect(box).TopLeft(), XPoint(100 + 4 + 1 + 4 + 1 + 3, 50));
  // Typing goes to the start of the next line.
  box.PlaceCaret(0);
  EXPECT_EQ(box.OnKey(Key('X', 'x')), 1);
  EXPECT_EQ(Text(box), "ab xcd");
  EXPECT_EQ(box.GetCaret(), 4);
  EXPECT_EQ(CaretRect(box).TopLeft(), XPoint(100 + 4, 66));
}

TEST_F(TextBoxEditingTest, ACaretAfterAReturnSitsAtTheStartOfTheNextLine) {
  CTextBox& box = Editable("a\rb");
  box.SetCaret(2);
  EXPECT_EQ(CaretRect(box).TopLeft(), XPoint(100, 66));
  box.SetCaret(1);
  EXPECT_EQ(CaretRect(box).TopLeft(), XPoint(104, 50)) << "before the return: after the a";
  box.SetCaret(99);
  EXPECT_EQ(box.GetCaret(), 3) << "clamped to the text";
}

struct KeyCase {
  int vk;
  int character;
  LONG caretBefore;
  int answer;
  const char* text;
  LONG caretAfter;
};

TEST_F(TextBoxEditingTest, EditingKeysMoveTheCaretAndChangeTheText) {
  const KeyCase cases[] = {
      {8, 0, 0, 1, "ab cd", 0},              // backspace at the start: nothing deleted
      {8, 0, 2, 1, "a cd", 1},               // backspace deletes the character before the caret
      {36, 0, 4, 1, "ab cd", 0},             // home
      {35, 0, 1, 1, "ab cd", 5},             // end
      {37, 0, 0, 1, "ab cd", 0},             // left, not below 0
      {37, 0, 3, 1, "ab cd", 2},
      {39, 0, 5, 1, "ab cd", 5},             // right, not past the end
      {39, 0, 1, 1, "ab cd", 2},
      {38, 0, 4, 1, "ab cd", 4},             // up and down leave the caret index as it is
      {40, 0, 2, 1, "ab cd", 2},
      {13, 0, 2, 1, "ab\r cd", 3},           // return inserts a carriage return
      {32, ' ', 0, 1, " ab cd", 1},          // space
      {'Q', 'q', 5, 1, "ab cdq", 6},         // a character of the font
      {'3', '#', 1, 0, "ab cd", 1},          // a character without a glyph is not taken
      {16, 0, 1, 0, "ab cd", 1},             // Shift: no character
  };
  for (const KeyCase& c : cases) {
    CTextBox& box = Editable("ab cd", 60);
    box.SetCaret(c.caretBefore);
    EXPECT_EQ(box.OnKey(Key(c.vk, c.character)), c.answer) << c.vk;
    EXPECT_EQ(Text(box), c.text) << c.vk;
    EXPECT_EQ(box.GetCaret(), c.caretAfter) << c.vk;
    boxes.clear();
  }
  CTextBox& fixed = Make(XRect(0, 0, 60, 40), 0, CTextBuffer("ab"));
  EXPECT_EQ(fixed.OnKey(Key('Q', 'q')), 0) << "a box that is not editable takes no keys";
  EXPECT_EQ(Text(fixed), "ab");
  EXPECT_EQ(fixed.GetCursor(), nullptr);
}

TEST_F(TextBoxEditingTest, BackspaceAtTheStartStillPlacesTheCaretAndEditsRelayTheLines) {
  CTextBox& box = Editable();
  box.SetCaret(0);
  box.GetCursor()->Hide();
  EXPECT_EQ(box.OnKey(Key(8)), 1);
  EXPECT_TRUE(box.GetCursor()->IsVisible()) << "placed and shown again";
  box.SetCaret(5);
  for (int i = 0; i < 3; ++i) box.OnKey(Key(8));
  EXPECT_EQ(Text(box), "ab");
  EXPECT_EQ(Texts(box), "ab") << "laid out again after each deletion";
  EXPECT_EQ(box.GetFrame().Height(), 50) << "a fixed frame keeps its size";
}

TEST_F(TextBoxEditingTest, AClickPlacesTheCaretAndFocusesTheBox) {
  CTextBox& first = Editable();
  CTextBox& second = Make(XRect(300, 50, 400, 100), 1, CTextBuffer("cd"));
  EXPECT_TRUE(second.IsFocused()) << "a new editable box takes the focus";
  EXPECT_FALSE(first.IsFocused());
  EXPECT_FALSE(first.GetCursor()->IsVisible()) << "only the focused box shows its caret";
  EXPECT_EQ(GetCurrentFocusList()->GetFocused(), &second);
  // On c of "cd" in the second line, past its middle: the caret after it.
  EXPECT_EQ(first.OnMouseDown(Press(100 + 3, 50 + 20)), 1);
  EXPECT_TRUE(first.IsFocused());
  EXPECT_FALSE(second.IsFocused());
  EXPECT_EQ(first.GetCaret(), 4);
  EXPECT_EQ(CaretRect(first).TopLeft(), XPoint(100 + 4, 66));
  EXPECT_TRUE(first.GetCursor()->IsVisible());
  EXPECT_FALSE(second.GetCursor()->IsVisible());
  // Below the last line: the end of the text.
  first.OnMouseDown(Press(101, 98));
  EXPECT_EQ(first.GetCaret(), 5);
  EXPECT_EQ(first.GetCaretLine(), 2);
  // Outside the text rectangle nothing is taken.
  CTextBox& inset = Make(XRect(0, 200, 100, 260), 1, CTextBuffer("ab"), DefaultFontId, 0, XRect(10, 10, 90, 50));
  EXPECT_EQ(inset.OnMouseDown(Press(5, 205)), 0);
  EXPECT_EQ(inset.OnMouseDown(Press(15, 215)), 1);
}

// A hyperlink stand-in of kind 2 over two characters; it counts the trackers it was asked for.
class LinkStandIn : public EmbedObj {
 public:
  LinkStandIn() : EmbedObj(MakeFourCharCode('l', 'i', 'n', 'k'), kHyperLink, 0, 0, kReadyMode) { SetCoveredCount(2); }
  void StartLinkTracker(CTextBox&, EmbedRef& ref) override {
    ++trackers;
    at = ref.GetKey();
  }
  int trackers = 0;
  LONG at = -1;
};

TEST_F(TextBoxEditingTest, PressesGoToObjectsThenLinksThenTheCaret) {
  // a, the link's mark, then b c d: the link covers b and c.
  CTextBuffer text("abcd");
  auto link = std::make_unique<LinkStandIn>();
  LinkStandIn* raw = link.get();
  EmbedRef ref(std::move(link));
  ASSERT_TRUE(text.InsertEmbed(ref, 1, 0));
  CTextBox& box = Make(XRect(0, 0, 100, 40), 1, text);
  box.SetCaret(0);
  EXPECT_EQ(box.OnMouseDown(Press(13, 5)), 1) << "on c";
  EXPECT_EQ(raw->trackers, 1);
  EXPECT_EQ(raw->at, 1);
  EXPECT_EQ(box.GetCaret(), 0) << "a link press leaves the caret";
  EXPECT_EQ(box.OnMouseDown(Press(5, 5)), 1) << "on the link's mark";
  EXPECT_EQ(raw->trackers, 1);
  EXPECT_EQ(box.GetCaret(), 1);

  // An object drawn in the text takes a press on it first, relative to its drawn rectangle.
  CTextBuffer picture("xy");
  CountedObj* object = PlaceObject(picture, 0, std::make_unique<CountedObj>(MakeFourCharCode('p', 'i', 'c', 't'), XSize(6, 6)));
  CTextBox& withObject = Make(XRect(200, 0, 300, 40), 1, picture);
  withObject.SetCaret(3);
  EXPECT_EQ(withObject.OnMouseDown(Press(202, 5)), 1);
  EXPECT_EQ(object->pressedAt, XPoint(2, 1)) << "drawn from row 9 - 6 + 1 = 4";
  EXPECT_EQ(withObject.GetCaret(), 3);
}

TEST_F(TextBoxEditingTest, ScrollingMovesTheFirstShownLineWithinTheLines) {
  CTextBox& box = Make(XRect(0, 0, 60, 40), 1, CTextBuffer("a\rb\rc\rd"));
  XPixelMap& map = *box.GetAnimation()->GetPixelMap();
  EXPECT_EQ(box.ScrollLines(-1), 0) << "already at the first line";
  EXPECT_EQ(box.ScrollLines(1), 1);
  EXPECT_EQ(box.GetFirstLine(), 1);
  // The line before sets the offset: line 1's baseline 25 - 9 = 16.
  EXPECT_EQ(Line(box, 1).drawn.top, 16 - kAscent);
  EXPECT_LT(Line(box, 0).drawn.bottom, 0) << "a scrolled-out line lies above the frame";
  EXPECT_NE(Pixel(map, 0, 16), 0);
  // A click at the top finds the first shown line, not the one scrolled out.
  box.OnMouseDown(Press(1, 8));
  EXPECT_EQ(box.GetCaretLine(), 2);
  EXPECT_EQ(box.ScrollLines(10), 1);
  EXPECT_EQ(box.GetFirstLine(), 4) << "clamped to the line count";
  EXPECT_EQ(Rows(map).find('#'), std::string::npos) << "no line shown";
  EXPECT_EQ(box.ScrollLines(1), 0);
  // A caret on a line scrolled out stays inside the frame.
  box.SetCaret(0);
  EXPECT_GE(CaretRect(box).top, 0);
  EXPECT_LE(CaretRect(box).bottom, 40);
  box.ScrollLines(-4);
  EXPECT_NE(Pixel(map, 0, 0), 0) << "back at the first line";
}

TEST_F(TextBoxEditingTest, TheBackgroundBorderAndSpriteAreDrawnUnderTheText) {
  CTextBox& box = Make(XRect(0, 0, 40, 20), 0, CTextBuffer("ab"), DefaultFontId, 0x04);
  box.SetBackColour(12);
  box.SetBorder(7, 50);
  box.Relayout(1, 0);
  EXPECT_EQ(box.GetBorderWidth(), 10) << "cut to half the smaller side, and kept";
  XPixelMap& map = *box.GetAnimation()->GetPixelMap();
  EXPECT_EQ(Rows(map).find('.'), std::string::npos);
  EXPECT_EQ(Pixel(map, 0, 0), 7);
  EXPECT_EQ(Pixel(map, 16, 5), kInk) << "the text over the border";
  box.SetBorder(7, 2);
  box.Relayout(1, 0);
  EXPECT_EQ(Pixel(map, 1, 1), 7);
  EXPECT_EQ(Pixel(map, 2, 2), 12);
  EXPECT_EQ(Pixel(map, 39, 19), 7);

  AddSolid(6100, 5, 5, 33);
  box.SetBorder(7, 0);
  box.SetBackSprite(6100, XPoint(2, 3));
  box.Relayout(1, 0);
  EXPECT_EQ(Pixel(map, 2, 3), 33);
  EXPECT_EQ(Pixel(map, 1, 3), 12);
  EXPECT_EQ(Pixel(map, 6, 7), 33);
}

TEST_F(TextBoxEditingTest, TheCaretIsDrawnInTheInkThroughTheBoxsColours) {
  CTextBox& plain = Editable();
  EXPECT_EQ(Pixel(*plain.GetCursor()->GetPixelMap(), 0, 0), kInk);
  CTextBox& mapped = Make(XRect(300, 0, 360, 40), 1, CTextBuffer("ab"));
  CTextColorMap map;
  map.SetMapping(kInk, 77);
  mapped.SetColorMap(map);
  mapped.Relayout(1, 0);
  EXPECT_EQ(Pixel(*mapped.GetCursor()->GetPixelMap(), 0, 5), 77);
  EXPECT_EQ(Pixel(*mapped.GetAnimation()->GetPixelMap(), 0, 5), 77) << "and the text";
  EXPECT_EQ(mapped.GetFont()->DrawingMap().GetPairCount(), 0) << "the font's style is left as it was";
}

TEST_F(TextBoxEditingTest, MovingTheBoxTakesItsAnimationAndCaretAlong) {
  CTextBox& box = Editable();
  box.SetCaret(4);
  const XRect caret = CaretRect(box);
  box.MoveTo(XPoint(150, 80));
  EXPECT_EQ(box.GetFrame(), XRect(150, 80, 168, 130));
  EXPECT_EQ(box.GetAnimation()->GetRect(), box.GetFrame());
  EXPECT_EQ(CaretRect(box), caret.OffsetBy(XPoint(50, 30)));
  EXPECT_EQ(layer->GetAnimationAt(0), box.GetCursor()) << "the caret in front";
}

TEST_F(TextBoxEditingTest, ANewFrameMovesAndSizesTheBoxAndARedrawShowsNewColours) {
  // As a tool tip's balloon takes a shape: moved, sized, a text rectangle of its own.
  CTextBox& box = Make(XRect(10, 10, 100, 50), 0, CTextBuffer("ab"), DefaultFontId, 0x44);
  box.SetFrame(XRect(200, 100, 321, 163));
  box.SetTextRect(XRect(33, 6, 93, 41));
  box.Relayout(1, 0);
  EXPECT_EQ(box.GetFrame(), XRect(200, 100, 321, 163));
  EXPECT_EQ(box.GetAnimation()->GetRect(), box.GetFrame());
  EXPECT_EQ(Line(box, 0).x, 33 + 30 - 4) << "centred in the new text rectangle";
  pane->TickLayers();
  pane->TakeDamage();
  // A new style drawn over the lines (a pressed hyperlink's colours): seen at the next tick.
  CTextFont& font = *box.GetFont();
  font.DrawingMap().SetMapping(kInk, 90);
  box.Redraw();
  font.DrawingMap().Clear();
  XPixelMapBits bits = LockPixelMapBits(*box.GetAnimation()->GetPixelMap(), 1);
  EXPECT_EQ(bits.Row(Line(box, 0).drawn.top)[Line(box, 0).x], 90);
  pane->TickLayers();
  const std::vector<XRect> damage = pane->TakeDamage();
  ASSERT_FALSE(damage.empty());
  for (const XRect& r : damage) EXPECT_EQ(r.Intersect(box.GetFrame()), r);
}

TEST_F(TextBoxEditingTest, AnEditRepaintsOnlyInsideTheBoxsFrameAndCaret) {
  CTextBox& box = Make(XRect(200, 100, 300, 160), 1, CTextBuffer("ab cd"));
  CTextBox& other = Make(XRect(20, 20, 120, 60), 0, CTextBuffer("other"));
  pane->TickLayers();
  pane->TakeDamage();
  box.SetCaret(5);
  pane->TickLayers();
  pane->TakeDamage();
  const XRect before = CaretRect(box);
  std::vector<XEvent> keys = {Key('X', 'x'), Key(8), Key(8), Key(13), Key(37)};
  for (XEvent& key : keys) {
    ASSERT_EQ(environment->DispatchKey(key), 1);
    const std::vector<XRect> damage = pane->TakeDamage();
    EXPECT_FALSE(damage.empty()) << "the pane repainted";
    const XRect allowed = box.GetFrame().Union(before).Union(CaretRect(box));
    for (const XRect& r : damage) EXPECT_EQ(r.Intersect(allowed), r) << RectText(r) << " outside " << RectText(allowed);
  }
  EXPECT_EQ(other.GetText().ToString(), "other");
  box.Hide();
  XEvent q = Key('Q', 'q');
  EXPECT_EQ(environment->DispatchKey(q), 1) << "a hidden box still edits";
  pane->TakeDamage();
}

}  // namespace
