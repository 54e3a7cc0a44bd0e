// The pointer zones and the level-ladder dialog on an activity screen, end to end through the
// main frame's message loop on the headless backend: scripted mouse moves carry the program-drawn
// pointer, with its hot spot at the centre of each zone's picture, which the screenshots show
// (the system pointer hidden inside the zones and back outside); a text button opens the
// ladder dialog, scripted keys and clicks move along the rungs, and Cancel leaves the stored
// progress as it was while OK changes it.
#include "KitFixture.h"
#include "framework/core/XString.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XApplication.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "framework/display/XPostedCallback.h"
#include "framework/graphics/tests/DistinctPalette.h"
#include "framework/resources/XColors.h"
#include "framework/settings/XPrefs.h"
#include "framework/settings/XSettingsBackend.h"
#include "platform/backend/headless/HeadlessScript.h"
#include "platform/testing/PngRead.h"
#include "widgets/kit/CTextButtonBase.h"
#include "widgets/kit/FGrowDialog.h"
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SCheese.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/text/tests/TextFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kittest;

constexpr ModuleId kScreen = 301000;
constexpr LONG kBack = 301100;     // 640 by 480, colour 33
constexpr LONG kIdle = 301200;     // + zone, 12 by 12
constexpr LONG kActive = 301300;   // + zone, 12 by 12, colour 60 + zone
constexpr LONG kButton = 301400;   // + 0, 1, 2: the ladder button's faces, 60 by 30
constexpr LONG kLadder = 301500;   // the ladder dialog's pictures from + 1 to + 12
constexpr LONG kLadderCommand = 301001, kClosedCommand = 301002;
// 300 by 200 pixels. Fractions of 0.25, 0.5 and 0.25 split the width at x 175 and 325, so a
// pointer at x 150 is in the left column and one at 380 in the right.
constexpr XRect kZones(100, 100, 400, 300);
constexpr XPoint kButtonAt(20, 420);
constexpr UINT kVertexiaKey = 6004;

// Filled by the pane and the zone control but owned by the fixture, so the entries can still be
// read once the screen has closed.
struct ScreenLog {
  std::vector<std::string> lines;
  std::vector<std::string> moves;
};

// Declared early because the pane keeps a reference to the screen while the screen creates the
// pane.
class ControlsScreen;

class ZoneControl : public SCheese {
 public:
  explicit ZoneControl(ScreenLog& log) : log_(log) {}
  void Move(int horizontal, int vertical, LONG speedX, LONG speedY) override {
    // The two direction digits come first with nothing between them, so a test reads them with
    // substr(0, 2): "21" means horizontal 2, vertical 1. The speeds follow after spaces.
    log_.moves.push_back(std::to_string(horizontal) + std::to_string(vertical) + " " + std::to_string(speedX) + " " +
                         std::to_string(speedY));
  }

 private:
  ScreenLog& log_;
};

class ControlsPane : public SKindaPane {
 public:
  ControlsPane(XTopPane* top, ControlsScreen& screen) : SKindaPane(top, XRect(0, 0, 640, 480)), screen_(screen) {}
  int OnHotRectEnter(int index) override;
  int OnPaneCommand(LONG id, LPARAM) override;
  // The ladder button's shortcut.
  int OnKeyDownUnhandled(XEvent& event) override;

 private:
  ControlsScreen& screen_;
};

