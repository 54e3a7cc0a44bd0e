// The definition tables' outer form and their four kinds of group, read from text as the
// program and the content tool both read them.
#include "models/defs/KDefinitionTables.h"
#include "models/defs/KModelKind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ModelKind, KeywordsMatchWholeAndWithTheirCase) {
  struct Case {
    const char* keyword;
    int kind;
  } cases[] = {{"angle", kAngleKind},       {"rightTriangle", kRightTriangleKind}, {"polygon", kPolygonKind},
               {"twoLines", kTwoLinesKind}, {"Angle", kNoModelKind},               {"angle ", kNoModelKind},
               {"rightTriangle2", kNoModelKind}, {"", kNoModelKind},               {"circle", kNoModelKind}};
  for (const Case& c : cases) EXPECT_EQ(KindFromKeyword(c.keyword), c.kind) << '"' << c.keyword << '"';
  // The round trip fails if two kinds share a keyword, because the search returns the first match.
  for (int kind = 0; kind < kModelKindCount; ++kind) EXPECT_EQ(KindFromKeyword(KindKeyword(kind)), kind);
  // 11 and -1 are the nearest numbers outside the valid range 0-10.
  EXPECT_EQ(KindKeyword(11), "");
  EXPECT_EQ(KindKeyword(-1), "");
}

TEST(DefinitionRecords, AreTheTextsBetweenAnglesWithTheirKeywordLineAndGroups) {
  const KDefRecords r = ReadDefRecords(
      "A comment {0 1} before the records.\r\n"
      "<angle\r\n{1 2 3}\r\nbetween groups {4 {inner} 5}>\r\n"
      "<Angle\r\n{9}>"
      "<polygon\n{7}>"
      "<triangle>"
      "<circle1\r{8}");
  // Five records are opened but only four closed; the unclosed "<circle1" is not counted. The
  // braces in the leading comment and the words between groups leave no trace either.
  ASSERT_EQ(r.records.size(), 4u);
  EXPECT_EQ(r.records[0].kind, kAngleKind);
  EXPECT_EQ(r.records[0].keyword, "angle");
  ASSERT_EQ(r.records[0].groups.size(), 2u);
  EXPECT_EQ(r.records[0].groups[0], "1 2 3");
  // Inner braces stay in the group's text as they are; only the outer pair delimits it.
  EXPECT_EQ(r.records[0].groups[1], "4 {inner} 5");
  // A keyword of another case names no kind; the record is still read, for the tool to name.
  EXPECT_EQ(r.records[1].kind, kNoModelKind);
  // Without a carriage return the whole record is its keyword line.
  EXPECT_EQ(r.records[2].kind, kNoModelKind);
  // The keyword runs to a carriage return, so with a bare line feed the group's text ends up
  // inside the keyword and no kind matches.
  EXPECT_EQ(r.records[2].keyword, "polygon\n{7}");
  // A record without groups.
  EXPECT_EQ(r.records[3].kind, kTriangleKind);
  EXPECT_TRUE(r.records[3].groups.empty());
  // The last "<" has no ">": the reading ends there.
  const std::string text = "<angle\r\n{1}><circle1\r{8}";
  // The offset is that of the "<" itself, 12 here, while plain text after the last complete record
  // leaves npos.
  EXPECT_EQ(ReadDefRecords(text).unclosedAt, text.find("<circle1"));
  EXPECT_EQ(ReadDefRecords("<angle\r\n{1}> and no more").unclosedAt, std::string::npos);
  EXPECT_TRUE(ReadDefRecords("").records.empty());
  EXPECT_TRUE(ReadDefRecords("> only a closing one {1}").records.empty());
}

// The inner "<b>" is counted as a nested pair, so its ">" does not end the record, and the "{3}"
// behind the real end belongs to no group.
TEST(DefinitionRecords, NestedAnglesStayInsideTheirRecord) {
  const KDefRecords r = ReadDefRecords("<angle\r\n{1 <b> 2}>{3}");
  ASSERT_EQ(r.records.size(), 1u);
  ASSERT_EQ(r.records[0].groups.size(), 1u);
  EXPECT_EQ(r.records[0].groups[0], "1 <b> 2");
}

