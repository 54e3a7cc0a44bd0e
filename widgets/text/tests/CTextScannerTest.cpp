// The field scanner: nested delimited fields and their removal, lines and fields, numbers,
// replacements, and the text arguments of the markup with their depth cap.
#include "TextFixture.h"
#include "widgets/text/CTextNumber.h"
#include "widgets/text/CTextScanner.h"
#include "widgets/text/EmbedRead.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

// Runs the scanner over small texts and checks three things together: the answer, the text it
// worked on and the position p. The scanner edits the buffer it was made with, so removals and
// replacements show in the test's own text. The finding and reading calls take p by reference,
// start there and leave it where the next call goes on, so a test that wants to search again from
// the front has to reset it. The last tests load stored texts through the fixture and follow a
// text that names itself.
class CTextScannerTest : public TextFixture {};

TEST_F(CTextScannerTest, NestedFieldsAreReadWhole) {
  CTextBuffer text("x<<a<<b>>c>>y");
  CTextScanner scanner(text);
  LONG p = 0;
  CTextBuffer field;
  // The inner pair at 4 and 7 is counted, so the field runs from 3 up to the closing pair at 10,
  // and p ends just past that pair, at 12.
  ASSERT_EQ(scanner.FindDelimitedStrings(p, "<<", ">>", field, 1, 0, 0), 1);
  EXPECT_EQ(field.ToString(), "a<<b>>c");
  EXPECT_EQ(p, 12);
  EXPECT_EQ(text.GetByte(p), 'y');
}

TEST_F(CTextScannerTest, TheRemoveFlagsCutTheSource) {
  // The flags cut independently, and p always ends on the y, wherever the cuts have moved it. With
  // only the delimiters removed, the outer pair goes and the inner one stays, which puts y at 8;
  // with only the field removed, the empty pair stays and y is at 5.
  struct Case {
    int removeDelimiters, removeField;
    const char* source;
    LONG p;
  } cases[] = {{1, 1, "xy", 1}, {1, 0, "xa<<b>>cy", 8}, {0, 1, "x<<>>y", 5}, {0, 0, "x<<a<<b>>c>>y", 12}};
  for (const Case& c : cases) {
    CTextBuffer text("x<<a<<b>>c>>y");
    CTextScanner scanner(text);
    LONG p = 0;
    CTextBuffer field;
    ASSERT_EQ(scanner.FindDelimitedStrings(p, "<<", ">>", field, 1, c.removeDelimiters, c.removeField), 1);
    EXPECT_EQ(field.ToString(), "a<<b>>c");
    EXPECT_EQ(text.ToString(), c.source) << c.removeDelimiters << c.removeField;
    EXPECT_EQ(p, c.p) << c.removeDelimiters << c.removeField;
  }
}

TEST_F(CTextScannerTest, AnUnmatchedOpeningIsNotAFieldAndLeavesPRightAfterIt) {
  CTextBuffer text("ab<<cd");
  CTextScanner scanner(text);
  LONG p = 0;
  CTextBuffer field("kept");
  // Both remove flags are set, yet nothing may be cut, because the closing delimiter is missing.
  // The opening stands at 2 and 3, hence p = 4.
  EXPECT_EQ(scanner.FindDelimitedStrings(p, "<<", ">>", field, 1, 1, 1), 0);
  EXPECT_EQ(p, 4);
  EXPECT_EQ(field.ToString(), "kept");
  EXPECT_EQ(text.ToString(), "ab<<cd");
}

TEST_F(CTextScannerTest, TheNthFieldAndCharacterDelimiters) {
  CTextBuffer text("(a)(b(c))(d)");
  CTextScanner scanner(text);
  LONG p = 0;
  CTextBuffer field;
  // The count runs over outer fields only: (c) belongs to the second field. If it counted by
  // itself, the search for a fourth field below would succeed.
  ASSERT_EQ(scanner.FindDelimitedChars(p, '(', ')', field, 2, 0, 0), 1);
  EXPECT_EQ(field.ToString(), "b(c)");
  EXPECT_EQ(p, 9);
  p = 0;
  EXPECT_EQ(scanner.FindDelimitedChars(p, '(', ')', field, 4, 0, 0), 0);
}

TEST_F(CTextScannerTest, LinesEndAtReturnsAndSkipALineFeed) {
  CTextBuffer text("one\r\ntwo\rthree");
  CTextScanner scanner(text);
  LONG p = 0;
  CTextBuffer line;
  ASSERT_EQ(scanner.ReadLine(p, line, 0), 1);
  EXPECT_EQ(line.ToString(), "one");
  ASSERT_EQ(scanner.ReadLine(p, line, 0), 1);
  EXPECT_EQ(line.ToString(), "two");
  // With a last argument of 0 an unfinished line is refused, and p stays at its start: the same
  // line is read by the next call, which passes 1.
  EXPECT_EQ(scanner.ReadLine(p, line, 0), 0) << "the last line has no return";
  EXPECT_EQ(line.ToString(), "two");
  ASSERT_EQ(scanner.ReadLine(p, line, 1), 1);
  EXPECT_EQ(line.ToString(), "three");
  EXPECT_EQ(scanner.ReadLine(p, line, 1), 0);
}