class ControlsScreen : public SBaseModule {
 public:
  ControlsScreen(XWindow* window, ScreenLog& log) : SBaseModule(window, kScreen), log_(log) {}
  std::string GetName() override { return "Controls"; }
  // Nothing to open, as the pictures come from the fixture's fetcher.
  void OpenResources() override {}
  // The tests' distinct colours, so that the screenshots tell the pictures apart.
  std::unique_ptr<XColors> CreatePalette() override {
    const std::vector<BYTE> rgb = DistinctPaletteRGB();
    std::array<XColorQuad, 256> quads{};
    // The source has red, green, blue triples, while the quad begins with blue, so the order is
    // turned round: colour 1 takes bytes 5, 4 and 3.
    for (std::size_t i = 0; i < quads.size(); ++i) quads[i] = XColorQuad{rgb[3 * i + 2], rgb[3 * i + 1], rgb[3 * i], 0};
    auto colours = std::make_unique<XColors>();
    colours->SetColors(quads.data(), 256, 0);
    return colours;
  }
  XLayerPane* GetLayerPane(XTopPane* top) override {
    // The pointer is kept because OnOpen adds the hot rectangle and builds the controls on it, so
    // the pane has to be made before the screen opens.
    pane_ = new ControlsPane(top, *this);
    SetPane(pane_);
    return pane_;
  }
  // The base opens first, since everything below is put on the animation layer. Each later object
  // leans on earlier ones: the zone pictures are set before the sprites are built, and the record
  // is loaded before the dialog receives it.
  void OnOpen() override {
    SBaseModule::OnOpen();
    auto* layer = static_cast<XAnimationLayer*>(GetAnimationLayer());
    auto* back = new XSpriteAnimation(layer);
    // Keeps the background behind the zone pictures, the button and the dialog.
    back->SetZ(-1000);
    back->ChangeSprite(kBack);
    // The same rectangle serves twice. As a hot rectangle it tells the pane when the pointer
    // enters, which starts the tracking; as the track rectangle it is the area divided into zones.
    pane_->AddHotRect(kZones);
    cheese_ = std::make_unique<ZoneControl>(log_);
    cheese_->SetPane(pane_, layer);
    cheese_->SetZoneFractions(0.25f, 0.5f, 0.25f, false);
    cheese_->SetTrackRect(kZones, true);
    for (int k = 0; k < 9; ++k) {
      SCheeseZone& zone = cheese_->Zone(k);
      zone.idleImage = kIdle + k;
      zone.activeImage = kActive + k;
      // Puts the hot spot at the middle of the picture: with the pointer at (150, 120), a 12 by 12
      // picture begins at (144, 114).
      zone.anchor = 5;
      // The integer division gives zones 0 to 2 a speed of -0x10000, zones 3 to 5 none and zones 6
      // to 8 a speed of 0x10000.
      zone.speedXLeft = (k / 3 - 1) * 0x10000;
      zone.speedXRight = zone.speedXLeft;
    }
    cheese_->SetEnabled(1);
    // Comes after the loop because the sprites are built from the pictures set there.
    cheese_->BuildZoneSprites();
    // No click sound and no virtual key; the character 'l' is the only shortcut.
    button_.reset(new CTextBoxSpriteButton(kButtonAt, kButton, nullptr, 0, kLadderCommand, 0, 'l'));
    record_ = std::make_unique<RungwayProgress>(0, false, true);
    record_->Load();
    // The dialog works with a plain pointer to the record, so the record must live longer than the
    // dialog.
    dialog_ = std::make_unique<FGrowDialog>(pane_, layer, 0, kLadder, kClosedCommand, record_.get());
  }
  // Undoes OnOpen from the end: the dialog goes before the record it points to, and the base
  // closes last, while the controls no longer need its pane and layer.
  void OnClose() override {
    dialog_.reset();
    button_.reset();
    cheese_.reset();
    record_.reset();  // saves itself
    SBaseModule::OnClose();
  }
  ZoneControl& Cheese() { return *cheese_; }
  FGrowDialog& Dialog() { return *dialog_; }
  RungwayProgress& Record() { return *record_; }
  ScreenLog& Log() { return log_; }
  CTextBoxSpriteButton& Button() { return *button_; }

 private:
  ScreenLog& log_;
  ControlsPane* pane_ = nullptr;
  std::unique_ptr<ZoneControl> cheese_;
  CTextSpriteHandle<CTextBoxSpriteButton> button_;
  std::unique_ptr<RungwayProgress> record_;
  std::unique_ptr<FGrowDialog> dialog_;
};

// The pane has a single hot rectangle, so the index need not be looked at.
int ControlsPane::OnHotRectEnter(int) {
  screen_.Cheese().StartTracking();
  return 0;
}

