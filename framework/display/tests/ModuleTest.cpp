#include "FrameFixture.h"
#include "LayerDoubles.h"
#include "framework/services/tests/ShellDouble.h"
#include "framework/display/XAnimation.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XApplication.h"
#include "framework/display/XModule.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/XStaticLayer.h"
#include "framework/display/XTimerMgr.h"
#include "framework/display/tests/SpriteFixture.h"
#include "framework/formats/XResourceSetFormat.h"
#include "framework/resources/XAnimSet.h"
#include "framework/resources/XResource.h"
#include "framework/services/XSoundServices.h"
#include "framework/graphics/CDibG.h"
#include "framework/resources/XColors.h"
#include "platform/gdi/Bitmap.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

using Log = std::vector<std::string>;

// A shell that records what reaches the application palette: "pal N" for N colours (the
// first colour's red when there are some), "pal none" when no colours are passed.
class PaletteShell : public ShellDouble {
 public:
  void SetPaletteColors(const RGBQUAD* colors, int count, bool) override {
    if (colors == nullptr || count <= 0) {
      FrameLog().push_back("pal none");
    } else {
      FrameLog().push_back("pal " + std::to_string(count) + " r" + std::to_string(colors[0].rgbRed));
    }
  }
  bool ResizeParentFrame(int w, int h) override {
    FrameLog().push_back("fit " + std::to_string(w) + "x" + std::to_string(h));
    return true;
  }
};

std::unique_ptr<XColors> Table(int count, BYTE red) {
  std::vector<XColorQuad> entries(std::size_t(count > 0 ? count : 1));
  for (auto& e : entries) e.red = red;
  auto t = std::make_unique<XColors>();
  t->SetColors(entries.data(), count, 0);
  return t;
}

// A module that logs its hooks and builds one child pane under its top pane.
class HookModule : public XModule {
 public:
  using XModule::XModule;
  ~HookModule() override { FrameLog().push_back("module deleted"); }

  void OpenResources() override { FrameLog().push_back("resources"); }
  std::unique_ptr<XColors> CreatePalette() override {
    FrameLog().push_back("create palette");
    return Table(paletteCount, 7);
  }
  void CreateLayers() override {
    FrameLog().push_back("layers");
    new LogPane("child", GetTopPane(), XRect(0, 0, 10, 10));
  }
  void OnOpen() override {
    FrameLog().push_back("on open");
    if (throwInOpen) throw CFileException(CFileException::fileNotFound, 2, "m.elf");
  }
  void OnBeforeFadeIn() override { FrameLog().push_back("before fade in"); }
  void OnAfterOpen() override { FrameLog().push_back("after open"); }
  void OnClose() override {
    FrameLog().push_back("on close");
    if (closeThrows == 1) throw CFileException(CFileException::genericException, 0, "x");
    if (closeThrows == 2) throw std::runtime_error("not the class library");
  }
  XSize GetLayoutSize(const XSize&) override { return layout; }
  void StartScreenFade() override {
    FrameLog().push_back("fade out");
    XModule::StartScreenFade();
    if (throwInFade) throw CResourceException("no fade");
  }
  void FinishScreenFade(const XColors* target) override {
    FrameLog().push_back(std::string("fade in") + (target != nullptr ? " to table" : ""));
    XModule::FinishScreenFade(target);
  }

  int paletteCount = 4;
  bool throwInOpen = false;
  bool throwInFade = false;
  int closeThrows = 0;
  XSize layout{640, 480};
};

class ModuleTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SetShellServices(&shell);
    XModule::ResetFirstModuleOfRun();
  }
  void TearDown() override {
    if (module != nullptr && module->IsOpened()) module->Close();
    module.reset();
    SetShellServices(nullptr);
    XModule::ResetFirstModuleOfRun();
    FrameTest::TearDown();
  }
  HookModule& Make() {
    module = std::make_unique<HookModule>(window.get(), 600000);
    return *module;
  }
  // A module made after the run's first one opened and closed: it fades to black first.
  HookModule& MakeLater() {
    Make().Open();
    module->Close();
    module.reset();
    FrameLog().clear();
    return Make();
  }
  HookModule& Opened() {
    HookModule& m = Make();
    m.Open();
    FrameLog().clear();
    return m;
  }

  PaletteShell shell;
  std::unique_ptr<HookModule> module;
};

