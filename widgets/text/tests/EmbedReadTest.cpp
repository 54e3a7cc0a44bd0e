// The markup reader: fields become objects or vanish, unmatched fields stay as text, and readers
// of other modules add keywords through the extension contract.
#include "TextFixture.h"
#include "widgets/text/CTextNumber.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedRead.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

// Checks how markup between << and >> turns into embedded objects, mostly by building a
// CTextBuffer with a TestReader and looking at the resulting text. The reader matches a field's
// keyword and has a ParsedObj placed, which reads its own arguments; the text then holds a 0xFF at
// that position, where FindEmbed finds the object. The last tests leave the reader out and check
// an object's written tag and the routing of presses.
constexpr FourCharCode kTestTag = MakeFourCharCode('t', 'e', 's', 't');

// An object that reads an id, a spacing and an offset, as the sprite object does.
class ParsedObj : public CountedObj {
 public:
  ParsedObj() { MakeUnready(); }
  // The base call comes first, and the three reads then share p, each going on where the one
  // before stopped, so their order is the order of the arguments in the markup.
  void Parse(const CTextBuffer& field, LONG& p) override {
    EmbedObj::Parse(field, p);
    CTextBuffer source(field);
    CTextScanner scanner(source);
    scanner.ReadLong(p, id, ' ', 1);
    SHORT s = 0, o = 0;
    scanner.ReadShort(p, s, ' ', 1);
    scanner.ReadShort(p, o, ' ', 1);
    SetSpacing(s);
    SetOffset(o);
  }
  LONG id = 0;
};

class TestReader : public EmbedRead {
 public:
  int ReadTag(CTextBuffer& text, LONG& p, const CTextBuffer& field) override {
    // The base reader goes first and a nonzero answer ends the search; returning 0 further down
    // means the keyword is not known here either.
    if (EmbedRead::ReadTag(text, p, field) != 0) return 1;
    FourCharCode keyword = 0;
    if (!KeywordOf(field, keyword) || keyword != kTestTag) return 0;
    return PlaceParsed(std::make_unique<ParsedObj>(), text, p, field);
  }
};

// TextFixture's destructor expects no live CountedObj, so each test also checks that its objects
// were deleted.
class EmbedReadTest : public TextFixture {};

TEST_F(EmbedReadTest, EmptyNoneAndUnknownFieldsVanish) {
  struct Case {
    const char* markup;
    const char* text;
  } cases[] = {{"a<<none>>b", "ab"},          {"<<>>x", "x"},
               {"a<<zzzz 1 2>>b", "ab"},      {"<<test 5>> x <<", "\xFF x <<"},
               {"<<test 5 x", "<<test 5 x"}, {"p<<abc>>q", "pq"}};
  TestReader reader;
  for (const Case& c : cases) {
    CTextBuffer text(c.markup, &reader, 1);
    EXPECT_EQ(text.ToString(), c.text) << c.markup;
  }
}

TEST_F(EmbedReadTest, TheBaseReaderAnswersOnlyForItsOwnKeywords) {
  EmbedRead reader;
  CTextBuffer text("ab");
  LONG p = 1;
  // A 1 means the field was dealt with, not that something was placed: "none" leaves the text as
  // it was.
  EXPECT_EQ(reader.ReadTag(text, p, CTextBuffer("none")), 1);
  EXPECT_EQ(reader.ReadTag(text, p, CTextBuffer("zzzz 1")), 0);
  EXPECT_EQ(reader.ReadTag(text, p, CTextBuffer("non")), 0);
  EXPECT_EQ(reader.ReadTag(text, p, CTextBuffer("segm { AB } 0")), 0) << "the geometry reader's";
  EXPECT_EQ(text.ToString(), "ab");
  EXPECT_EQ(reader.ReadTag(text, p, CTextBuffer("sprt 0 1 2")), 1);
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(text.ToString(), "a\xFF" "b");
}

TEST_F(EmbedReadTest, AReaderOfItsOwnPlacesParsedObjects) {
  TestReader reader;
  CTextBuffer text("a<<test 1234 2 3>>b", &reader, 1);
  ASSERT_EQ(text.ToString(), "a\xFF" "b");
  const EmbedRef* ref = text.FindEmbed(1);
  ASSERT_NE(ref, nullptr);
  auto* object = dynamic_cast<ParsedObj*>(ref->GetObject());
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->IsReady());
  EXPECT_EQ(object->GetTag(), kTestTag);
  EXPECT_EQ(object->id, 1234);
  EXPECT_EQ(object->GetSpacing(), 2);
  EXPECT_EQ(object->GetOffset(), 3);
}

TEST_F(EmbedReadTest, TwoBlanksReadAnEmptyArgumentAsZero) {
  TestReader reader;
  // The first blank ends the 9 and the second ends an empty spacing, so 4 lands in the offset.
  CTextBuffer text("<<test 9  4>>", &reader, 1);
  auto* object = dynamic_cast<ParsedObj*>(text.FindEmbed(0)->GetObject());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetSpacing(), 0);
  EXPECT_EQ(object->GetOffset(), 4);
}

TEST_F(EmbedReadTest, ConsecutiveFieldsEachGetTheirMark) {
  TestReader reader;
  CTextBuffer text("<<test 1>><<test 2>>z<<none>>", &reader, 1);
  EXPECT_EQ(text.ToString(), "\xFF\xFFz");
  EXPECT_EQ(text.GetEmbedCount(), 2);
  EXPECT_EQ(dynamic_cast<ParsedObj*>(text.FindEmbed(0)->GetObject())->id, 1);
  EXPECT_EQ(dynamic_cast<ParsedObj*>(text.FindEmbed(1)->GetObject())->id, 2);
}

TEST_F(EmbedReadTest, ObjectsWriteTheirTagBack) {
  CountedObj object(kTestTag);
  CTextBuffer out("<<");
  object.Write(out);
  EXPECT_EQ(out.ToString(), "<<test ");
}

TEST_F(EmbedReadTest, APressOnTheDrawnRectangleReachesTheObjectInItsCoordinates) {
  EmbedRef ref(std::make_unique<CountedObj>());
  ref.SetDrawnRect(XRect(10, 20, 30, 40));
  XEvent press;
  // Relative to the rectangle's top left corner, (12, 25) becomes (12 - 10, 25 - 20) = (2, 5).
  press.where = XPoint(12, 25);
  EXPECT_EQ(ref.OnMouseDown(press), 1);
  EXPECT_EQ(static_cast<CountedObj*>(ref.GetObject())->pressedAt, XPoint(2, 5));
  press.where = XPoint(30, 25);
  EXPECT_EQ(ref.OnMouseDown(press), 0) << "right edge excluded";
  // CountedObj would answer 1 to a press and (1, 1) lies inside the rectangle, so the 0 can only
  // come from the 'tbox' tag.
  EmbedRef box(std::make_unique<CountedObj>(MakeFourCharCode('t', 'b', 'o', 'x')));
  box.SetDrawnRect(XRect(0, 0, 50, 50));
  press.where = XPoint(1, 1);
  EXPECT_EQ(box.OnMouseDown(press), 0) << "text boxes take presses through their animations";
}

}  // namespace