TEST_F(CTextScannerTest, FieldsEndWithAnEmptyFieldAtTheEnd) {
  CTextBuffer text("12 34");
  CTextScanner scanner(text);
  LONG p = 0;
  CTextBuffer field;
  ASSERT_EQ(scanner.ReadField(p, field, ' ', 1), 1);
  EXPECT_EQ(field.ToString(), "12");
  ASSERT_EQ(scanner.ReadField(p, field, ' ', 1), 1);
  EXPECT_EQ(field.ToString(), "34");
  // At the end of the text a last argument of 1 still gives an answer of 1 with an empty field, so
  // that answer does not prove that a field was there. With 0 the answer is 0.
  ASSERT_EQ(scanner.ReadField(p, field, ' ', 1), 1);
  EXPECT_TRUE(field.IsEmpty());
  EXPECT_EQ(scanner.ReadField(p, field, ' ', 0), 0);
}

TEST_F(CTextScannerTest, NumbersReadFromFieldsAndAnEmptyFieldReadsAsZero) {
  // The two blanks enclose an empty field, which is the one that spacing reads. The x is no
  // number, yet its read answers 1, as the answer tells of the field and not of the conversion; u
  // drops from 9 to 0.
  CTextBuffer text("1234  -7 300 x");
  CTextScanner scanner(text);
  LONG p = 0;
  LONG id = 0;
  SHORT spacing = 5, offset = 0;
  BYTE low = 0;
  DWORD u = 9;
  EXPECT_EQ(scanner.ReadLong(p, id, ' ', 1), 1);
  EXPECT_EQ(scanner.ReadShort(p, spacing, ' ', 1), 1);
  EXPECT_EQ(scanner.ReadShort(p, offset, ' ', 1), 1);
  EXPECT_EQ(scanner.ReadByte(p, low, ' ', 1), 1);
  EXPECT_EQ(scanner.ReadUnsigned(p, u, ' ', 1), 1);
  EXPECT_EQ(id, 1234);
  EXPECT_EQ(spacing, 0);
  EXPECT_EQ(offset, -7);
  EXPECT_EQ(low, 44);
  EXPECT_EQ(u, 0u);
}

TEST_F(CTextScannerTest, CountsFoldLettersWhenAsked) {
  CTextBuffer text("aAbA a");
  CTextScanner scanner(text);
  EXPECT_EQ(scanner.CountChar('a', 0), 2);
  EXPECT_EQ(scanner.CountChar('A', 1), 4);
  // The range starts at index 1 and takes in index 3: A, b, A, so two letters when case is folded.
  // The range below may reach past the six characters.
  EXPECT_EQ(scanner.CountRange('a', 1, 3, 1), 2);
  EXPECT_EQ(scanner.CountRange(' ', 0, 100, 0), 1);
}

TEST_F(CTextScannerTest, ReplaceAllJoinsAndStopsEvenWhenTheReplacementHoldsThePattern) {
  // In "aaa" the first replacement joins its "a" to the one that follows, which makes a new match
  // and a count of 2. In "aa" with "ba" the inserted "a" must not be matched again, or the
  // replacing would never end.
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* result;
    LONG replaced;
  } cases[] = {{"(1,2) (3,4)", ") (", ",", "(1,2,3,4)", 1},
               {"aaa", "aa", "a", "a", 2},
               {"aa", "a", "ba", "baba", 2},
               {"xax", "a", "aa", "xaax", 1},
               {"none", "q", "r", "none", 0}};
  for (const Case& c : cases) {
    CTextBuffer text(c.text);
    CTextScanner scanner(text);
    LONG p = 0;
    EXPECT_EQ(scanner.ReplaceAll(p, CTextBuffer(c.pattern), CTextBuffer(c.replacement), 1), c.replaced) << c.text;
    EXPECT_EQ(text.ToString(), c.result) << c.text;
  }
}

TEST_F(CTextScannerTest, RemoveNthBeyondTheOccurrencesChangesNothing) {
  CTextBuffer text("a-b");
  CTextScanner scanner(text);
  LONG p = 0;
  EXPECT_EQ(scanner.RemoveNth(p, CTextBuffer("-"), 2), 0);
  EXPECT_EQ(text.ToString(), "a-b");
  EXPECT_EQ(p, 3);
  // The failed search has left p at the end of the text, so it must go back for the dash to be
  // found. The call with n = 0 must not move p past the dash either, since p is not reset after
  // it.
  p = 0;
  EXPECT_EQ(scanner.RemoveNth(p, CTextBuffer("-"), 0), 0);
  EXPECT_EQ(scanner.RemoveNth(p, CTextBuffer("-"), 1), 1);
  EXPECT_EQ(text.ToString(), "ab");
  EXPECT_EQ(p, 1);
  p = 2;
  // The character before p is b, not the x of the pattern. It is replaced all the same: only the
  // pattern's length counts here.
  EXPECT_EQ(scanner.ReplaceNth(p, CTextBuffer("x"), CTextBuffer("YZ"), -1), 1) << "n < 0 cuts before p unchecked";
  EXPECT_EQ(text.ToString(), "aYZ");
}