TEST_F(ModuleTest, TheFirstModuleIsBuiltWithoutAFadeToBlackAndFadedInOnce) {
  XModule::ResetFirstModuleOfRun();
  Make().Open();
  EXPECT_EQ(FrameLog(), (Log{"resources", "create palette", "pal 4 r7", "pal 4 r7", "layers", "on open",
                             "before fade in", "pal 256 r0", "fade out", "fade in to table", "pal 4 r7",
                             "after open"}));
  EXPECT_FALSE(XModule::IsFirstModuleOfRun());
  EXPECT_TRUE(module->IsOpened());
  EXPECT_EQ(GetCommandTarget(), module.get());
  EXPECT_EQ(window->GetRootPane(), module->GetTopPane());
}

TEST_F(ModuleTest, ALaterModuleFadesToBlackBeforeItIsBuilt) {
  Make().Open();
  module->Close();
  FrameLog().clear();
  auto second = std::make_unique<HookModule>(window.get(), 500000);
  second->paletteCount = 0;  // a table of no colours installs none
  second->Open();
  EXPECT_EQ(FrameLog(), (Log{"fade out", "resources", "create palette", "pal none", "pal none", "layers",
                             "on open", "before fade in", "pal 256 r0", "fade in to table", "pal none",
                             "after open"}));
  second->Close();
}

TEST_F(ModuleTest, TheChainRunsFromTheTopPaneThroughTheWindowToTheModule) {
  HookModule& m = Make();
  EXPECT_EQ(window->GetNextTarget(), &m);
  m.Open();
  ASSERT_NE(m.GetTopPane(), nullptr);
  EXPECT_EQ(m.GetTopPane()->GetNextTarget(), window.get());
  EXPECT_EQ(m.GetTopPane()->GetFrame(), XRect(0, 0, 640, 480));
  EXPECT_TRUE(m.GetTopPane()->IsOpened());
  m.Close();
  module.reset();
  // The window never points at a deleted module.
  EXPECT_EQ(window->GetNextTarget(), GetApplication());
}

TEST_F(ModuleTest, CloseTearsDownInOrderAndLeavesTheWindowWithoutRootPane) {
  HookModule& m = Opened();
  m.Close();
  EXPECT_EQ(FrameLog(), (Log{"on close", "child deleted"}));
  EXPECT_EQ(window->GetRootPane(), nullptr);
  EXPECT_EQ(m.GetTopPane(), nullptr);
  EXPECT_EQ(m.GetPalette(), nullptr);
  EXPECT_FALSE(m.IsOpened());
  EXPECT_EQ(GetCommandTarget(), GetApplication());
}

// Sound services that count how often unused sound references are let go.
class CountingSound : public XSoundServices {
 public:
  int freedUnused = 0;
  void SetSoundChannelCount(int) override {}
  int SetSoundPoolSize(int n) override { return n; }
  void FreeSoundPool() override {}
  void FreeUnusedSoundRefs() override { ++freedUnused; }
  bool GetHalfSpeedLoops() override { return false; }
  void SetHalfSpeedLoops(bool) override {}
  bool HasSoundRef(LONG) override { return false; }
  bool IsSoundResourceType(DWORD) override { return false; }
  void PlayPooledSound(LONG) override {}
  void PreloadSound(LONG) override {}
  int PlayPooled(XPooledChannel&, LONG, int) override { return 0; }
  void StopPooled(XPooledChannel&) override {}
  bool IsPooledPlaying(XPooledChannel&) override { return false; }
  void SetPooledVolume(XPooledChannel&) override {}
  std::unique_ptr<XSoundRefUse> UseSoundRef(LONG) override { return nullptr; }
};

// What a module filled while it was open goes with its close: the idle sprites, the unused
// sound references, the cached sets and the fetchers' caches, each by its own step.
TEST_F(ModuleTest, CloseLetsGoOfEveryCacheTheModuleFilled) {
  SpritePictures pictures;
  pictures.AddSolid(5, 4, 4, 9);
  XResourceSetMember member{6, {1, 2, 3, 4}};  // never read: the set's index is enough
  pictures.fetcher->Add('IMG#', 60, EncodeResourceSet({member}));
  pictures.fetcher->Add('BIN ', 7, {1, 2, 3});
  CountingSound sound;
  SetSoundServices(&sound);
  HookModule& m = Opened();
  PreloadSprite(5);                       // an idle sprite: no handle holds it
  { XAnimSetHandle set('IMG#', 60); }     // the set stays cached after its handle
  { XResource bytes('BIN ', 7); }         // the reference stays in its fetcher's cache
  ASSERT_EQ(GetSpriteCount(), 1);
  ASSERT_EQ(GetCachedSetCount(), 1);
  ASSERT_GT(pictures.fetcher->CachedCount(), 0u);
  m.Close();
  EXPECT_EQ(GetSpriteCount(), 0);
  EXPECT_EQ(sound.freedUnused, 1);
  EXPECT_EQ(GetCachedSetCount(), 0);
  EXPECT_EQ(pictures.fetcher->CachedCount(), 0u);
  SetSoundServices(nullptr);
}

