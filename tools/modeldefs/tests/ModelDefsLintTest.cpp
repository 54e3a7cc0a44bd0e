// modeldefs lint: four small tables as the program reads them are clean, and each definition
// the program would read other than meant, or could not show, is named with its file and line.
#include "models/defs/KDefinitionTables.h"
#include "tools/common/tests/ToolTest.h"
#include "tools/modeldefs/ModelDefsLint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lines end with a carriage return and a line feed, as the program's texts do.
std::string Lines(std::initializer_list<const char*> lines) {
  // A keyword line counts only when a carriage return ends it, so the endings are added here:
  // Lines({"<angle", ">"}) yields "<angle\r\n>\r\n". A bare line feed would leave the record
  // unread.
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

const std::string kFormats = Lines({"The angle's formats.", "<angle", "{1 382000 8 8 212 162 220 10 392 160}",
                                    "{2 382001 8 8 212 162}", ">", "<polygon", "{1 382100 4 4 160 164}", ">"});
// The last member of a set also needs a space after it, or it would go unread. Spec 5 leads
// through 4 to 3 and on to 1 and 2, so nested chains pass, and spec 2 is reached twice without
// counting as a loop.
const std::string kSpecs =
    Lines({"<angle", "{1 fixed 30 45}", "{2 fixed 0 90}", "{3 range 1 2}", "{4 set 1 3 }", "{5 set 4 2 }", ">",
           "<polygon", "{1 sides 5}", ">"});
// Fields are counted after the layout list: nine for the angle, three for the polygon. An empty
// text argument needs both spaces, "{  }", since one belongs to the opening mark and one to the
// closing mark.
const std::string kOptions =
    Lines({"<angle", "{1 1 (1 2 ) 1 1 0 0 { A } {  } { B } 0 0}", "{2 0 () 1 0 0 1 {  } {  } {  } 1 1}", ">",
           "<polygon", "{1 1 (1 ) { A } 1 0}", ">"});
// Layout ids belong to a kind: the angle has 1 and 2, the polygon only 1. An options group above
// that names another id needs a layout here as well.
const std::string kLayouts = Lines({"<angle", "{1 383000 66 3 136 21 1}", "{2 383001 48 3 118 21 2}", ">", "<polygon",
                                    "{1 383200 48 3 118 21 1}", ">"});

std::vector<std::string> Lint(const std::string& formats, const std::string& specs = kSpecs,
                              const std::string& options = kOptions, const std::string& layouts = kLayouts) {
  return modeldefs::LintTables({{"formats.txt", formats}, {"specs.txt", specs}, {"options.txt", options},
                                {"layouts.txt", layouts}});
}

TEST(ModelDefsLint, TablesAsTheProgramReadsThemHaveNoFault) {
  EXPECT_EQ(Lint(kFormats), std::vector<std::string>{});
  // Fewer tables: the checks across tables run on those given.
  EXPECT_EQ(modeldefs::LintTables({{"formats.txt", kFormats}}), std::vector<std::string>{});
  EXPECT_EQ(modeldefs::LintTables({{"formats.txt", kFormats}, {"specs.txt", kSpecs}}), std::vector<std::string>{});
}

TEST(ModelDefsLint, NamesRecordsThatAreNotReadWithTheirLine) {
  // Three ways to lose a record: a keyword in the wrong case, one ended by a bare line feed so
  // that the group runs into it, and a record never closed. Lines are counted by line feeds, hence
  // 1, 3 and 5. Groups inside unread records bring no faults of their own.
  EXPECT_EQ(Lint("<Angle\r\n{1 382000 8 8 212 162}>\r\n<angle\n{1 2 3 4 5 6}>\r\n<polygon\r\n{1 382100 4 4 160 164}"),
            (std::vector<std::string>{
                "formats.txt:1: a record whose first line \"Angle\" names no kind (a keyword alone, ended by a carriage "
                "return); its groups are not read",
                "formats.txt:3: a record whose first line \"angle\\n{1 2 3 4 5 6}\" names no kind (a keyword alone, "
                "ended by a carriage return); its groups are not read",
                "formats.txt:5: a \"<\" without its \">\": nothing after it is read"}));
}

TEST(ModelDefsLint, NamesEachGroupThatIsNotWhatItsTableAndKindHold) {
  // One group added to otherwise faultless tables, with the complete list of faults it must cause.
  // Id 5 in the formats and id 7 elsewhere are unused by the base tables, so the duplicate check
  // stays quiet except for the case that takes id 1.
  struct Case {
    int table;  // 0 formats, 1 specs, 2 options, 3 layouts
    const char* group;
    const char* fault;  // after "NAME:LINE: "
    // Set where one mistake shows twice: the set member "x" is reported as no number, and then as
    // spec 0, which it is read as.
    const char* also = nullptr;  // a fault that follows from it
    int line = 0;                // when not the group's own line: the line of the fault
  } cases[] = {
      {0, "{5 382000 8 8 212}", "format 5 of angle has 5 fields: a format holds 6 numbers (id, picture, drawing "
                                "rectangle), or 10 with its monitor column"},
      {0, "{5 382000 8 8 212 162 70}", "format 5 of angle has 7 fields: a format holds 6 numbers (id, picture, "
                                       "drawing rectangle), or 10 with its monitor column"},
      {0, "{5 382000 8 x 212 162}", "format 5 of angle: field 4 \"x\" is not a number"},
      {0, "{x 382000 8 8 212 162}", "a format of angle whose id \"x\" is not a number"},
      {0, "{5 382000 8 8 12 162}", "format 5 of angle: the drawing rectangle is smaller than 5 by 5 pixels"},
      {0, "{5 382000 8 8 212 162 220 10 220 160}", "format 5 of angle: the monitor column is empty"},
      // The group goes before the first format 1, which becomes the second.
      {0, "{1 382001 8 8 212 162}", "format 1 of angle is defined again (the program uses the first one)", nullptr, 4},
      {1, "{7 set 1 2 3}", "spec 7 of angle: its last member \"3\" is not followed by a space, so the program does "
                           "not read it"},
      {1, "{7 set }", "spec 7 of angle: a set without members"},
      {1, "{7 set 1 x }", "spec 7 of angle: field 4 \"x\" is not a number",
       "spec 7 of angle names spec 0, which the kind does not have"},
      {1, "{7 set 1 9 }", "spec 7 of angle names spec 9, which the kind does not have"},
      {1, "{7 set 7 }", "spec 7 of angle: its ranges and sets can lead back to a spec already on the way"},
      {1, "{7 range 3 1}", "spec 7 of angle: the range ends before it begins"},
      {1, "{7 range 1}", "spec 7 of angle: a range holds two numbers, its first and last spec id"},
      {1, "{7 range 1 2000}", "spec 7 of angle: the range spans more than 1000 spec ids"},
      {1, "{7 fixed 30}", "spec 7 of angle: field 2 is missing (2 wanted)"},
      {1, "{7 fixed 30 45 60}", "spec 7 of angle: more than the 2 fields of the kind"},
      {1, "{7}", "spec 7 of angle has no word after its id (\"range\", \"set\" or a spec's own)"},
      {2, "{7 1 ( 1 ) 1 1 0 0 { A } {  } { B } 0 0}", "options 7 of angle: an empty layout id (two spaces, or a space "
                                                       "right after \"(\"), read as layout 0",
       "options 7 of angle names layout 0, which the kind does not have"},
      {2, "{7 1 (1 2) 1 1 0 0 { A } {  } { B } 0 0}", "options 7 of angle: the layout id \"2\" is not followed by a "
                                                       "space, so the program does not read it"},
      {2, "{7 1 (1 )x1 1 0 0 { A } {  } { B } 0 0}", "options 7 of angle: the character after \")\" must be a space "
                                                      "(the program skips it)"},
      {2, "{7 1 (3 ) 1 1 0 0 { A } {  } { B } 0 0}", "options 7 of angle names layout 3, which the kind does not have"},
      {2, "{7 1 (1 ) 1 1 0 0 { A } { } { B } 0 0}", "options 7 of angle: field 6 is a text argument without its "
                                                     "\" } \""},
      {2, "{7 1 (1 ) 1 1 0 0 { A } {  } { B } 0}", "options 7 of angle: field 9 is missing (9 wanted)"},
      {2, "{7 1 (1 ) 1 1 0 0 A {  } { B } 0 0}", "options 7 of angle: field 5 should be a text argument \"{ ... } \""},
      {2, "{7 yes (1 ) 1 1 0 0 { A } {  } { B } 0 0}", "options 7 of angle: the interactive flag \"yes\" is not a "
                                                        "number"},
      {3, "{7 383000 66 3 136 21}", "layout 7 of angle has 6 fields: a layout holds 7 numbers (id, picture, text "
                                    "rectangle, value type)"},
      {3, "{7 383000 66 3 66 21 1}", "layout 7 of angle: the value text's rectangle is empty"},
      {3, "{7 383000 66 3 136 21 0}", "layout 7 of angle: the value type is below 1"},
  };
  const char* files[] = {"formats.txt", "specs.txt", "options.txt", "layouts.txt"};
  for (const Case& c : cases) {
    // Fresh copies for each case keep one case's group out of the next. The 8 below is the length
    // of "<angle\r\n", so the group goes in right after the keyword line, ahead of the record's
    // own groups.
    std::string tables[] = {kFormats, kSpecs, kOptions, kLayouts};
    // The group joins the angle record, on the table's second line.
    tables[c.table].insert(tables[c.table].find("<angle\r\n") + 8, std::string(c.group) + "\r\n");
    const std::vector<std::string> faults = Lint(tables[0], tables[1], tables[2], tables[3]);
    const std::string at = std::string(files[c.table]) + ":" + std::to_string(c.line ? c.line : c.table == 0 ? 3 : 2) + ": ";
    std::vector<std::string> want = {at + c.fault};
    if (c.also) want.push_back(at + c.also);
    EXPECT_EQ(faults, want) << c.group;
  }
}

TEST(ModelDefsLint, AChainLongerThanTheProgramFollowsIsNamedOnce) {
  std::string specs = "<angle\r\n{100 fixed 30 45}\r\n";
  for (int id = 101; id <= 100 + kMaxSpecChain + 1; ++id)
    specs += "{" + std::to_string(id) + " set " + std::to_string(id - 1) + " }\r\n";
  specs += ">\r\n";
  const std::vector<std::string> faults = modeldefs::LintTables({{"formats.txt", kFormats}, {"specs.txt", specs}});
  // Exactly one fault: the spec whose chain is just as long as the limit must pass. ASSERT stops
  // here on an empty list, before faults[0] is read.
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0], "specs.txt:" + std::to_string(kMaxSpecChain + 3) + ": spec " + std::to_string(101 + kMaxSpecChain) +
                           " of angle: a chain of " + std::to_string(kMaxSpecChain + 1) +
                           " ranges and sets, more than the " + std::to_string(kMaxSpecChain) + " the program follows");
}

