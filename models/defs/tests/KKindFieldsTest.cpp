// The kinds' own fields: every kind's form, and the check the content tool runs with it.
#include "models/defs/KKindFields.h"
#include "models/defs/KModelKind.h"

#include <gtest/gtest.h>

namespace {

// The table is written out a second time here, so a change to a kind's fields has to be made in
// both places.
TEST(KindFields, EveryKindHasItsSpecNumbersAndOptionFields) {
  struct Case {
    int kind;
    int numbers;
    const char* options;
  } cases[] = {{kAngleKind, 2, "NNNNTTTNN"},  {kTriangleKind, 6, "TTTNNNNNNNTNNNT"},
               {kRightTriangleKind, 6, "TTTNNNNNNNNN"}, {kCircle1Kind, 1, "NNTT"},
               {kCircle2Kind, 3, "TTTNTNNNNN"}, {kCoordPlaneKind, 2, "NN"},
               {kTransformKind, 1, ""},       {kQuadrilateralKind, 8, "TNNN"},
               {kParallelKind, 4, "NNNNNNNNTTTTTTTT"}, {kTwoLinesKind, 8, "TTTTNNNN"},
               {kPolygonKind, 1, "TNN"}};
  for (const Case& c : cases) {
    EXPECT_EQ(KindFields(c.kind).specNumbers, c.numbers) << KindKeyword(c.kind);
    EXPECT_EQ(KindFields(c.kind).options, c.options) << KindKeyword(c.kind);
  }
  // kNoModelKind fails IsModelKind, so the lookup returns a default KKindFields instead of
  // indexing the table with -1.
  EXPECT_EQ(KindFields(kNoModelKind).specNumbers, 0);
  EXPECT_EQ(NumberForm(3), "NNN");
}

// The check stops at the first bad field, and its spaces matter. In "{ } 0" the opening takes the
// only space before the brace, so no " } " is left; an empty text argument needs two spaces, "{  }
// ". In "30  45" the second field is the empty text between the spaces, which is present but no
// number, while "30" alone has reached the end and reports a missing field.
TEST(KindFields, TheCheckNamesTheFirstFieldThatIsNotInItsForm) {
  struct Case {
    const char* fields;
    const char* form;
    const char* problem;
  } cases[] = {
      {"30 45", "NN", ""},
      {"30 45\r\n", "NN", ""},
      {"30 45 ", "NN", ""},
      {"30", "NN", "field 2 is missing (2 wanted)"},
      {"30 x", "NN", "field 2 \"x\" is not a number"},
      {"30  45", "NN", "field 2 \"\" is not a number"},
      {"30 45 60", "NN", "more than the 2 fields of the kind"},
      {"{ A } 1 0", "TNN", ""},
      {"{ A { B } C } 1 0", "TNN", ""},
      {"{ A } {  } {  } 0 1", "TTTNN", ""},
      {"{ } 0", "TN", "field 1 is a text argument without its \" } \""},
      {"{ A }", "T", "field 1 is a text argument without its \" } \""},
      {"{ A } ", "T", ""},
      {"A 1 0", "TNN", "field 1 should be a text argument \"{ ... } \""},
      {"1 { A } ", "NT", ""},
      {"", "", ""},
      {"7", "", "more than the 0 fields of the kind"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckKindFields(c.fields, 0, c.form), c.problem) << c.fields << " / " << c.form;
  // From a position inside the group.
  EXPECT_EQ(CheckKindFields("3 x 30 45", 4, "NN"), "");
  // A start past the end is cut to the group's length, 3 here, so it reports a missing field
  // instead of making substr throw.
  EXPECT_EQ(CheckKindFields("3 x", 99, "N"), "field 1 is missing (1 wanted)");
}

}  // namespace