// OnKey only reports that the shortcut matched and posts nothing, so the pane posts the command
// itself. From there a key and a click take the same path through OnPaneCommand.
int ControlsPane::OnKeyDownUnhandled(XEvent& event) {
  if (screen_.Button().OnKey(event) == 0) return 0;
  PostCommand(this, screen_.Button().GetCommand());
  return 1;
}

int ControlsPane::OnPaneCommand(LONG id, LPARAM) {
  if (id == kLadderCommand) {
    screen_.Log().lines.push_back("ladder");
    screen_.Dialog().Open(1);
    return 1;
  }
  if (id == kClosedCommand) {
    // The topic is read from the record and not from the dialog's working copy, so the line shows
    // what closing did to the real progress. "closed 1 topic 18" means OK with rung 18 taken over.
    screen_.Log().lines.push_back("closed " + std::to_string(screen_.Dialog().GetResult() ==
                                                              SModalDialog::kOkCommand ? 1 : 0) +
                                  " topic " + std::to_string(screen_.Record().GetTopic()));
    return 1;
  }
  return 0;
}

class ScreenApp : public XApplication {
 public:
  explicit ScreenApp(ScreenLog& log) : log_(log) {}
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override {
    if (id != kScreen) return nullptr;
    return std::make_unique<ControlsScreen>(window, log_);
  }
  void InitPaths() override { SetAppFolder(XFolderPath("C:\\APP")); }
  void ReleaseResources() override {}

 private:
  ScreenLog& log_;
};

class ChildShell : public RecordingShell {
 public:
  bool IsCurrentUserValid() override { return true; }
  std::string GetCurrentUserName() override { return "Ada"; }
  std::string GetCurrentUserFolder() override { return "C:\\NEBRIX\\Kid00000"; }
};