// Whatever OnClose throws, the pane tree (and the layer timers under it), the root pane and
// the palette go; only exceptions of other kinds than the class library's pass on.
TEST_F(ModuleTest, AFailingOnCloseStillClearsTheRootPaneDeletesThePanesAndFreesThePalette) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    HookModule& m = Opened();
    m.closeThrows = kind;
    if (kind == 1) {
      EXPECT_NO_THROW(m.Close());
    } else {
      EXPECT_THROW(m.Close(), std::runtime_error);
    }
    EXPECT_EQ(FrameLog(), (Log{"on close", "child deleted"}));
    EXPECT_EQ(window->GetRootPane(), nullptr);
    EXPECT_EQ(m.GetTopPane(), nullptr);
    EXPECT_EQ(m.GetPalette(), nullptr);
    EXPECT_FALSE(m.IsOpened());
    EXPECT_EQ(GetCommandTarget(), GetApplication());
    module.reset();
    FrameLog().clear();
  }
}

TEST_F(ModuleTest, CloseOfAModuleOutsideTheCurrentChainLeavesTheTargetAlone) {
  HookModule& m = Opened();
  struct Other : XCmdTarget {
    int CanBecomeTarget() override { return 1; }
  } other;
  ASSERT_EQ(SetCommandTarget(&other), 1);
  m.Close();
  EXPECT_EQ(GetCommandTarget(), &other);
  SetCommandTarget(nullptr);
}

TEST_F(ModuleTest, AFailingOpenClosesWhatWasBuiltEndsTheFadeAndPassesOn) {
  HookModule& m = MakeLater();
  m.throwInOpen = true;
  EXPECT_THROW(m.Open(), CFileException);
  EXPECT_EQ(FrameLog(), (Log{"fade out", "resources", "create palette", "pal 4 r7", "pal 4 r7", "layers",
                             "on open", "fade in", "on close", "child deleted"}));
  EXPECT_EQ(window->GetRootPane(), nullptr);
  EXPECT_EQ(m.GetPalette(), nullptr);
  EXPECT_FALSE(m.IsOpened());
}

// The fade is up as soon as it is made: a failure on the way to black still ends it before the
// close, for the first module of the run and for a later one.
TEST_F(ModuleTest, AFadeThatFailsOnItsWayToBlackIsStillEndedBeforeTheClose) {
  for (bool first : {true, false}) {
    SCOPED_TRACE(first);
    XModule::ResetFirstModuleOfRun();
    module.reset();
    FrameLog().clear();
    HookModule& m = first ? Make() : MakeLater();
    m.throwInFade = true;
    EXPECT_THROW(m.Open(), CResourceException);
    ASSERT_GE(FrameLog().size(), 2u);
    const auto fadeOut = std::find(FrameLog().begin(), FrameLog().end(), "fade out");
    ASSERT_NE(fadeOut, FrameLog().end());
    EXPECT_EQ(*std::next(fadeOut), "fade in") << "the fade ends right after the failure";
    EXPECT_FALSE(m.IsOpened());
  }
}

TEST_F(ModuleTest, SetPaletteKeepsAnEqualTableAndInstallsADifferentOne) {
  HookModule& m = Opened();
  const XColors* current = m.GetPalette();
  ASSERT_NE(current, nullptr);

  m.SetPalette(nullptr, 0);
  m.SetPalette(Table(4, 7), 0);  // equal without fade: the given table is dropped
  EXPECT_EQ(m.GetPalette(), current);
  EXPECT_TRUE(FrameLog().empty());

  std::unique_ptr<XColors> given = Table(8, 9);
  const XColors* other = given.get();
  m.SetPalette(std::move(given), 0);
  EXPECT_EQ(m.GetPalette(), other);
  EXPECT_EQ(FrameLog(), (Log{"pal 8 r9"}));
  FrameLog().clear();

  given = Table(8, 9);  // equal, but a fade always takes the table
  const XColors* faded = given.get();
  m.SetPalette(std::move(given), 1);
  EXPECT_EQ(m.GetPalette(), faded);
  EXPECT_EQ(FrameLog(), (Log{"fade out", "pal 8 r9", "fade in to table"}));
}

