// The markup's objects as the base reader makes them: pictures, animations, text boxes; the
// examples of the markup (fields that become objects, vanish, stay unread or nest), the
// sharing of objects between texts and the field text each object writes back.
#include "MarkupFixture.h"
#include "widgets/text/CTextBoxSettings.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedAnimation.h"
#include "widgets/text/EmbedFraction.h"
#include "widgets/text/EmbedHyperLink.h"
#include "widgets/text/EmbedRead.h"
#include "widgets/text/EmbedSprite.h"
#include "widgets/text/EmbedTextBox.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

// The 23 numbers of a 'tbox' field: a 60 by 20 frame at (100, 50), font 200012, a border of
// colour 162 and width 2, background colour 79, line spacing 999.
constexpr const char kBoxNumbers[] = "0 0 200012 -1 100 50 160 70 0 0 0 0 0 0 162 2 -1 0 0 999 1 79 1";

// Reads markup, then checks the text that results, the objects behind its marks and how they
// behave in a box. A field that makes an object leaves one mark character, whose index leads
// ObjectAt to the object, and WriteMarkup turns such a text back into fields. Texts share their
// objects by counting references, so some tests follow who keeps an object alive. Others take away
// the picture, the animation or the environment an object depends on and check that it stays
// usable with no size.
class EmbedObjectsTest : public MarkupTest {};

TEST_F(EmbedObjectsTest, ASpriteFieldBecomesOneMarkBetweenItsNeighbours) {
  const CTextBuffer text = Read("a<<sprt 1234 2 3>>b");
  // The mark is the character 0xFF. The literal is split after it because b is a hex digit and
  // would be read as part of the escape.
  ASSERT_EQ(text.ToString(), "a\xFF" "b");
  auto* sprite = ObjectAt<EmbedSprite>(text, 1);
  ASSERT_NE(sprite, nullptr);
  EXPECT_TRUE(sprite->IsReady());
  EXPECT_EQ(sprite->GetTag(), kSpriteTag);
  EXPECT_EQ(sprite->GetKind(), EmbedObj::kOrdinary);
  EXPECT_EQ(sprite->GetSpriteId(), kPicture);
  EXPECT_EQ(sprite->GetSpacing(), 2);
  EXPECT_EQ(sprite->GetOffset(), 3);
  EXPECT_EQ(sprite->GetSize(), XSize(6, 5));
  EXPECT_EQ(text.GetEmbedCount(), 1);
}

TEST_F(EmbedObjectsTest, FieldsVanishStayUnreadOrReadByTheRules) {
  // A closed field always leaves the text, even when its keyword is unknown, too short or in
  // capitals, and only a known one leaves a mark. A field that is never closed stays as plain
  // characters, delimiters included, and does not disturb the fields before it.
  struct Case {
    const char* markup;
    const char* text;
    LONG objects;
  } cases[] = {
      {"a<<none>>b", "ab", 0},
      {"<<>>x", "x", 0},
      {"a<<zzzz 1 2>>b", "ab", 0},
      {"p<<abc>>q", "pq", 0},
      {"<<sprt 5>> x <<", "\xFF x <<", 1},
      {"<<sprt 5 x", "<<sprt 5 x", 0},
      {"a<<sprt 5>>b<<sprt 5 c", "a\xFF" "b<<sprt 5 c", 1},
      {"<<sprt 5>><<anim>>z<<none>>", "\xFF\xFFz", 2},
      {"<<SPRT 5>>x", "x", 0},
  };
  for (const Case& c : cases) {
    const CTextBuffer text = Read(c.markup);
    EXPECT_EQ(text.ToString(), c.text) << c.markup;
    EXPECT_EQ(text.GetEmbedCount(), c.objects) << c.markup;
  }
  CTextBuffer plain("ab");
  LONG p = 1;
  EmbedRead base;
  // ReadTag only reports that it does not know the keyword. Taking the field out of the text is
  // done elsewhere, as the table above shows for the same keyword.
  EXPECT_EQ(base.ReadTag(plain, p, CTextBuffer("zzzz 1")), 0);
  EXPECT_EQ(base.ReadTag(plain, p, CTextBuffer("none")), 1);
  EXPECT_EQ(base.ReadTag(plain, p, CTextBuffer("segm { a } 0")), 0) << "figures are the geometry reader's";
  EXPECT_EQ(reader->ReadTag(plain, p, CTextBuffer("segm { a } 0")), 1);
  // The four calls share this text and position. A single mark means that only the last call
  // inserted an object, though "none" was answered with 1 as well.
  EXPECT_EQ(plain.ToString(), "a\xFF" "b");
}

