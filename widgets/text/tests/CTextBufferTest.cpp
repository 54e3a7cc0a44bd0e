// Text buffers: characters and terminator, the embed list kept right through insert, delete,
// copy and assignment, comparisons, and texts from resources and files.
#include "TextFixture.h"
#include "framework/core/XFile.h"
#include "platform/base/Exceptions.h"
#include "platform/testing/TestMachine.h"
#include "widgets/text/EmbedObj.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

// An embedded object shows up twice in a buffer: as one 0xFF character in the text and as an entry
// in the embed list that holds its position. The tests check both sides, because an edit that
// moved one without the other would leave an entry pointing at an ordinary character.
// CountedObj::alive tells whether the last reference has been released.
class CTextBufferTest : public TextFixture {};

TEST_F(CTextBufferTest, NewBuffersAreTerminated) {
  CTextBuffer empty;
  EXPECT_EQ(empty.GetLength(), 0);
  EXPECT_EQ(empty.GetByte(0), 0);
  CTextBuffer one('x');
  EXPECT_EQ(one.GetLength(), 1);
  EXPECT_EQ(one.GetByte(0), 'x');
  EXPECT_EQ(one.GetByte(1), 0);
  CTextBuffer counted("abcdef", 3);
  EXPECT_EQ(counted.ToString(), "abc");
  // A negative count gives an empty buffer instead of reading on to the end of the string.
  EXPECT_EQ(CTextBuffer("abc", -4).GetLength(), 0);
  EXPECT_EQ(CTextBuffer(XString("hi")).ToString(), "hi");
}

TEST_F(CTextBufferTest, TexIsPreferredOverTextAndAMissingTextSaysSo) {
  AddText(kTex, 7, "from TEX");
  AddText(kText, 7, "from TEXT");
  AddText(kText, 8, "only TEXT");
  // Id 7 exists under both types and the kTex one wins; id 8 has only kText, so the search must go
  // on to the second type.
  EXPECT_EQ(CTextBuffer(7, nullptr, 0).ToString(), "from TEX");
  EXPECT_EQ(CTextBuffer(8, nullptr, 0).ToString(), "only TEXT");
  CTextBuffer missing(9, nullptr, 1);
  EXPECT_EQ(missing.ToString(), "Couldn't find text");
  // The 18 characters are those of the substitute message, so a missing text yields a usable
  // buffer and callers cannot detect it by an empty length.
  EXPECT_EQ(missing.GetLength(), 18);
  EXPECT_EQ(missing.GetEmbedList(), nullptr);
  EXPECT_TRUE(alerts.empty()) << "a missing text is not an error";
}

TEST_F(CTextBufferTest, ALoadedTextHasItsMarkupReadOnlyWithTheFlag) {
  AddText(kText, 5, "a<<none>>b");
  EXPECT_EQ(CTextBuffer(5, nullptr, 0).ToString(), "a<<none>>b");
  // With the flag at 0 the tag stays as plain characters; with 1 it is read and taken out, and
  // "none" puts nothing in its place.
  EXPECT_EQ(CTextBuffer(5, nullptr, 1).ToString(), "ab");
}

TEST_F(CTextBufferTest, AppendingABufferMovesItsObjectsUpAndKeepsTheOriginal) {
  CTextBuffer tail("ab");
  CountedObj* object = PlaceObject(tail, 2);
  CTextBuffer text("12345");
  text += tail;
  EXPECT_EQ(text.GetLength(), 8);
  // The object stood at 2 in the tail and the text had 5 characters before the append, so its
  // entry must now be at 5 + 2 = 7. The tail keeps its own entry at 2.
  ASSERT_NE(text.FindEmbed(7), nullptr);
  EXPECT_EQ(text.FindEmbed(7)->GetObject(), object);
  ASSERT_NE(tail.FindEmbed(2), nullptr);
  EXPECT_EQ(CountedObj::alive, 1) << "the object is shared, not copied";
}

