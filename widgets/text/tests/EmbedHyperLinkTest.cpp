// Hyperlinks: the colours they give the characters they cover, the pressed look held at least
// 133 ms of the clock, the command posted only on a release over those characters, and links
// that cover everything to the end of their text.
#include "MarkupFixture.h"
#include "framework/display/XTracker.h"
#include "widgets/text/CTextHyperLinkTracker.h"
#include "widgets/text/EmbedHyperLink.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace texttest;

constexpr XPoint kBoxAt(20, 100);
constexpr BYTE kNormal = 50, kPressed = 60;

class EmbedHyperLinkTest : public MarkupTest {
 protected:
  // A fixed frame at kBoxAt holding the text, its link's commands going to the recorder.
  CTextBox& LinkBox(const char* markup) {
    CTextBox& box = Make(XRect(kBoxAt.x, kBoxAt.y, kBoxAt.x + 200, kBoxAt.y + 40), 0, Read(markup));
    link = nullptr;
    for (LONG i = 0; i < box.GetText().GetLength() && link == nullptr; ++i) link = ObjectAt<EmbedHyperLink>(box.GetText(), i);
    EXPECT_NE(link, nullptr);
    if (link != nullptr) {
      EXPECT_EQ(link->GetTarget(), pane.get()) << "the environment's pane";
      link->SetTarget(&recorder);
    }
    return box;
  }
  // The colour at a point of the box's map (relative to its frame).
  static BYTE Shown(CTextBox& box, LONG x, LONG y) { return Pixel(*box.GetAnimation()->GetPixelMap(), x, y); }
  // A press, move or release at a point relative to the box, through the pane.
  XEvent At(LONG x, LONG y) { return Press(kBoxAt.x + x, kBoxAt.y + y); }
  DWORD Now() { return timeGetTime(); }

  CommandRecorder recorder;
  EmbedHyperLink* link = nullptr;
};

TEST_F(EmbedHyperLinkTest, ALinkFieldReadsItsMapsCountAndCommand) {
  const CTextBuffer text = Read("<<link { (1,2) (3,4) } { (1,5) } 4 300100>>abcd");
  auto* parsed = ObjectAt<EmbedHyperLink>(text, 0);
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(parsed->GetTag(), kHyperLinkTag);
  EXPECT_EQ(parsed->GetKind(), EmbedObj::kHyperLink);
  EXPECT_TRUE(parsed->IsEnabled());
  EXPECT_EQ(parsed->GetCoveredCount(), 4);
  EXPECT_EQ(parsed->GetCommand(), 300100u);
  EXPECT_EQ(parsed->GetSize(), XSize(0, 0));
  const CTextColorMap* normal = parsed->GetColorMap();
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->GetPairCount(), 2);
  EXPECT_EQ(normal->Map(1), 2);
  EXPECT_EQ(normal->Map(3), 4);
  EXPECT_TRUE(normal->GetUnderline());
  EXPECT_EQ(parsed->GetPressedColorMap().Map(1), 5);

  const CTextBuffer disabled = Read("<<link {  } { (1,5) } 4 300100>>abcd");
  EXPECT_FALSE(ObjectAt<EmbedHyperLink>(disabled, 0)->IsEnabled());
  EXPECT_EQ(ObjectAt<EmbedHyperLink>(disabled, 0)->GetColorMap(), nullptr);
}

TEST_F(EmbedHyperLinkTest, ColourMapTextsListPairs) {
  struct Case {
    const char* text;
    int pairs;
    BYTE from, to;  // the last pair
  } cases[] = {{"", 0, 0, 0},           {"(1,2)", 1, 1, 2},     {"(1,2) (3,4)", 2, 3, 4}, {"(1,2) (3", 1, 1, 2},
               {"(257,2)", 1, 1, 2},    {"(1,2)(3,4)", 1, 1, 2}, {"(,)", 1, 0, 0},        {"x", 0, 0, 0},
               {"(9,8) (9,7)", 1, 9, 7}};
  for (const Case& c : cases) {
    CTextColorMap map;
    ParseColorMapText(CTextBuffer(c.text), map);
    EXPECT_EQ(map.GetPairCount(), c.pairs) << c.text;
    if (c.pairs > 0) {
      EXPECT_EQ(map.GetFrom(c.pairs - 1), c.from) << c.text;
      EXPECT_EQ(map.GetTo(c.pairs - 1), c.to) << c.text;
    }
  }
  std::string many;
  for (int i = 0; i < 300; ++i) many += (i ? " (" : "(") + std::to_string(i) + ",1)";
  CTextColorMap full;
  ParseColorMapText(CTextBuffer(many.c_str()), full);
  EXPECT_EQ(full.GetPairCount(), 255);
}

TEST_F(EmbedHyperLinkTest, TheLinkColoursAndUnderlinesTheCharactersItCovers) {
  CTextBox& box = LinkBox("<<link { (40,50) } { (40,60) } 4 300100>>abcdz");
  // a b c d z at columns 0, 5, 10, 15, 20; glyph rows 0 to 11.
  for (LONG x : {1, 6, 11, 16}) EXPECT_EQ(Shown(box, x, 5), kNormal) << x;
  EXPECT_EQ(Shown(box, 21, 5), kInk) << "past the covered four";
  EXPECT_EQ(Shown(box, 4, 11), kNormal) << "the underline between a and b";
  EXPECT_EQ(Shown(box, 19, 11), kNormal) << "d's underline takes its last column too (a line's ends are drawn)";
  EXPECT_EQ(Shown(box, 24, 11), 0) << "none after z, which the link does not cover";
}