class ModelDefsTool : public ToolTest {
 protected:
  ModelDefsTool() : ToolTest("modeldefs", &modeldefs::Run) {}
};

TEST_F(ModelDefsTool, PrintsEveryFaultAndEndsWithOneLineError) {
  WriteText("formats.txt", kFormats);
  WriteText("specs.txt", kSpecs);
  WriteText("options.txt", kOptions);
  WriteText("layouts.txt", kLayouts);
  EXPECT_EQ(Run({"lint", Path("formats.txt"), Path("specs.txt"), Path("options.txt"), Path("layouts.txt")}), 0) << err_;
  EXPECT_EQ(err_, "");

  // The first group has too few fields yet still claims id 1, so both later groups count as
  // repeats as well as having too small a rectangle: 1 + 2 + 2 makes the 5 faults of the summary.
  WriteText("broken.txt", Lines({"<angle", "{1 2 3}", "{1 2 3 4 5 6}", "{1 2 3 4 5 6}", ">"}));
  EXPECT_EQ(Run({"lint", Path("broken.txt")}), 1);
  EXPECT_EQ(out_, Path("broken.txt") + ":2: format 1 of angle has 3 fields: a format holds 6 numbers (id, picture, "
                                       "drawing rectangle), or 10 with its monitor column\n" +
                      Path("broken.txt") + ":3: format 1 of angle is defined again (the program uses the first one)\n" +
                      Path("broken.txt") + ":3: format 1 of angle: the drawing rectangle is smaller than 5 by 5 pixels\n" +
                      Path("broken.txt") + ":4: format 1 of angle is defined again (the program uses the first one)\n" +
                      Path("broken.txt") + ":4: format 1 of angle: the drawing rectangle is smaller than 5 by 5 pixels\n");
  ExpectOneLineError();
  EXPECT_EQ(err_, "modeldefs: 5 faults in the definition tables\n");

  struct Usage {
    std::vector<std::string> args;
    const char* says;
  } usages[] = {{{"lint"}, "lint needs the tables"},
                {{"lint", "a", "b", "c", "d", "e"}, "at most four tables"},
                {{"check"}, "unknown command"}};
  for (const Usage& u : usages) {
    // Wrong use ends with 2, while faults in the tables or a missing file end with 1, so a build
    // can tell a bad call apart.
    EXPECT_EQ(Run(u.args), 2) << u.says;
    ExpectOneLineError();
    EXPECT_NE(err_.find(u.says), std::string::npos) << err_;
  }
  EXPECT_EQ(Run({"lint", Path("missing.txt")}), 1);
  ExpectOneLineError();
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_NE(out_.find("modeldefs lint FORMATS [SPECS [OPTIONS [LAYOUTS]]]"), std::string::npos);
}

}  // namespace