TEST_F(EmbedObjectsTest, AFieldInATextArgumentIsReadWithTheOuterField) {
  // The inner field ends with the same delimiter as the outer one, so the outer field has to be
  // matched by nesting. Ended at the first closing pair, it would lose the numerator and the
  // denominator.
  const CTextBuffer text = Read("x<<frac { <<sprt 1234 0 0>> } { 1 } { 2 } 300099 300099>>y");
  ASSERT_EQ(text.ToString(), "x\xFFy");
  auto* fraction = ObjectAt<EmbedFraction>(text, 1);
  ASSERT_NE(fraction, nullptr);
  ASSERT_EQ(fraction->GetWhole().ToString(), "\xFF");
  EXPECT_NE(ObjectAt<EmbedSprite>(fraction->GetWhole(), 0), nullptr);
  EXPECT_EQ(fraction->GetNumerator().ToString(), "1");
  EXPECT_EQ(fraction->GetDenominator().ToString(), "2");
  // The sum is 11: the picture is 6 columns wide and stands as the whole part, followed by one
  // column of gap and a digit of 4.
  EXPECT_EQ(fraction->GetSize().cx, 6 + 1 + 4) << "the picture, the gap and the wider digit";
}

TEST_F(EmbedObjectsTest, TwoBlanksReadAnEmptyArgumentAsZero) {
  // The blanks are separators one by one, so the empty place between them is the spacing, and 4 is
  // read as the offset. Taken as a single separator, they would make 4 the spacing.
  const CTextBuffer text = Read("<<sprt 1234  4>>");
  auto* sprite = ObjectAt<EmbedSprite>(text, 0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetSpacing(), 0);
  EXPECT_EQ(sprite->GetOffset(), 4);
}

TEST_F(EmbedObjectsTest, APictureThatNoArchiveHoldsLeavesAnEmptyObjectAndTheTextKept) {
  const CTextBuffer text = Read("a<<sprt 777 1 1>>b");
  ASSERT_EQ(text.ToString(), "a\xFF" "b");
  auto* sprite = ObjectAt<EmbedSprite>(text, 1);
  ASSERT_NE(sprite, nullptr);
  // The missing picture shows only in the size: the mark and the object are there as usual, so the
  // indices of the characters after it do not change.
  EXPECT_EQ(sprite->GetSize(), XSize(0, 0));
  EXPECT_FALSE(sprite->GetSprite().HasImage());
  // Drawn in a box, it takes no room and draws nothing.
  CTextBox& box = Make(XRect(0, 0, 100, 20), 0, text);
  EXPECT_EQ(text.FindEmbed(1)->GetDrawnRect().Width(), 0);
  EXPECT_EQ(box.GetText().ToString(), "a\xFF" "b");
}

TEST_F(EmbedObjectsTest, CopiedTextsShareTheirObjectsUntilTheLastGoes) {
  auto text = std::make_unique<CTextBuffer>(Read("<<sprt 1234 0 0>>"));
  EmbedCount* count = text->FindEmbed(0)->GetCount();
  EXPECT_EQ(count->GetReferenceCount(), 1);
  auto copy = std::make_unique<CTextBuffer>(*text);
  CTextBuffer part;
  copy->Extract(part, 0, 1);
  // The original, its copy and the extracted part hold one reference each.
  EXPECT_EQ(count->GetReferenceCount(), 3);
  EXPECT_TRUE(text->SameEmbedAt(part, 0, 0));
  EXPECT_EQ(copy->FindEmbed(0)->Name().ToString(), EmbedRef::kCopyName);
  text.reset();
  copy.reset();
  // The count can still be read through this pointer because the part holds the last reference.
  EXPECT_EQ(count->GetReferenceCount(), 1);
  EXPECT_EQ(ObjectAt<EmbedSprite>(part, 0)->GetSize(), XSize(6, 5)) << "still alive in the last text";
}