TEST_F(EmbedHyperLinkTest, AReleaseOverTheLinkPostsItsCommandAfterThePressedLook) {
  CTextBox& box = LinkBox("<<link { (40,50) } { (40,60) } 4 300100>>abcdz");
  pane->TickLayers();
  pane->TakeDamage();
  const DWORD pressed = Now();
  pane->MouseDown(At(6, 5));
  ASSERT_NE(dynamic_cast<CTextHyperLinkTracker*>(GetCurrentTracker()), nullptr);
  EXPECT_TRUE(link->IsPressed());
  EXPECT_EQ(Shown(box, 1, 5), kPressed);
  const std::vector<XRect> damage = pane->TakeDamage();
  EXPECT_TRUE(std::find(damage.begin(), damage.end(), box.GetFrame()) != damage.end())
      << "the pressed look reaches the screen at once";
  EXPECT_EQ(Shown(box, 21, 5), kInk);
  clock().Advance(50);
  pane->MouseMove(At(12, 6));
  EXPECT_EQ(Shown(box, 1, 5), kPressed) << "still on the link";
  pane->MouseUp(At(16, 6));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(Now() - pressed, EmbedHyperLink::kPressedLookMs) << "the release waited out the pressed look";
  EXPECT_FALSE(link->IsPressed());
  EXPECT_FALSE(link->HasPressTime());
  EXPECT_EQ(Shown(box, 1, 5), kNormal);
  EXPECT_TRUE(recorder.commands.empty()) << "posted, not sent";
  EXPECT_EQ(GetPostedCallbackCount(), 1);
  DrainPostedCallbacks();
  EXPECT_EQ(recorder.commands, std::vector<LONG>{300100});

  // A release later than 133 ms waits no more.
  pane->MouseDown(At(6, 5));
  clock().Advance(200);
  const DWORD late = Now();
  pane->MouseUp(At(6, 5));
  EXPECT_EQ(Now(), late);
  DrainPostedCallbacks();
  EXPECT_EQ(recorder.commands.size(), 2u);
}

TEST_F(EmbedHyperLinkTest, AReleaseOutsidePostsNothingAndRestoresTheNormalColours) {
  CTextBox& box = LinkBox("<<link { (40,50) } { (40,60) } 4 300100>>abcdz");
  const DWORD pressed = Now();
  pane->MouseDown(At(6, 5));
  pane->MouseMove(At(22, 5));  // the left half of z: the caret index right after d still hits
  EXPECT_TRUE(link->IsPressed());
  pane->MouseMove(At(40, 5));  // past the end of the text: the caret index after z, outside the link
  EXPECT_FALSE(link->IsPressed());
  EXPECT_EQ(Now() - pressed, EmbedHyperLink::kPressedLookMs) << "the look is held on the way out too";
  EXPECT_EQ(Shown(box, 1, 5), kNormal);
  pane->MouseMove(At(6, 5));
  EXPECT_TRUE(link->IsPressed()) << "back on it";
  pane->MouseMove(At(300, 300));
  pane->MouseUp(At(300, 300));
  EXPECT_FALSE(link->IsPressed());
  EXPECT_EQ(Shown(box, 1, 5), kNormal);
  EXPECT_EQ(GetPostedCallbackCount(), 0);
  // Outside the text rectangle but on the same row: no hit either.
  pane->MouseDown(At(6, 5));
  pane->MouseUp(At(6, 45));
  EXPECT_EQ(GetPostedCallbackCount(), 0);
}

TEST_F(EmbedHyperLinkTest, ALinkToTheEndOfItsTextIsPressableToTheEnd) {
  CTextBox& box = LinkBox("ab<<link { (40,50) } { (40,60) } -1 7>>cdefgh");
  // c .. h from column 10 on; h at 35.
  EXPECT_EQ(Shown(box, 36, 5), kNormal) << "coloured to the end";
  EXPECT_EQ(Shown(box, 6, 5), kInk);
  pane->MouseDown(At(37, 5));
  ASSERT_NE(GetCurrentTracker(), nullptr);
  EXPECT_EQ(Shown(box, 36, 5), kPressed);
  pane->MouseUp(At(37, 5));
  DrainPostedCallbacks();
  EXPECT_EQ(recorder.commands, std::vector<LONG>{7});
  EXPECT_TRUE(EmbedHyperLink::CoversIndex(2, -1, 9, 9));
  EXPECT_FALSE(EmbedHyperLink::CoversIndex(2, -1, 9, 2));
  EXPECT_TRUE(EmbedHyperLink::CoversIndex(2, 4, 9, 7));
  EXPECT_FALSE(EmbedHyperLink::CoversIndex(2, 4, 9, 8));
}

TEST_F(EmbedHyperLinkTest, ADisabledLinkNeitherColoursNorTakesPresses) {
  CTextBox& box = LinkBox("<<link {  } { (40,60) } 4 300100>>abcd");
  EXPECT_EQ(Shown(box, 6, 5), kInk);
  pane->MouseDown(At(6, 5));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(link->SetPressed(&box, 1), 0);
  EXPECT_FALSE(link->IsPressed());
  pane->MouseUp(At(6, 5));
  EXPECT_EQ(GetPostedCallbackCount(), 0);
}

TEST_F(EmbedHyperLinkTest, ABoxDeletedDuringTheGestureEndsItQuietly) {
  LinkBox("<<link { (40,50) } { (40,60) } 4 300100>>abcd");
  EmbedRef held(*boxes.back()->GetText().FindEmbed(0));
  pane->MouseDown(At(6, 5));
  boxes.clear();
  pane->MouseMove(At(7, 5));
  pane->MouseUp(At(6, 5));
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(GetPostedCallbackCount(), 0);
  EXPECT_FALSE(static_cast<EmbedHyperLink*>(held.GetObject())->IsPressed());
}

}  // namespace
