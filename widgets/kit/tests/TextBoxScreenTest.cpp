// Text boxes on an activity screen, end to end through the main frame's message loop on the
// headless backend: the input script clicks into editable boxes and types, the keys reach the
// focused box through the main pane and the text environment, a sample button scrolls a box by
// lines, the focused caret blinks every 500 ms of virtual time, each edit repaints only inside
// its box and caret, and the module closes with its boxes alive.
#include "KitFixture.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XApplication.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "platform/backend/headless/HeadlessScript.h"
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/text/CCursor.h"
#include "widgets/text/CTextBox.h"
#include "widgets/text/CTextBoxList.h"
#include "widgets/text/CTextEnvironment.h"
#include "widgets/text/tests/TextFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kittest;

constexpr ModuleId kScreen = 300000;
constexpr XRect kFirst(100, 100, 300, 160), kSecond(100, 200, 300, 240);
constexpr XPoint kLong(350, 100);
constexpr XRect kButton(350, 300, 400, 320);

// What the screen saw, shared with the test (the module is deleted before the test looks).
struct ScreenLog {
  std::vector<std::string> lines;
  std::vector<std::string> strayDamage;
  int keysWithDamage = 0;
  bool keepBoxesPastClose = false;
  bool detachedAtEnd = false;
  bool heldSpriteGone = false;
};

class BoxScreen;

// The main pane: after each key it notes the focused box's text and caret, and whether the
// damage the key caused stayed inside that box's frame and caret.
class BoxPane : public SKindaPane {
 public:
  BoxPane(XTopPane* top, ScreenLog& log) : SKindaPane(top, XRect(0, 0, 640, 480)), log_(log) {}
  int OnKeyDown(XEvent& event) override {
    CTextBoxList* list = GetCurrentFocusList();
    CTextBox* box = list != nullptr ? list->GetFocused() : nullptr;
    const XRect caretBefore = box != nullptr && box->GetCursor() != nullptr ? box->GetCursor()->GetRect() : kEmptyRect;
    TickLayers();  // what earlier input left to repaint is not the key's
    damage_.clear();
    recording_ = true;
    const int answer = SKindaPane::OnKeyDown(event);
    recording_ = false;
    if (box != nullptr) {
      log_.lines.push_back("key " + std::to_string(event.where.y) + ": " + box->GetText().ToString() + " @" +
                           std::to_string(box->GetCaret()));
      const XRect allowed = box->GetFrame().Union(caretBefore).Union(box->GetCursor()->GetRect());
      for (const XRect& r : damage_)
        if (!(r.Intersect(allowed) == r)) log_.strayDamage.push_back(RectText(r) + " outside " + RectText(allowed));
      if (!damage_.empty()) ++log_.keysWithDamage;
    }
    return answer;
  }
  int PropagateDamage(XRectListDamage& damage) override {
    if (recording_) {
      XRectLambda note([this](const XRect& r) { damage_.push_back(r); });
      damage.ForEachRect(note);
    }
    return SKindaPane::PropagateDamage(damage);
  }

 private:
  ScreenLog& log_;
  bool recording_ = false;
  std::vector<XRect> damage_;
};

// The sample button: a press scrolls the long box on by one line.
class ScrollButton : public CTextSpriteAnimation {
 public:
  ScrollButton(XAnimationHost* layer, CTextBox& box, ScreenLog& log)
      : CTextSpriteAnimation(layer, kButton), box_(box), log_(log) {
    SetHitMode(kHitRect);
  }
  int OnMouseDown(const XEvent&) override {
    const int moved = box_.ScrollLines(1);
    log_.lines.push_back("scroll " + std::to_string(moved) + ": first line " + std::to_string(box_.GetFirstLine()));
    box_.UpdatePane();
    return 1;
  }

 private:
  CTextBox& box_;
  ScreenLog& log_;
};

