// The text environment: current only once its font list holds the default font, gone with its
// font list and focus list, its reader, and keys handed to the focus list.
#include "TextFixture.h"
#include "framework/display/XBasicPane.h"
#include "platform/base/Exceptions.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/CTextFont.h"
#include "widgets/text/CTextFontList.h"
#include "widgets/text/EmbedRead.h"

#include <gtest/gtest.h>

namespace {

using namespace texttest;

constexpr LONG kFont = 1209;

// Counts the tags it is given and then lets the base class read them. Deletions are counted in an
// int outside the reader, because the reader itself is gone when the test looks; that int must
// outlive the reader.
class CountingReader : public EmbedRead {
 public:
  explicit CountingReader(int* deleted) : deleted_(deleted) {}
  ~CountingReader() override { ++*deleted_; }
  int ReadTag(CTextBuffer& text, LONG& p, const CTextBuffer& field) override {
    ++tags;
    return EmbedRead::ReadTag(text, p, field);
  }
  int tags = 0;

 private:
  int* deleted_;
};

class RepaintPane : public XBasicPane {
 public:
  RepaintPane() : XBasicPane(MakeKind('T', 'e', 's', 't'), nullptr, XRect(0, 0, 10, 10)) {}
  void UpdateNow() override { ++repaints; }
  int repaints = 0;
};

// Gives a fixed answer to every key, 1 for taken and 0 for refused, so that a test can choose
// which way the environment goes.
class TakingList : public CTextBoxList {
 public:
  explicit TakingList(int answer) : answer_(answer) {}
  int DispatchKey(XEvent&) override {
    ++keys;
    return answer_;
  }
  int keys = 0;

 private:
  int answer_;
};

class CTextEnvironmentTest : public TextFixture {
 protected:
  // The font is added before each test body, since constructing an environment loads its default
  // font at once.
  CTextEnvironmentTest() { AddFont(kFont, {SolidGlyph('a', 2, 3)}, 1, 1); }
};

TEST_F(CTextEnvironmentTest, AnEnvironmentIsCurrentWithItsFontListAndGoneWithIt) {
  // Declared outside the block because the environment keeps the pane's address and must be
  // destroyed first.
  RepaintPane pane;
  {
    CTextEnvironment environment(nullptr, &pane, kFont, 12);
    EXPECT_EQ(GetCurrentTextEnvironment(), &environment);
    ASSERT_NE(GetCurrentFontList(), nullptr);
    EXPECT_EQ(GetCurrentFontList()->GetDefaultFont()->GetId(), kFont);
    EXPECT_EQ(environment.GetDefaultFontId(), kFont);
    EXPECT_EQ(environment.GetPane(), &pane);
    // Set without a matching reset, so that the null check after the block shows the environment's
    // end clearing the focus list too.
    SetCurrentFocusList(std::make_unique<CTextBoxList>());
  }
  EXPECT_EQ(GetCurrentTextEnvironment(), nullptr);
  EXPECT_EQ(GetCurrentFontList(), nullptr);
  EXPECT_EQ(GetCurrentFocusList(), nullptr);
}

TEST_F(CTextEnvironmentTest, AnEnvironmentWhoseDefaultFontFailsIsNeverCurrent) {
  // C++ runs no destructor for an object whose constructor throws, so an environment that made
  // itself current before loading its font would leave a dangling pointer behind.
  EXPECT_THROW(CTextEnvironment(nullptr, nullptr, 777, 12), CResourceException);
  EXPECT_EQ(GetCurrentTextEnvironment(), nullptr) << "no pointer to the half-made environment is left";
  EXPECT_EQ(GetCurrentFontList(), nullptr);
  EXPECT_EQ(alerts.size(), 1u);
  // A text made now with markup reading uses a base reader.
  EXPECT_EQ(CTextBuffer("x<<none>>y", nullptr, 1).ToString(), "xy");
}

TEST_F(CTextEnvironmentTest, TheReaderIsTheTextsDefaultAndASecondDeletesTheFirst) {
  CTextEnvironment environment(nullptr, nullptr, kFont, 12);
  int deleted = 0;
  // The environment owns the reader and hands back a plain pointer to it, which is good only until
  // the next SetReader.
  auto* first = static_cast<CountingReader*>(environment.SetReader(std::make_unique<CountingReader>(&deleted)));
  // No reader is passed, so the one set in the environment is used, and the single tag raises its
  // count to 1.
  CTextBuffer text("<<zzzz>>", nullptr, 1);
  EXPECT_EQ(first->tags, 1);
  environment.SetReader(std::make_unique<CountingReader>(&deleted));
  EXPECT_EQ(deleted, 1);
  // Setting null also deletes the second reader. This has to happen inside the test, as the
  // counter is declared after the environment and would be gone before it.
  environment.SetReader(nullptr);
  EXPECT_EQ(deleted, 2);
}

TEST_F(CTextEnvironmentTest, KeysGoToTheFocusListAndATakenKeyRepaintsThePane) {
  RepaintPane pane;
  CTextEnvironment environment(nullptr, &pane, kFont, 12);
  XEvent key;
  EXPECT_EQ(environment.DispatchKey(key), 0) << "no focus list";
  auto made = std::make_unique<TakingList>(0);
  // Taken before the move, because ownership passes to the focus list; it is read only until
  // another list is set below.
  TakingList* refusing = made.get();
  SetCurrentFocusList(std::move(made));
  EXPECT_EQ(environment.DispatchKey(key), 0);
  EXPECT_EQ(refusing->keys, 1);
  EXPECT_EQ(pane.repaints, 0);
  SetCurrentFocusList(std::make_unique<TakingList>(1));
  EXPECT_EQ(environment.DispatchKey(key), 1);
  EXPECT_EQ(pane.repaints, 1);
}

}  // namespace