TEST_F(EmbedObjectsTest, AnAnimFieldGivesAnObjectThatTakesNoRoomAndDrawsNothing) {
  const CTextBuffer text = Read("a<<anim>>b");
  auto* animation = ObjectAt<EmbedAnimation>(text, 1);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->GetTag(), kAnimationTag);
  EXPECT_EQ(animation->GetSize(), XSize(0, 0));
  EXPECT_EQ(animation->GetAnimation(), nullptr);
  // With no animation behind the object, raising and drawing have nothing to work on. The test
  // passes if both calls simply return.
  animation->BringToFront();
  XPixelMap map(XSize(4, 4));
  animation->Draw(XPoint(1, 1), XPoint(0, 0), map, XRect(0, 0, 4, 4));
  // In a box: laid out, drawn, raised and pressed like any text.
  CTextBox& box = Make(XPoint(0, 0), text);
  // Two glyphs of 4 and the gap between them: the object adds neither columns nor a gap of its
  // own.
  EXPECT_EQ(box.GetFrame().Width(), 4 + 1 + 4);
  box.BringToFront();
  EXPECT_EQ(box.OnMouseDown(Press(2, 2)), 1);
}

TEST_F(EmbedObjectsTest, AnEmbeddedAnimationMovesWithItsTextAndMayGoWithItsLayerFirst) {
  auto* sprite = new CTextSpriteAnimation(layer, XRect(0, 0, 8, 6));
  CTextBuffer text("ab");
  EmbedRef ref(std::make_unique<EmbedAnimation>(sprite, 0, 0));
  ASSERT_TRUE(text.InsertEmbed(ref, 1, 0));
  CTextBox& box = Make(XPoint(100, 40), text);
  EXPECT_EQ(ref.GetObject()->GetSize(), XSize(8, 6));
  // The a takes 4 columns and a gap. The baseline is row 40 + 9 = 49, and a sprite 6 rows high
  // that ends on it starts at 44.
  EXPECT_EQ(sprite->GetRect().TopLeft(), XPoint(100 + 5, 40 + 9 - 6 + 1)) << "after a, on the baseline";
  box.MoveTo(XPoint(200, 40));
  EXPECT_EQ(sprite->GetRect().TopLeft(), XPoint(200 + 5, 44));
  // The box and its text still hold the object at this point. It must forget the sprite, or the
  // last MoveTo would reach an animation that no longer exists.
  delete sprite;  // the layer's doing: the object lets go
  EXPECT_EQ(ref.GetObject()->GetAnimation(), nullptr);
  EXPECT_EQ(ref.GetObject()->GetSize(), XSize(0, 0));
  box.MoveTo(XPoint(10, 10));
}

TEST_F(EmbedObjectsTest, ATextBoxFieldMakesTheBoxOfItsSettingsThatMovesWithTheText) {
  const CTextBuffer text = Read((std::string("ab<<tbox ") + kBoxNumbers + ">>c").c_str());
  auto* object = ObjectAt<EmbedTextBox>(text, 2);
  ASSERT_NE(object, nullptr);
  CTextBox* inner = object->GetBox();
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->GetFrame(), XRect(100, 50, 160, 70));
  EXPECT_EQ(inner->GetMode(), CTextBox::kFixedFrame);
  EXPECT_EQ(inner->GetBorderColour(), 162);
  EXPECT_EQ(inner->GetBorderWidth(), 2);
  EXPECT_EQ(inner->GetBackColour(), 79);
  EXPECT_TRUE(inner->GetText().IsEmpty());
  EXPECT_EQ(object->GetSize(), XSize(60, 20));
  // The object hands out the box's own animation and not a copy, so what moves one moves the
  // other.
  EXPECT_EQ(object->GetAnimation(), inner->GetAnimation());
  EXPECT_EQ(object->IsAnimation(), 1);
  // Drawn in a box, it moves to its place in the line: after "ab", its bottom row on the
  // baseline (row 20 of a box whose ascent it raised to 20).
  CTextBox& outer = Make(XPoint(10, 300), text);
  // Two glyphs with their gaps take 10 columns. With the baseline on row 20, a box 20 rows high
  // that ends there starts on row 1.
  EXPECT_EQ(inner->GetFrame().TopLeft(), XPoint(10 + 10, 300 + 1));
  // The raised ascent of 20, the baseline row itself and the descent of the font.
  EXPECT_EQ(outer.GetFrame().Height(), 20 + 1 + kDescent);
  // Presses on it go to its own animation, not through the outer text.
  EXPECT_EQ(text.FindEmbed(2)->OnMouseDown(Press(25, 305)), 0);
}

