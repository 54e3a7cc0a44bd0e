/*
 * Checks how a child's place on an activity's ladder of topics and slides is kept as short text, a
 * topic letter followed by a decimal slide. The tests either put text into the user's settings and
 * load a record from it, or fill a record, save it and read the text back. The fixture installs
 * settings held in memory, a table of string ids and a shell whose answers a test can change
 * midway. Later tests cover the machine's gate, saving on destruction and the child's own access
 * setting.
 */
#include "widgets/kit/RungwayProgress.h"

#include "framework/core/XString.h"
#include "framework/services/tests/ShellDouble.h"
#include "framework/settings/XPrefs.h"
#include "framework/settings/XSettingsBackend.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// A signed-in child, the machine's gate, and the settings in memory.
class ChildShell : public ShellDouble {
 public:
  bool gate = true;
  // When false, there is no current child: a record has nobody to save for, and the access
  // question is answered with yes.
  bool valid = true;
  bool IsCurrentUserValid() override { return valid; }
  std::string GetCurrentUserName() override { return "Ada"; }
  std::string GetCurrentUserFolder() override { return "C:\\NEBRIX\\Kid00000"; }
  bool GetAllowRungwayAccess() override { return gate; }
};

class RungwayProgressTest : public ::testing::Test {
 protected:
  // Settings are addressed by string ids, so the table names section 5000 and the keys used here;
  // 6004 to 6006 belong to activities 0 to 2. An unlisted id answers false and leaves the text
  // alone.
  RungwayProgressTest()
      : strings_([](UINT id, XString& text) {
          static const std::map<UINT, XString> table = {{5000, "Rungways"},
                                                        {6004, "Vertexia Rungway"},
                                                        {6005, "Quizzara Rungway"},
                                                        {6006, "Gizmoloft Rungway"},
                                                        {142, "Allow Access"}};
          auto it = table.find(id);
          if (it == table.end()) return false;
          text = it->second;
          return true;
        }) {
    SetSettingsBackend(&store_);
    SetShellServices(&shell_);
  }
  // Clears both global pointers in the destructor body, before the members they point to are
  // destroyed.
  ~RungwayProgressTest() override {
    SetShellServices(nullptr);
    SetSettingsBackend(nullptr);
  }
  // A failed assertion here leaves only this helper, not the test that called it.
  void Store(UINT key, const char* text) { ASSERT_TRUE(GetUserPrefs().SetString(5000, key, text)); }
  // The fallback text tells a key that was never written from one that holds a value.
  XString Stored(UINT key) { return GetUserPrefs().GetString(5000, key, "(none)"); }

  XMemorySettingsBackend store_;
  XScopedStringSource strings_;
  ChildShell shell_;
};

TEST_F(RungwayProgressTest, TheStoredTextReadsBackClampedToTheActivitysLadder) {
  // The letter counts from 'A' and is clamped to the last topic: 'Z' is 25 and becomes 18 in
  // activity 0, and 'a' is 32 and ends there too. The slide is clamped to its topic: "D9" asks for
  // slide 9 of four, numbered 0 to 3, and gives 3. In "P/" the slash is the character just below
  // '0', so the slide comes out as 0.
  const struct {
    int activity;
    const char* text;
    int topic, slide;
  } cases[] = {
      {0, "A0", 0, 0},   {0, "D3", 3, 3},  {0, "D9", 3, 3},     // slides of topic D: 4
      {0, "S0", 18, 0},  {0, "Z5", 18, 0}, {0, "", 0, 0},       // beyond the last topic; nothing stored
      {1, "P0", 15, 0},                                         // a topic without slides
      {1, "P/", 15, 0},  {2, "C12", 2, 2}, {0, "a1", 18, 0},   // lower case lies past 'Z'
      {0, "B-", 1, 0},                                          // a slide below 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " of activity " + std::to_string(c.activity));
    Store(RungwayProgress::KeyId(c.activity), c.text);
    // The second argument is the "always" that passes the gate, the third saves on destruction.
    // Both are off, so the record reads through the open gate and writes nothing back when it
    // goes.
    RungwayProgress record(c.activity, false, false);
    record.Load();
    EXPECT_EQ(record.GetTopic(), c.topic);
    EXPECT_EQ(record.GetSlide(), c.slide);
  }
}