TEST_F(CTextBufferTest, InsertAndDeleteMoveObjectsAndReleaseTheDeletedOnes) {
  CTextBuffer text("abc");
  PlaceObject(text, 3);  // "abc\xFF"
  // Two characters go in before the mark, so its entry moves from 3 to 5. The null result at 3
  // shows that the entry was moved and not duplicated.
  text.Insert(CTextBuffer("XY"), 1);
  EXPECT_EQ(text.ToString(), "aXYbc\xFF");
  EXPECT_NE(text.FindEmbed(5), nullptr);
  EXPECT_EQ(text.FindEmbed(3), nullptr);
  text.Delete(1, 2);
  EXPECT_EQ(text.ToString(), "abc\xFF");
  EXPECT_NE(text.FindEmbed(3), nullptr);
  // Five characters are asked for but only two follow index 2, so the count is cut. The mark is
  // one of them, and since this text held the only reference the object goes too.
  text.Delete(2, 5);  // cut to the end: "c" and the mark
  EXPECT_EQ(text.ToString(), "ab");
  EXPECT_EQ(CountedObj::alive, 0);
  EXPECT_EQ(text.GetEmbedCount(), 0);
}

TEST_F(CTextBufferTest, InsertingPastTheEndAppendsAndSelfInsertionWorks) {
  CTextBuffer text("ab");
  // The arguments are source, position, start in the source and count. Position 99 is brought back
  // to the end, and the count of 5 from index 1 of "xyz" is cut to "yz".
  text.InsertRange(CTextBuffer("xyz"), 99, 1, 5);
  EXPECT_EQ(text.ToString(), "abyz");
  // Source and target are the same buffer here, so the inserted characters must be those from
  // before the tail was moved: "a" + "abyz" + "byz".
  text.Insert(text, 1);
  EXPECT_EQ(text.ToString(), "aabyzbyz");
  // A negative position is refused, unlike one past the end, and a count of 0 changes nothing.
  text.InsertRange(CTextBuffer("q"), -1, 0, 1);
  text.InsertRange(CTextBuffer("q"), 0, 0, 0);
  EXPECT_EQ(text.ToString(), "aabyzbyz");
}

TEST_F(CTextBufferTest, SetCharOnAnObjectReleasesIt) {
  CTextBuffer text("a");
  PlaceObject(text, 1);
  // The new character has the same value as an object's mark, yet the entry must go: a 0xFF byte
  // is an object only while the embed list has an entry for its position.
  text.SetChar(1, '\xFF');
  EXPECT_EQ(text.GetByte(1), 0xFF);
  EXPECT_EQ(text.FindEmbed(1), nullptr);
  EXPECT_EQ(CountedObj::alive, 0);
}

TEST_F(CTextBufferTest, CopiesShareObjectsUntilTheLastReleases) {
  // Made outside the block so that it outlives both other buffers and ends up holding the last
  // reference.
  auto copy = std::make_unique<CTextBuffer>();
  {
    CTextBuffer text("x");
    PlaceObject(text, 0);
    *copy = text;
    CTextBuffer second(text);
    EXPECT_TRUE(second.SameEmbedAt(text, 0, 0));
    EXPECT_TRUE(copy->SameEmbedAt(text, 0, 0));
  }
  // The original and the second copy are gone at this point, and the object lives on through the
  // assigned copy alone.
  EXPECT_EQ(CountedObj::alive, 1);
  copy.reset();
  EXPECT_EQ(CountedObj::alive, 0);
}

TEST_F(CTextBufferTest, PlainAssignmentsDropObjects) {
  CTextBuffer text;
  PlaceObject(text, 0);
  text = "plain";
  EXPECT_EQ(text.GetEmbedList(), nullptr);
  // An object is placed again before each assignment so that the string, XString and character
  // forms are each tested on a buffer that has something to release.
  PlaceObject(text, 0);
  text = XString("again");
  EXPECT_EQ(CountedObj::alive, 0);
  PlaceObject(text, 0);
  text = 'c';
  EXPECT_EQ(CountedObj::alive, 0);
  EXPECT_EQ(text.ToString(), "c");
}

TEST_F(CTextBufferTest, ObjectsThatAreNotReadyAreNotPlaced) {
  auto object = std::make_unique<CountedObj>();
  object->MakeUnready();
  EmbedRef ref(std::move(object));
  CTextBuffer text("ab");
  // The refusal must come before the mark is written; otherwise the text would hold a 0xFF with no
  // entry behind it.
  EXPECT_FALSE(text.InsertEmbed(ref, 1, 0));
  EXPECT_EQ(text.ToString(), "ab");
  EXPECT_EQ(text.GetEmbedList(), nullptr);
}