// What decides on the monitor column is a seventh field with a space after it. In "3 7 0 0 50 60
// 70" the 70 ends the text, so the monitors stay zero; with " 80" behind it the 70 counts, 80 is
// read to the end and the two missing sides are 0.
TEST(FormatGroups, SixNumbersHaveNoMonitorColumnAndTenHaveOne) {
  struct Case {
    const char* group;
    KFormatRecord want;
  } cases[] = {
      {"1 380100 10 20 214 124", {1, 380100, {10, 20, 214, 124}, {}}},
      {"1 380100 10 20 214 124 ", {1, 380100, {10, 20, 214, 124}, {}}},
      {"2 380101 0 0 204 104 210 0 300 104", {2, 380101, {0, 0, 204, 104}, {210, 0, 300, 104}}},
      {"2 380101 0 0 204 104 210 0 300 104\r\n", {2, 380101, {0, 0, 204, 104}, {210, 0, 300, 104}}},
      // The field after the drawing's bottom must be followed by a space too.
      {"3 7 0 0 50 60 70", {3, 7, {0, 0, 50, 60}, {}}},
      {"4 7 0 0 50 60 70 80", {4, 7, {0, 0, 50, 60}, {70, 80, 0, 0}}},
      // Fields that are not numbers read 0, missing ones too.
      {"5 x 1 2", {5, 0, {1, 2, 0, 0}, {}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const KFormatRecord f = ReadFormatGroup(c.group);
    EXPECT_EQ(f.id, c.want.id) << c.group;
    EXPECT_EQ(f.pictureId, c.want.pictureId) << c.group;
    EXPECT_EQ(f.drawing, c.want.drawing) << c.group;
    EXPECT_EQ(f.monitors, c.want.monitors) << c.group;
  }
}

// Set members count only when a space follows them, so "7 set 3 4 5" loses the 5 and fieldsAt
// stays on it, at 10; the trailing space brings it in and moves fieldsAt to 12. A range reads its
// maximum to the end of the group and needs no such space. Words other than the exact "set" and
// "range", "Set" included, make a concrete spec, whose fields start after the word.
TEST(SpecGroups, ReadRangesSetsAndWhereAConcreteSpecsFieldsStart) {
  struct Case {
    const char* group;
    KSpecForm form;
    LONG id;
    std::vector<LONG> members;  // a set's; a range's min and max
    std::size_t fieldsAt;
  } cases[] = {
      {"7 set 3 4 5", KSpecForm::kSet, 7, {3, 4}, 10},
      {"7 set 3 4 5 ", KSpecForm::kSet, 7, {3, 4, 5}, 12},
      {"5 set ", KSpecForm::kSet, 5, {}, 6},
      {"5 set", KSpecForm::kSet, 5, {}, 5},
      {"6 set 1  2 ", KSpecForm::kSet, 6, {1, 0, 2}, 11},
      {"9 range 2 4", KSpecForm::kRange, 9, {2, 4}, 11},
      {"9 range 2 4\r\n", KSpecForm::kRange, 9, {2, 4}, 13},
      {"3 x 30 45", KSpecForm::kConcrete, 3, {}, 4},
      {"3 anything 30 45", KSpecForm::kConcrete, 3, {}, 11},
      {"4 Set 1 2 ", KSpecForm::kConcrete, 4, {}, 6},
  };
  for (const Case& c : cases) {
    const KSpecHead h = ReadSpecGroup(c.group);
    EXPECT_EQ(h.form, c.form) << c.group;
    EXPECT_EQ(h.id, c.id) << c.group;
    EXPECT_EQ(h.fieldsAt, c.fieldsAt) << c.group;
    // The members column serves two forms: a set's list here, a range's minimum and maximum below.
    // Concrete specs leave it empty and are not compared.
    if (c.form == KSpecForm::kSet) {
      EXPECT_EQ(h.members, c.members) << c.group;
    }
    if (c.form == KSpecForm::kRange) {
      EXPECT_EQ((std::vector<LONG>{h.min, h.max}), c.members) << c.group;
    }
  }
}

// Ids in the list follow the same rule as set members: "(5 6)" keeps only the 5, and the space
// after "(" in "( 5 6 )" makes an empty first field that reads 0. Without a ")" there is no list,
// and the kind's fields start at the "(" itself.
TEST(OptionsGroups, TakeTheLayoutIdsFollowedByASpaceAndTheKindsFieldsOneAfterTheParenthesis) {
  struct Case {
    const char* group;
    LONG interactive;
    bool hasList;
    std::vector<LONG> layouts;
    const char* kindFields;
  } cases[] = {
      {"3 0 (5 6 ) 1 2", 0, true, {5, 6}, "1 2"},
      {"3 1 ( 5 6 ) 1 2", 1, true, {0, 5, 6}, "1 2"},
      {"3 1 (5 6) 1 2", 1, true, {5}, "1 2"},
      {"3 1 ( ) { A } 0", 1, true, {0}, "{ A } 0"},
      {"3 1 () 7", 1, true, {}, "7"},
      {"3 1 1 2", 1, false, {}, "1 2"},
      {"3 1 (5 ", 1, false, {}, "(5 "},
      {"3 1 (5 )", 1, true, {5}, ""},
      {"3", 0, false, {}, ""},
  };
  for (const Case& c : cases) {
    const std::string_view group = c.group;
    const KOptionsHead h = ReadOptionsGroup(group);
    EXPECT_EQ(h.id, 3) << c.group;
    EXPECT_EQ(h.interactive, c.interactive) << c.group;
    EXPECT_EQ(h.hasLayoutList, c.hasList) << c.group;
    EXPECT_EQ(h.layoutIds, c.layouts) << c.group;
    // substr throws when fieldsAt is past the end, so this also holds the reader to the group's
    // length: in "3 1 (5 )" nothing follows the parenthesis, and one character further would be
    // too far.
    EXPECT_EQ(group.substr(h.fieldsAt), c.kindFields) << c.group;
  }
}

TEST(LayoutGroups, AreSevenNumbers) {
  const KLayoutRecord l = ReadLayoutGroup("4 380700 40 2 110 22 1");
  EXPECT_EQ(l.id, 4);
  EXPECT_EQ(l.pictureId, 380700);
  EXPECT_EQ(l.text, (KDefRect{40, 2, 110, 22}));
  EXPECT_EQ(l.valueType, 1);
  // A group cut short keeps the numbers it has, here only the left side of the rectangle, and the
  // rest read 0.
  const KLayoutRecord shortOne = ReadLayoutGroup("4 380700 40");
  EXPECT_EQ(shortOne.text, (KDefRect{40, 0, 0, 0}));
  EXPECT_EQ(shortOne.valueType, 0);
}

// The last id needs no space after it and leaves p at the end of the text. A keyword alone also
// runs to the end, and reading ids from there gives 0 instead of failing.
TEST(ModelReferences, AreAKeywordAndThreeIdsTheLastToTheEnd) {
  const std::string_view text = "angle 1 20 3";
  std::size_t p = 0;
  EXPECT_EQ(ReadReferenceKeyword(text, p), "angle");
  KModelReference r;
  ReadReferenceIds(text, p, r);
  EXPECT_EQ(r.formatId, 1);
  EXPECT_EQ(r.specId, 20);
  EXPECT_EQ(r.optionsId, 3);
  EXPECT_EQ(p, text.size());
  std::size_t q = 0;
  KModelReference shortOne;
  const std::string_view bare = "polygon";
  EXPECT_EQ(ReadReferenceKeyword(bare, q), "polygon");
  ReadReferenceIds(bare, q, shortOne);
  EXPECT_EQ(shortOne.specId, 0);
}

}  // namespace