TEST_F(RungwayProgressTest, SavingWritesTheLetterAndTheSlideInDecimal) {
  const struct {
    int topic, slide;
    const char* text;
  } cases[] = {{0, 0, "A0"}, {18, 0, "S0"}, {4, 12, "E12"}, {3, 3, "D3"}};
  for (const auto& c : cases) {
    RungwayProgress record(0, true, false);
    record.SetTopic(c.topic);
    record.SetSlide(c.slide);
    ASSERT_TRUE(record.Save());
    EXPECT_EQ(Stored(6004), c.text);
  }
  // A topic without slides stands at slide 0 after loading, and a slide below 0 is written as
  // 0, never as the character below '0'; an old "P/" still reads back as slide 0.
  EXPECT_EQ(std::string(RungwayProgress::Encode(15, -1).data()), "P0");
  Store(6005, "P0");
  RungwayProgress academy(1, true, false);
  academy.Load();
  ASSERT_EQ(academy.GetSlide(), 0);
  ASSERT_TRUE(academy.Save());
  EXPECT_EQ(Stored(6005), "P0");
  // Loading turns the old slash into slide 0, and the save that follows rewrites the stored text
  // in the current form.
  Store(6005, "P/");
  academy.Load();
  EXPECT_EQ(academy.GetSlide(), 0);
  ASSERT_TRUE(academy.Save());
  EXPECT_EQ(Stored(6005), "P0");
}

TEST_F(RungwayProgressTest, TheFormHoldsTwoDigitSlidesAndANewChildStandsAtA0) {
  // Encode and Decode know nothing of an activity's ladder, so 23 passes through both unchanged.
  EXPECT_EQ(std::string(RungwayProgress::Encode(2, 23).data()), "C23");
  int topic = -1, slide = -1;
  RungwayProgress::Decode("C23", topic, slide);
  EXPECT_EQ(topic, 2);
  EXPECT_EQ(slide, 23) << "before clamping";
  RungwayProgress record(2, true, false);
  record.SetTopic(2);
  record.SetSlide(23);
  // Setting and saving let slide 23 through although topic C has three slides; the limit shows
  // when the record is loaded.
  ASSERT_TRUE(record.Save());
  EXPECT_EQ(Stored(6006), "C23");
  record.Load();
  EXPECT_EQ(record.GetTopic(), 2);
  EXPECT_EQ(record.GetSlide(), 2) << "clamped to topic C's three slides";
  RungwayProgress fresh(0, false, false);
  // Moves the record off topic 0 first, so the 0 below shows that Load replaced the value.
  fresh.SetTopic(7);
  fresh.Load();
  EXPECT_EQ(fresh.GetTopic(), 0) << "nothing stored reads as \"A0\"";
  EXPECT_EQ(fresh.GetSlide(), 0);
  ASSERT_TRUE(fresh.Save());
  EXPECT_EQ(Stored(6004), "A0");
}

// Topic 15 is the last one of activity 2 and holds the slide at 0, while topic 14 accepts slide 2.
TEST_F(RungwayProgressTest, OnTheLastTopicTheSlideIsAlwaysZero) {
  RungwayProgress robot(2, true, false);
  robot.SetTopic(15);
  robot.SetSlide(2);
  EXPECT_EQ(robot.GetSlide(), 0);
  robot.SetTopic(14);
  robot.SetSlide(2);
  EXPECT_EQ(robot.GetSlide(), 2);
}

TEST_F(RungwayProgressTest, TheMachinesGateHoldsBackReadingAndWritingUnlessAlways) {
  Store(6004, "D1");
  shell_.gate = false;
  RungwayProgress gated(0, false, false);
  gated.Load();
  EXPECT_EQ(gated.GetTopic(), 0);  // not read
  gated.SetTopic(5);
  EXPECT_FALSE(gated.Save());
  EXPECT_EQ(Stored(6004), "D1");

  // With "always" set the closed gate is passed: "D1" loads as topic 3, slide 1. Only the topic is
  // then changed, so slide 1 stays and "H1" is written.
  RungwayProgress adults(0, true, false);
  adults.Load();
  EXPECT_EQ(adults.GetTopic(), 3);
  adults.SetTopic(7);
  EXPECT_TRUE(adults.Save());
  EXPECT_EQ(Stored(6004), "H1");
}

// The inner braces end each record's life before the check, so its destructor has run by then. The
// second record has the save switched off and leaves its key unwritten.
TEST_F(RungwayProgressTest, ARecordThatSavesOnDestroyKeepsItsPlace) {
  {
    RungwayProgress record;  // activity 0, saved when destroyed, gated
    record.SetTopic(3);
    record.SetSlide(2);
  }
  EXPECT_EQ(Stored(6004), "D2");
  {
    RungwayProgress quiet(1, true, false);
    quiet.SetTopic(9);
  }
  EXPECT_EQ(Stored(6005), "(none)");
  // Without a current child the record goes quietly.
  shell_.valid = false;
  { RungwayProgress record; }
}

TEST_F(RungwayProgressTest, TheChildsOwnAccessSettingIsTheOneTheLocksRead) {
  EXPECT_TRUE(UserAllowsRungwayAccess());  // default 1
  ASSERT_TRUE(GetUserPrefs().SetBool(5000, 142, 0));
  EXPECT_FALSE(UserAllowsRungwayAccess());
  shell_.gate = true;  // the machine's gate does not open the child's lock
  EXPECT_FALSE(UserAllowsRungwayAccess());
  // Without a current child the stored 0 no longer counts, and access is allowed.
  shell_.valid = false;
  EXPECT_TRUE(UserAllowsRungwayAccess());
}

}  // namespace