TEST_F(CTextBufferTest, ReplacingAnObjectReleasesTheOneThere) {
  CTextBuffer text("a");
  PlaceObject(text, 1);
  EmbedRef other(std::make_unique<CountedObj>());
  // The last argument of 1 replaces the character at the position, where 0 would insert. The
  // length stays 2 and the list still has one entry, now for the other object.
  EXPECT_TRUE(text.InsertEmbed(other, 1, 1));
  EXPECT_EQ(text.ToString(), "a\xFF");
  EXPECT_EQ(text.GetEmbedCount(), 1);
  EXPECT_EQ(text.FindEmbed(1)->GetObject(), other.GetObject());
}

TEST_F(CTextBufferTest, CompareAnswersTheCodes) {
  // A caseFlag of 1 tells capitals from small letters and 0 ignores the difference. The order of
  // the codes is not symmetric: "abc" against "ab" has its own code, while "ab" against "abc" is
  // simply less. "ab" against "ab\xE9" is greater, which fits a comparison of signed characters,
  // where the terminator 0 stands above 0xE9 read as -23.
  struct Case {
    const char* text;
    const char* other;
    int caseFlag;
    SHORT code;
  } cases[] = {
      {"abc", "abc", 1, CTextBuffer::kEqual},   {"abc", "abd", 1, CTextBuffer::kLess},
      {"abc", "abb", 1, CTextBuffer::kGreater}, {"abc", "ab", 1, CTextBuffer::kLongerWithPrefix},
      {"ab", "abc", 1, CTextBuffer::kLess},     {"ABC", "abc", 0, CTextBuffer::kEqual},
      {"ABC", "abc", 1, CTextBuffer::kLess},    {"ab", "ab\xE9", 1, CTextBuffer::kGreater},
      {"", "", 1, CTextBuffer::kEqual},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CTextBuffer(c.text).Compare(c.other, c.caseFlag), c.code) << c.text << " vs " << c.other;
    EXPECT_EQ(CTextBuffer(c.text).Compare(CTextBuffer(c.other), c.caseFlag), c.code) << c.text << " vs " << c.other;
  }
  // A start of -2 in the other text uses up two of the five places before its first character, so
  // three are left and "abc" is matched from index 2. The 'x' that follows must not count, or the
  // answer would not be equal.
  EXPECT_EQ(CTextBuffer("xxabcx").MatchAt(2, "abc", -2, 5, 1), CTextBuffer::kEqual);
  EXPECT_EQ(CTextBuffer("xxabdx").MatchAt(2, "abc", -2, 5, 1), CTextBuffer::kGreater);
  EXPECT_EQ(CTextBuffer("ab").MatchAt(0, "abcdef", 0, 6, 1), CTextBuffer::kLess) << "past the end reads as 0";
}

TEST_F(CTextBufferTest, ExtractCutsAndMovesObjectsDown) {
  CTextBuffer text("abcd");
  PlaceObject(text, 2);  // ab\xFFcd
  CTextBuffer out("old");
  // The count of 99 is cut to the four characters from index 1 on, and the object's entry goes
  // from 2 to 1 in the target, whose old content is replaced.
  text.Extract(out, 1, 99);
  // The literal is split because c and d are hex digits and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(out.ToString(), "b\xFF" "cd");
  EXPECT_NE(out.FindEmbed(1), nullptr);
  // A negative count, or a start beyond the five characters, empties the target instead of leaving
  // the former extract in it.
  text.Extract(out, 1, -1);
  EXPECT_TRUE(out.IsEmpty());
  text.Extract(out, 6, 1);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(out.GetEmbedList(), nullptr);
}

TEST_F(CTextBufferTest, EmbedPositionsByTagInListOrder) {
  CTextBuffer text("abc");
  // The first argument is the ordinal counted from 1, and the tag 0xFFFFFFFF matches objects of
  // any tag. With no objects the answer is -1.
  EXPECT_EQ(text.GetEmbedPosition(1, 0xFFFFFFFFu), -1);
  const FourCharCode sprt = MakeFourCharCode('s', 'p', 'r', 't');
  // Placed at 3, this sprite is pushed to 4 by the object put in at 0 and to 5 by the one put in
  // at 2, but it stays first in the list.
  PlaceObject(text, 3, std::make_unique<CountedObj>(sprt));
  PlaceObject(text, 0);
  PlaceObject(text, 2, std::make_unique<CountedObj>(sprt));  // a\xFF... positions move
  // List order: the sprite (now at 5), the test object (at 0), the second sprite (at 2).
  EXPECT_EQ(text.GetEmbedPosition(1, sprt), 5);
  EXPECT_EQ(text.GetEmbedPosition(2, sprt), 2);
  EXPECT_EQ(text.GetEmbedPosition(3, sprt), -1);
  EXPECT_EQ(text.GetEmbedPosition(2, 0xFFFFFFFFu), 0);
  EXPECT_EQ(text.GetEmbedPosition(0, sprt), -1);
}