class ControlsScreenTest : public KitTest {
 protected:
  ControlsScreenTest()
      : strings_([](UINT id, XString& text) {
          // The names behind the ids that the settings and the dialog ask for; 5000 and 6004 are
          // the section and key of the stored progress.
          static const std::map<UINT, XString> table = {
              {5000, "Rungways"}, {6004, "Vertexia Rungway"}, {142, "Allow Access"}};
          const auto it = table.find(id);
          if (it == table.end()) return false;
          text = it->second;
          return true;
        }) {}
  void SetUp() override {
    KitTest::SetUp();
    // The shell and the store must be in place before the progress is written further down, as the
    // settings go through both.
    SetShellServices(&child);
    SetSettingsBackend(&store);
    XModule::ResetFirstModuleOfRun();
    std::vector<XGlyphBitmap> glyphs;
    for (char c = 'a'; c <= 'z'; ++c) glyphs.push_back(texttest::SolidGlyph(c, 4, 12));
    const XGlyphSheet sheet = BuildGlyphSheet(glyphs, 9, 2, 40, 200, 256);
    // The font's picture and its list of characters are two resources of different types under one
    // id, 301000 + 99999 = 400999.
    fetcher->Add('PCX ', kScreen + 99999,
                 EncodePcx(sheet.pixels.data(), sheet.width, sheet.width, sheet.height, 0, 0, std::vector<XPcxRgb>(256)));
    fetcher->Add('TEXT', kScreen + 99999, std::vector<BYTE>(sheet.characters.begin(), sheet.characters.end()));
    AddSolid(kBack, 640, 480, 33);
    // Idle pictures have colours 50 to 58, active ones 60 to 68 and the background 33, so a single
    // pixel of a captured frame names the picture and its zone.
    for (int k = 0; k < 9; ++k) {
      AddSolid(kIdle + k, 12, 12, BYTE(50 + k));
      AddSolid(kActive + k, 12, 12, BYTE(60 + k));
    }
    for (int f = 0; f < 3; ++f) AddSolid(kButton + f, 60, 30, BYTE(70 + f));
    AddSolid(kLadder + 1, 7, 12, 110);
    AddSolid(kLadder + 2, 420, 180, 111);
    AddSolid(kLadder + 3, 420, 380, 112);
    AddSolid(kLadder + 4, 376, 200, 113);
    AddSolid(kLadder + 5, 376, 200, 114);
    for (LONG i = 6; i <= 11; ++i) AddSolid(kLadder + i, 60, 24, BYTE(114 + i));
    AddSolid(kLadder + 12, 8, 8, 2);
    // The letter is the topic counted from A as 0, so "D1" starts the ladder at topic 3. It has to
    // be stored before the screen opens, because the record is loaded in OnOpen.
    ASSERT_TRUE(GetUserPrefs().SetString(5000, kVertexiaKey, "D1"));
    child.postOpenModule = [this](LONG id) { return frame.PostOpenModule(id); };
    app.Startup();
    ASSERT_TRUE(frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix"));
    platform::Input::SetMainWindow(&frame);
    // The process id keeps test processes that run side by side out of each other's screenshots.
    dir = std::filesystem::temp_directory_path() / ("nebrix-controls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // Closes the screen while the frame and the settings store still exist, since its record saves
    // itself on closing. Two of the tests have shut down already, so this call must bear being
    // repeated.
    app.Shutdown();
    if (frame.IsCreated()) frame.Destroy();
    XModule::ResetFirstModuleOfRun();
    SetImageColorRemap(false);
    SetSettingsBackend(nullptr);
    std::filesystem::remove_all(dir);
    KitTest::TearDown();
  }
  ControlsScreen* Screen() const { return dynamic_cast<ControlsScreen*>(GetCurrentModule()); }
  void Run(const std::string& script, DWORD ms) {
    XMessageLoop loop(frame);
    ASSERT_EQ(app.RequestModule(kScreen), 1);
    // The script is installed only after this second, so its waits count from an open, fully
    // faded-in screen.
    ASSERT_TRUE(loop.RunFor(1000));  // past the fade-in
    ASSERT_NE(Screen(), nullptr) << "the screen is open";
    platform::HeadlessScript::Parse(script).Install(*backend);
    for (const auto& [t, frame] : *captures_) {
      // Copied to a plain pointer because a lambda cannot capture a structured binding before
      // C++20. Inside this loop the name frame also hides the main frame.
      auto* shot = frame;
      // The times are relative to the start of the script. The frame is copied into the test's own
      // vector while the loop runs, so that vector must live until Run returns.
      backend->ScheduleAt(backend->Virtual().NowMs() + t, [this, shot] { *shot = backend->Frame(); });
    }
    ASSERT_TRUE(loop.RunFor(ms));
  }
  std::string Shot(const char* name) const { return (dir / name).string(); }
  // The presented frame (the screenshots' pixels, as palette indices) at these times of the
  // script.
  void CaptureAt(std::vector<std::pair<int, std::vector<BYTE>*>>& captures) { captures_ = &captures; }
  // Frames are stored row by row, 640 bytes each: (150, 120) is at 120 * 640 + 150 = 76950.
  static BYTE At(const std::vector<BYTE>& frame, LONG x, LONG y) { return frame[std::size_t(y) * 640 + std::size_t(x)]; }
  static bool Same(const platform::testing::RgbImage& shot, XPoint a, XPoint b) {
    const std::uint8_t* pa = shot.At(a.x, a.y);
    const std::uint8_t* pb = shot.At(b.x, b.y);
    return pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2];
  }
  // The default makes a missing entry show up as "(none)" and not as an empty text.
  XString Stored() { return GetUserPrefs().GetString(5000, kVertexiaKey, "(none)"); }

  ChildShell child;
  XMemorySettingsBackend store;
  ScreenLog log;
  ScreenApp app{log};
  XMainFrame frame;
  std::filesystem::path dir;

 private:
  std::vector<std::pair<int, std::vector<BYTE>*>> noCaptures_;
  // Points to an empty list until CaptureAt is called, so Run can loop over it without a null
  // check. The list is declared first because its address is taken here.
  std::vector<std::pair<int, std::vector<BYTE>*>>* captures_ = &noCaptures_;
  XScopedStringSource strings_;
};

TEST_F(ControlsScreenTest, ThePointerFollowsScriptedMovesWithItsHotSpotAtTheCentreOfEachZonesPicture) {
  std::vector<BYTE> left, right, outside;
  // Each capture falls 10 ms before the script's own screenshot: the moves come at 50, 150 and 250
  // ms, and the screenshots at 150, 250 and 350.
  std::vector<std::pair<int, std::vector<BYTE>*>> captures = {{140, &left}, {240, &right}, {340, &outside}};
  CaptureAt(captures);
  Run("move 500 420\nwait 50\nmove 150 120\nwait 100\nscreenshot " + Shot("left.png") +
          "\nmove 380 290\nwait 100\nscreenshot " + Shot("right.png") + "\nmove 600 450\nwait 100\nscreenshot " +
          Shot("outside.png") + "\n",
      800);
  // Stops the test if a capture did not run, since At would otherwise read from an empty vector.
  ASSERT_EQ(left.size(), 640u * 480u);
  ASSERT_EQ(outside.size(), 640u * 480u);
  for (const char* name : {"left.png", "right.png", "outside.png"})
    EXPECT_TRUE(platform::testing::ReadPng(Shot(name)).ok) << name;
  // The top-left zone's active picture (12 by 12, colour 60) centred on (150, 120): from
  // (144, 114) to (155, 125), the background (33) around it.
  EXPECT_EQ(At(left, 150, 120), 60);
  EXPECT_EQ(At(left, 144, 114), 60);
  EXPECT_EQ(At(left, 155, 125), 60);
  EXPECT_EQ(At(left, 143, 114), 33) << "the picture's left edge";
  EXPECT_EQ(At(left, 156, 125), 33) << "its right edge";
  // The bottom-right zone's own picture (colour 68) at (380, 290); the old place shows the
  // background again.
  EXPECT_EQ(At(right, 380, 290), 68);
  EXPECT_EQ(At(right, 374, 284), 68);
  EXPECT_EQ(At(right, 373, 284), 33);
  EXPECT_EQ(At(right, 150, 120), 33);
  EXPECT_EQ(At(outside, 380, 290), 33) << "outside the zones no program pointer";
  EXPECT_TRUE(backend->CursorVisible()) << "the system pointer is back outside";
  // The first and last entries belong to the first and last zones visited, which keeps the check
  // free of how many moves were logged between them.
  ASSERT_FALSE(log.moves.empty());
  EXPECT_EQ(log.moves.front().substr(0, 2), "21") << "the left column moves left";
  EXPECT_EQ(log.moves.back().substr(0, 2), "31") << "the right column moves right";
}

// Starts at topic 3, from "D1". The keys and the click only move the dialog's working copy: (250 -
// 127) / 13 = 123 / 13 gives rung 9, and the t after it leaves that rung alone. Escape then closes
// without OK, so the record stays at 3.
TEST_F(ControlsScreenTest, ScriptedKeysAndClicksDriveTheLadderAndCancelKeepsTheStoredProgress) {
  // The button opens the dialog (420 by 380 centred: at 110, 50); the strip starts at (127, 135).
  Run("click 40 435\nwait 300\nkey Right\nkey Right\nclick 250 140\nkey t\nwait 100\nkey Escape\nwait 300\n", 1200);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"ladder", "closed 0 topic 3"}));
  EXPECT_EQ(Screen()->Dialog().GetWorking().GetTopic(), 9) << "the click chose rung (250 - 127) / 13";
  EXPECT_EQ(Screen()->Record().GetTopic(), 3);
  EXPECT_EQ(Stored(), "D1");
  // The stored text is checked again after the screen has closed, because the record's own save
  // could still have written the abandoned rung.
  app.Shutdown();  // the screen closes, its record saving itself
  EXPECT_EQ(Stored(), "D1");
}

// Opens the dialog by the shortcut and not by a click. End goes to the last rung, 18, and Return
// closes with OK, which passes the rung to the record. The store is read after the shutdown, when
// the record has saved itself: S is letter 18 counted from A as 0.
TEST_F(ControlsScreenTest, OkAfterScriptedMovesStoresTheNewRung) {
  Run("key L\nwait 300\nkey End\nkey Return\nwait 300\n", 1000);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"ladder", "closed 1 topic 18"}));
  app.Shutdown();
  EXPECT_EQ(Stored(), "S0");
}

}  // namespace