TEST_F(ModuleTest, TheViewIsSizedToTheLayoutWhereItStands) {
  view.Move(RECT{30, 40, 30 + 800, 40 + 600});
  HookModule& m = Make();
  m.layout = XSize(640, 480);
  m.Open();
  EXPECT_EQ(view.WindowRect().left, 30);
  EXPECT_EQ(view.WindowRect().top, 40);
  EXPECT_EQ(view.ClientRect().right, 640);
  EXPECT_EQ(view.ClientRect().bottom, 480);
  EXPECT_EQ(m.GetTopPane()->GetFrame(), XRect(0, 0, 640, 480));
}

// A box layer that logs its renders and its deletion.
class LoggingBoxLayer : public BoxLayer {
 public:
  using BoxLayer::BoxLayer;
  ~LoggingBoxLayer() override { FrameLog().push_back("layer deleted"); }
  void Render(const XDamage& damage) override {
    FrameLog().push_back("render");
    BoxLayer::Render(damage);
  }
};

// A module with a layer pane over its whole screen: a background under one box layer.
class LayerModule : public HookModule {
 public:
  using HookModule::HookModule;
  XLayerPane* GetLayerPane(XTopPane* top) override {
    if (pane == nullptr) pane = new XLayerPane(top, XRect(0, 0, 64, 48));
    pane->SetAutoUpdate(true);
    return pane;
  }
  void CreateLayers() override { XModule::CreateLayers(); }
  XBufferedLayer* MakeLayerChain(XLayerPane& on) override {
    FrameLog().push_back(std::string("chain") + (on.IsOpened() ? " on opened pane" : ""));
    auto* background = new XBackgroundLayer(nullptr, nullptr);
    auto* boxes = new LoggingBoxLayer(on, false, background, nullptr);
    boxes->boxes.push_back({XRect(2, 2, 6, 6), 9});
    SetLayers(background, nullptr, boxes);
    return boxes;
  }
  XLayerPane* pane = nullptr;
};

TEST_F(ModuleTest, TheLayersAreDrawnOnceWhileBlackAndRepaintedAfterTheFadeIn) {
  auto* m = new LayerModule(window.get(), 600000);
  module.reset(m);
  m->Open();
  EXPECT_EQ(FrameLog(), (Log{"resources", "create palette", "pal 4 r7", "pal 4 r7", "chain on opened pane",
                             "on open", "before fade in", "pal 256 r0", "render", "fade out",
                             "fade in to table", "pal 4 r7", "after open", "render"}));
  ASSERT_NE(m->GetAnimationLayer(), nullptr);
  EXPECT_EQ(m->GetAnimationLayer()->GetPane(), m->pane);
  EXPECT_EQ(m->pane->GetTopLayer(), m->GetAnimationLayer());
  EXPECT_TRUE(m->pane->GetAutoUpdate());  // restored after the silent tick
  EXPECT_EQ(m->pane->GetPixelMap()->GetDib()->GetPixelXY(3, 3), 9);
}

// The pane layer is a 0 ms timer: after a close whose OnClose failed, no tick may reach the
// layers of the closed module.
TEST_F(ModuleTest, AfterAFailedOnCloseTheLayerTimerNoLongerTicks) {
  for (int kind : {1, 2}) {
    SCOPED_TRACE(kind);
    auto* m = new LayerModule(window.get(), 600000);
    module.reset(m);
    m->Open();
    FrameLog().clear();
    m->closeThrows = kind;
    try {
      m->Close();
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(FrameLog(), (Log{"on close", "layer deleted"}));
    EXPECT_EQ(m->GetAnimationLayer(), nullptr);
    module.reset();
    FrameLog().clear();
    TickAllTimers();
    EXPECT_TRUE(FrameLog().empty());
  }
}

// The base fade on a display without an application palette: nothing fades, the window is
// still updated once the new screen is built, and the module opens and closes.
class UpdateLoggingWindow : public RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  void Update() override {
    FrameLog().push_back(GetRootPane() != nullptr ? "update with panes" : "update");
    RecordingWindow::Update();
  }
};

class PlainModule : public XModule {
 public:
  using XModule::XModule;
  void OnAfterOpen() override { FrameLog().push_back("after open"); }
};