TEST_F(CTextBufferTest, SetCapacityCutsTheTextAndReleasesObjectsBeyond) {
  CTextBuffer text("abcdef");
  PlaceObject(text, 1);
  // The text is now a, mark, b, c, d, mark, e, f. A capacity of 4 keeps the first mark at 1 and
  // cuts off the second at 5.
  PlaceObject(text, 5);
  text.SetCapacity(4);
  EXPECT_EQ(text.ToString(), "a\xFF" "bc");
  // Four characters fit in a capacity of 4, so the figure does not count the terminator.
  EXPECT_EQ(text.GetCapacity(), 4);
  EXPECT_EQ(text.GetEmbedCount(), 1);
  EXPECT_EQ(CountedObj::alive, 1);
}

TEST_F(CTextBufferTest, AShorterLengthReleasesTheObjectsCutOff) {
  CTextBuffer text("abc");
  PlaceObject(text, 3);
  // Shortening must go through the embed list as well, since the mark at 3 is beyond the new end.
  text.SetLength(2);
  EXPECT_EQ(text.ToString(), "ab");
  EXPECT_EQ(CountedObj::alive, 0);
  // Growing again moves the terminator to index 5.
  text.SetLength(5);
  EXPECT_EQ(text.GetLength(), 5);
  EXPECT_EQ(text.GetByte(5), 0);
}

TEST_F(CTextBufferTest, SetTextRangeTakesTheObjectsInTheRange) {
  CTextBuffer source("abc");
  PlaceObject(source, 1);
  PlaceObject(source, 4);  // a\xFF" "bc\xFF
  CTextBuffer part;
  // Two characters from index 1 take the mark and "b". The first object's entry moves from 1 to 0,
  // and the one at 4 lies outside the range and is not taken.
  part.SetTextRange(source, 1, 2);
  EXPECT_EQ(part.ToString(), "\xFF" "b");
  EXPECT_EQ(part.GetEmbedCount(), 1);
  EXPECT_NE(part.FindEmbed(0), nullptr);
}

TEST_F(CTextBufferTest, SumsKeepTheObjectsOfBothSides) {
  CTextBuffer left("a");
  PlaceObject(left, 0);
  CTextBuffer right("b");
  PlaceObject(right, 1);
  // Each + gives its result to the next, so the entries have to survive the intermediate buffers.
  // The right side's object moves from 1 to 3, behind the two characters of the left.
  const CTextBuffer sum = left + right + "!" + '?';
  EXPECT_EQ(sum.ToString(), "\xFF" "ab\xFF!?");
  EXPECT_EQ(sum.GetEmbedCount(), 2);
  EXPECT_NE(sum.FindEmbed(3), nullptr);
}

TEST_F(CTextBufferTest, ATextFromAFileIsItsWholeContents) {
  platform::ScopedTestMachine machine;
  // The size of 16 is 5 for "one" with its line end, 3 for "two" and 8 for the tag; the terminator
  // is not written to the file.
  XFile::SaveWholeFile(XFilePath("C:\\notes.txt"), "one\r\ntwo<<none>>", 16);
  CTextBuffer text(XFilePath("C:\\notes.txt"), nullptr, 1);
  EXPECT_EQ(text.ToString(), "one\r\ntwo");
  XFile::SaveWholeFile(XFilePath("C:\\empty.txt"), "", 0);
  EXPECT_TRUE(CTextBuffer(XFilePath("C:\\empty.txt")).IsEmpty());
  try {
    CTextBuffer missing(XFilePath("C:\\nowhere.txt"));
    // Reached only if the constructor returns; unlike a missing text resource, a missing file
    // throws and gives no substitute text.
    FAIL() << "a missing file reads";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  }
}

}  // namespace