class BoxScreen : public SBaseModule {
 public:
  BoxScreen(XWindow* window, ScreenLog& log) : SBaseModule(window, kScreen), log_(log) {}
  ~BoxScreen() override {
    if (first_) log_.detachedAtEnd = first_->IsDetached() && second_->IsDetached() && long_->IsDetached();
    log_.heldSpriteGone = !held_;
  }
  std::string GetName() override { return "Boxes"; }
  void OpenResources() override {}
  XLayerPane* GetLayerPane(XTopPane* top) override {
    auto* pane = new BoxPane(top, log_);
    SetPane(pane);
    return pane;
  }
  void OnOpen() override {
    SBaseModule::OnOpen();
    first_ = std::make_unique<CTextBox>(kFirst, 1, CTextBuffer("ab cd"));
    second_ = std::make_unique<CTextBox>(kSecond, 1, CTextBuffer());
    long_ = std::make_unique<CTextBox>(kLong, 120, CTextBuffer("one\rtwo\rthree\rfour\rfive"));
    auto* layer = static_cast<XAnimationLayer*>(GetAnimationLayer());
    new ScrollButton(layer, *long_, log_);  // the layer's
    held_.reset(new CTextSpriteAnimation(layer, XRect(500, 400, 510, 410)));
    GetCurrentFocusList()->SetFocus(first_.get());
  }
  // The rule: the boxes and held sprites go before the base class closes the pane's layers
  // (and before the fonts go with the text environment).
  void OnClose() override {
    if (!log_.keepBoxesPastClose) {
      first_.reset();
      second_.reset();
      long_.reset();
      held_.reset();
    }
    SBaseModule::OnClose();
  }
  CTextBox* First() const { return first_.get(); }
  CTextBox* Second() const { return second_.get(); }
  CTextBox* Long() const { return long_.get(); }

 private:
  ScreenLog& log_;
  std::unique_ptr<CTextBox> first_, second_, long_;
  CTextSpriteHandle<CTextSpriteAnimation> held_;
};

class ScreenApp : public XApplication {
 public:
  explicit ScreenApp(ScreenLog& log) : log_(log) {}
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override {
    if (id != kScreen) return nullptr;
    return std::make_unique<BoxScreen>(window, log_);
  }
  void InitPaths() override { SetAppFolder(XFolderPath("C:\\APP")); }
  void ReleaseResources() override {}

 private:
  ScreenLog& log_;
};

class TextBoxScreenTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    XModule::ResetFirstModuleOfRun();
    std::vector<XGlyphBitmap> glyphs;
    for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(texttest::SolidGlyph(c, 4, 12));
    glyphs.push_back(texttest::Glyph(' ', std::vector<std::string>(12, "...")));
    const XGlyphSheet sheet = BuildGlyphSheet(glyphs, 9, 2, 40, 200, 256);
    fetcher->Add('PCX ', kScreen + 99999,
                 EncodePcx(sheet.pixels.data(), sheet.width, sheet.width, sheet.height, 0, 0, std::vector<XPcxRgb>(256)));
    fetcher->Add('TEXT', kScreen + 99999, std::vector<BYTE>(sheet.characters.begin(), sheet.characters.end()));
    shell.postOpenModule = [this](LONG id) { return frame.PostOpenModule(id); };
    app.Startup();
    ASSERT_TRUE(frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix"));
    platform::Input::SetMainWindow(&frame);
  }
  void TearDown() override {
    app.Shutdown();
    if (frame.IsCreated()) frame.Destroy();
    XModule::ResetFirstModuleOfRun();
    SetImageColorRemap(false);
    KitTest::TearDown();
  }
  BoxScreen* Screen() const { return dynamic_cast<BoxScreen*>(GetCurrentModule()); }
  // Opens the screen through the loop, then runs the script for `ms`.
  void Run(const std::string& script, DWORD ms) {
    XMessageLoop loop(frame);
    ASSERT_EQ(app.RequestModule(kScreen), 1);
    ASSERT_TRUE(loop.RunFor(300));
    ASSERT_NE(Screen(), nullptr) << "the screen is open";
    platform::HeadlessScript::Parse(script).Install(*backend);
    ASSERT_TRUE(loop.RunFor(ms));
  }

  ScreenLog log;
  ScreenApp app{log};
  XMainFrame frame;
};