TEST_F(ModuleTest, WithoutAPaletteToFadeTheWindowIsStillUpdatedBeforeTheModuleIsShown) {
  UpdateLoggingWindow plain(&view);
  for (int run = 0; run < 2; ++run) {  // the first module of the run, then a later one
    SCOPED_TRACE(run);
    PlainModule m(&plain, 500000);
    FrameLog().clear();
    m.Open();
    EXPECT_EQ(FrameLog(), (Log{"pal 256 r0", "update with panes", "after open"}));
    EXPECT_FALSE(XModule::IsFirstModuleOfRun());
    m.Close();
    EXPECT_EQ(plain.GetRootPane(), nullptr);
  }
}

// A module that keeps the framework's own layer set-up on a layer pane over its screen, and
// puts one animation and one still item on the layers it was given.
class DefaultChainModule : public XModule {
 public:
  using XModule::XModule;
  XLayerPane* GetLayerPane(XTopPane* top) override {
    if (pane == nullptr) pane = new XLayerPane(top, XRect(0, 0, 64, 48));
    return pane;
  }
  void OnOpen() override {
    struct Item : XAnimation {
      using XAnimation::XAnimation;
      ~Item() override { FrameLog().push_back("animation deleted"); }
    };
    struct Still : XStaticSprite {
      using XStaticSprite::XStaticSprite;
      ~Still() override { FrameLog().push_back("still deleted"); }
    };
    new Item(static_cast<XAnimationLayer*>(GetAnimationLayer()));
    new Still(static_cast<XStaticLayer*>(GetStaticLayer()));
  }
  XLayerPane* pane = nullptr;
};

TEST_F(ModuleTest, TheFrameworkSetUpIsABareBackgroundUnderAStaticAndAnAnimationLayer) {
  auto* m = new DefaultChainModule(window.get(), 600000);
  struct Closer {
    XModule* m;
    ~Closer() {
      if (m->IsOpened()) m->Close();
      delete m;
    }
  } owner{m};
  m->Open();
  ASSERT_NE(m->pane, nullptr);
  EXPECT_TRUE(m->pane->IsOpened());
  auto* animation = dynamic_cast<XAnimationLayer*>(m->GetAnimationLayer());
  auto* still = dynamic_cast<XStaticLayer*>(m->GetStaticLayer());
  auto* background = dynamic_cast<XBackgroundLayer*>(m->GetBackgroundLayer());
  ASSERT_NE(animation, nullptr);
  ASSERT_NE(still, nullptr);
  ASSERT_NE(background, nullptr);
  // The pane owns the chain: pane layer -> animation -> static -> background.
  EXPECT_EQ(m->pane->GetTopLayer(), animation);
  EXPECT_EQ(animation->GetLower(), still);
  EXPECT_EQ(still->GetLower(), background);
  EXPECT_EQ(background->GetLower(), nullptr);
  EXPECT_EQ(background->GetImage(), nullptr);
  EXPECT_EQ(animation->GetPane(), m->pane);
  // Only the animation layer draws into the one shared screen buffer.
  EXPECT_EQ(&animation->GetBuffer(), GetScreenBuffer());
  EXPECT_NE(&still->GetBuffer(), GetScreenBuffer());
  EXPECT_EQ(animation->GetBufferRect(), XRect(0, 0, 64, 48));
  EXPECT_EQ(animation->GetAnimationCount(), 1);
  EXPECT_EQ(still->GetItemCount(), 1);
  // Without a picture the background is black in the composed buffer.
  EXPECT_EQ(m->pane->GetPixelMap()->GetDib()->GetPixelXY(10, 10), CDibG::FindColor(XRGB::Black));

  FrameLog().clear();
  m->Close();
  // The layers went with the pane, and with them what they held.
  EXPECT_EQ(FrameLog(), (Log{"animation deleted", "still deleted"}));
  EXPECT_EQ(m->GetAnimationLayer(), nullptr);
  EXPECT_EQ(m->GetStaticLayer(), nullptr);
  EXPECT_EQ(m->GetBackgroundLayer(), nullptr);
  EXPECT_EQ(m->GetTopPane(), nullptr);
  // No layer timer of the closed module ticks any more.
  TickAllTimers();
}

TEST_F(ModuleTest, AModuleWithoutLayerPaneGetsNoLayers) {
  PlainModule m(window.get(), 500000);
  m.Open();
  EXPECT_EQ(m.GetAnimationLayer(), nullptr);
  EXPECT_EQ(m.GetStaticLayer(), nullptr);
  EXPECT_EQ(m.GetBackgroundLayer(), nullptr);
  m.Close();
}

}  // namespace