TEST_F(CTextScannerTest, AnObjectMarkMatchesOnlyTheSameObject) {
  CTextBuffer text("a");
  CountedObj* object = PlaceObject(text, 1);
  (void)object;
  CTextBuffer same;
  same.SetText(text);  // shares the object
  // This text has the same two characters as the first but an object of its own, so a comparison
  // of the characters alone would wrongly match it.
  CTextBuffer other("a");
  PlaceObject(other, 1);
  CTextScanner scanner(text);
  LONG p = 0;
  EXPECT_EQ(scanner.Find(p, text.GetLength(), same, 0, 2), 1);
  EXPECT_EQ(p, 0);
  p = 0;
  EXPECT_EQ(scanner.Find(p, text.GetLength(), other, 0, 2), 0);
  EXPECT_EQ(p, text.GetLength());
  p = -1;
  EXPECT_EQ(scanner.Find(p, 10, same, 0, 1), 0);
  EXPECT_EQ(p, -1);
}

TEST_F(CTextScannerTest, TextArgumentsTurnEscapedReturnsAndLoadResIds) {
  AddText(kText, 42, "loaded<<none>>!");
  // The doubled backslash puts a backslash and an r into the text, and the scanner turns the two
  // into one return. The blanks inside the braces are not part of the argument. The loaded text is
  // read as markup too, so its own field vanishes from it.
  CTextBuffer text("<<frac { a\\rb }  { ResID:42 } >>");
  CTextScanner scanner(text);
  LONG p = 0;
  CTextBuffer arg;
  ASSERT_EQ(scanner.ReadTextArg(p, arg, nullptr), 1);
  EXPECT_EQ(arg.ToString(), "a\rb");
  ASSERT_EQ(scanner.ReadTextArg(p, arg, nullptr), 1);
  EXPECT_EQ(arg.ToString(), "loaded!");
  CTextBuffer untouched("kept");
  EXPECT_EQ(scanner.ReadTextArg(p, untouched, nullptr), 0);
  EXPECT_EQ(untouched.ToString(), "kept");
}

// A keyword whose object reads one text argument, as fractions and hyperlinks do.
class ArgObj : public EmbedObj {
 public:
  ArgObj() : EmbedObj(kParseMode) {}
  // The scanner gets a copy, because field is const and a scanner can cut its text. The depth is
  // taken before the argument is read and 1 is added for this parse, so the outermost object
  // records 1.
  void Parse(const CTextBuffer& field, LONG& p) override {
    EmbedObj::Parse(field, p);
    CTextBuffer source(field);
    CTextScanner scanner(source);
    maxDepth = std::max(maxDepth, CTextScanner::GetTextArgDepth() + 1);
    scanner.ReadTextArg(p, argument, reader);
  }
  CTextBuffer argument;
  // Static, because the nested objects are made by the reader, out of the test's reach. The test
  // must therefore reset it before it reads.
  static inline int maxDepth = 0;
  static inline EmbedRead* reader = nullptr;  // the reader of the text arguments
};

class ArgReader : public EmbedRead {
 public:
  int ReadTag(CTextBuffer& text, LONG& p, const CTextBuffer& field) override {
    // The base reader goes first, and only a field it does not take is checked for the extra
    // keyword. An answer of 0 leaves the field unread.
    if (EmbedRead::ReadTag(text, p, field) != 0) return 1;
    FourCharCode keyword = 0;
    if (!KeywordOf(field, keyword) || keyword != MakeFourCharCode('t', 'a', 'r', 'g')) return 0;
    return PlaceParsed(std::make_unique<ArgObj>(), text, p, field);
  }
};

TEST_F(CTextScannerTest, ATextThatNamesItselfStopsAtTheDepthCap) {
  AddText(kText, 7, "<<targ { ResID:7 } >>");
  ArgReader reader;
  ArgObj::maxDepth = 0;
  ArgObj::reader = &reader;
  CTextBuffer text(7, &reader, 1);
  EXPECT_EQ(text.GetLength(), 1);
  // The object at the cap is still parsed and records one more than the cap, but its own argument
  // loads no further text. The depth must be back at 0 afterwards, or later texts would start with
  // less room.
  EXPECT_EQ(ArgObj::maxDepth, CTextScanner::kMaxTextArgDepth + 1);
  EXPECT_EQ(CTextScanner::GetTextArgDepth(), 0);
}

TEST_F(CTextScannerTest, ExtractFromDotTakesTheExtensionWithoutTheLastCharacter) {
  CTextBuffer name("file.txt");
  CTextScanner scanner(name);
  CTextBuffer out("x");
  EXPECT_TRUE(scanner.ExtractFromDot(name, out));
  EXPECT_EQ(out.ToString(), ".tx");
  CTextBuffer plain("file");
  CTextScanner none(plain);
  // Without a dot the output is emptied, not kept: it still held ".tx" from the call above.
  EXPECT_FALSE(none.ExtractFromDot(plain, out));
  EXPECT_TRUE(out.IsEmpty());
}

}  // namespace