TEST_F(TextBoxScreenTest, ScriptedClicksAndKeysEditTheFocusedBoxAndAButtonScrollsByLines) {
  Run("click 113 103\n"  // between the blank and c of "ab cd"
      "type \"xy\"\n"
      "key Backspace\n"
      "key Left\n"
      "key Up\n"
      "key Down\n"
      "key Enter\n"
      "click 101 202\n"  // the empty second box takes the focus
      "type \"q\"\n"
      "key Home\n"
      "key Backspace\n"
      "click 360 305\n"
      "wait 600\n"
      "click 360 305\n"
      "wait 100\n",
      1000);
  const std::vector<std::string> expected = {
      "key 88: ab xcd @4",    "key 89: ab xycd @5",  "key 8: ab xcd @4", "key 37: ab xcd @3",
      "key 38: ab xcd @3",    "key 40: ab xcd @3",   "key 13: ab \rxcd @4",
      "key 81: q @1",         "key 36: q @0",        "key 8: q @0",
      "scroll 1: first line 1", "scroll 1: first line 2",
  };
  EXPECT_EQ(log.lines, expected);
  EXPECT_TRUE(log.strayDamage.empty()) << log.strayDamage.front();
  EXPECT_EQ(log.keysWithDamage, 10) << "every key repainted its box";
  BoxScreen& screen = *Screen();
  EXPECT_TRUE(screen.Second()->IsFocused());
  EXPECT_FALSE(screen.First()->IsFocused());
  EXPECT_FALSE(screen.First()->GetCursor()->IsVisible()) << "only the focused box shows a caret";
  EXPECT_EQ(screen.First()->GetLines().GetCount(), 2);
  EXPECT_EQ(screen.Second()->GetCursor()->GetRect().TopLeft(), XPoint(100, 200));
  EXPECT_EQ(screen.Long()->GetFirstLine(), 2);
}

TEST_F(TextBoxScreenTest, TheFocusedCaretBlinksEvery500MillisecondsOfVirtualTime) {
  std::vector<std::pair<DWORD, bool>> samples;
  XMessageLoop loop(frame);
  ASSERT_EQ(app.RequestModule(kScreen), 1);
  ASSERT_TRUE(loop.RunFor(300));
  ASSERT_NE(Screen(), nullptr);
  platform::HeadlessScript::Parse("click 150 110\n").Install(*backend);
  const std::uint64_t start = backend->Virtual().NowMs();
  for (int t = 5; t <= 2200; t += 5)
    backend->ScheduleAt(start + t, [&] {
      samples.emplace_back(timeGetTime(), Screen()->First()->GetCursor()->IsVisible());
    });
  ASSERT_TRUE(loop.RunFor(2300));
  ASSERT_FALSE(samples.empty());
  EXPECT_TRUE(samples.front().second) << "shown once placed";
  std::vector<DWORD> flips;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i].second != samples[i - 1].second) flips.push_back(samples[i].first);
  ASSERT_GE(flips.size(), 4u);
  EXPECT_GE(flips[0] - DWORD(start), 495u);
  EXPECT_LE(flips[0] - DWORD(start), 560u);
  for (std::size_t i = 1; i < flips.size(); ++i) {
    EXPECT_GE(flips[i] - flips[i - 1], 495u) << i;
    EXPECT_LE(flips[i] - flips[i - 1], 560u) << i;
  }
}

TEST_F(TextBoxScreenTest, TheModuleClosesWithItsBoxesAliveByTheRule) {
  Run("click 113 103\ntype \"z\"\n", 200);
  app.Shutdown();
  EXPECT_EQ(GetCurrentTextEnvironment(), nullptr);
  EXPECT_EQ(GetCurrentFocusList(), nullptr);
}

TEST_F(TextBoxScreenTest, BoxesAndHeldSpritesThatOutliveThePanesLayersLetGoOfThem) {
  log.keepBoxesPastClose = true;
  Run("click 113 103\ntype \"z\"\n", 200);
  app.Shutdown();  // the layers go with the top pane; the boxes with the module afterwards
  EXPECT_TRUE(log.detachedAtEnd);
  EXPECT_TRUE(log.heldSpriteGone);
}

}  // namespace