TEST_F(EmbedObjectsTest, ATextBoxFieldReadsMissingNumbersAsZeroAndNeedsAnEnvironment) {
  const CTextBuffer text = Read("<<tbox 5 6 300099 -1>>");
  auto* object = ObjectAt<EmbedTextBox>(text, 0);
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetBox(), nullptr);
  CTextBoxSettings settings;
  object->GetBox()->GetSettings(settings);
  EXPECT_EQ(settings.borderWidth, 0);
  EXPECT_EQ(settings.lineSpacing, 0) << "not the record's default of 999";
  EXPECT_EQ(settings.backSpriteId, 0);
  // The field stops before the four numbers of the frame, so the corner comes from the first two
  // numbers, 5 and 6.
  EXPECT_EQ(object->GetBox()->GetFrame().TopLeft(), XPoint(5, 6));

  boxes.clear();
  environment.reset();
  // No reader is passed, and the field is still read: the object is there, and only the box inside
  // it is missing.
  CTextBuffer bare((std::string("<<tbox ") + kBoxNumbers + ">>").c_str(), nullptr, 1);
  auto* lonely = ObjectAt<EmbedTextBox>(bare, 0);
  ASSERT_NE(lonely, nullptr);
  EXPECT_EQ(lonely->GetBox(), nullptr) << "no fonts, no box";
  EXPECT_EQ(lonely->GetSize(), XSize(0, 0));
}

TEST_F(EmbedObjectsTest, ATextBoxFieldWhoseBackgroundPictureIsMissingKeepsItsBackgroundColour) {
  // The 777 stands for a background picture that cannot be loaded, and 79 is the background
  // colour. The pixel checked below is the middle of the 40 by 14 frame, away from its edges.
  const CTextBuffer text = Read("a<<tbox 0 0 300099 -1 0 0 40 14 0 0 0 0 0 0 162 0 777 0 0 999 1 79 1>>b");
  auto* object = ObjectAt<EmbedTextBox>(text, 1);
  ASSERT_NE(object, nullptr);
  ASSERT_NE(object->GetBox(), nullptr);
  EXPECT_EQ(object->GetSize(), XSize(40, 14));
  EXPECT_EQ(Pixel(*object->GetBox()->GetAnimation()->GetPixelMap(), 20, 7), 79);
}

TEST_F(EmbedObjectsTest, EachObjectWritesAFieldThatReadsBackTheSame) {
  // These fields are spelled just as the objects write them, down to the blank after "anim" and
  // the two blanks in empty braces, because the written text is compared character by character.
  const char* fields[] = {
      "sprt 1234 2 -3",
      "frac { 1 } { 3 } { 4 } 300099 5100",
      "frac { <<sprt 5 0 0>> } { 1 } {  } 300099 300099",
      "link { (40,50) (41,51) } { (40,60) } 4 300100",
      "link {  } {  } -1 0",
      "anim ",
      "segm { AB } 200012",
      "_ray { <<sqrt { 2 } 5200>> } 300099",
      "line { Line } 200012",
      "_arc { Arc } 5200",
      "sqrt { 22 } 300099",
  };
  for (const char* field : fields) {
    const CTextBuffer text = Read((std::string("<<") + field + ">>").c_str());
    ASSERT_EQ(text.GetEmbedCount(), 1) << field;
    CTextBuffer written;
    WriteMarkup(text, written);
    EXPECT_EQ(written.ToString(), std::string("<<") + field + ">>");
    CTextBuffer again;
    // The second round shows that the written field is itself readable and settles at once:
    // reading and writing it again changes nothing.
    WriteMarkup(Read(written.GetText()), again);
    EXPECT_EQ(again.ToString(), written.ToString());
  }
  const CTextBuffer box = Read((std::string("<<tbox ") + kBoxNumbers + ">>").c_str());
  CTextBuffer written;
  WriteMarkup(box, written);
  CTextBuffer again;
  WriteMarkup(Read(written.GetText()), again);
  // The written box field is compared with its own second writing and not with its source, since
  // it is not spelled the same. It starts with the corner 100 50 where the source has 0 0, and has
  // the width 60 where the source has -1.
  EXPECT_EQ(again.ToString(), written.ToString());
  EXPECT_EQ(written.ToString().substr(0, 29), "<<tbox 100 50 200012 60 100 5");
}

}  // namespace
