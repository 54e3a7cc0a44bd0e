// Activity modules with program-drawn dialogs open when they close: a module switch closes the
// dialogs at once before the panes go (their close commands still reach the pane), and the
// dialogs, their buttons, groups and menus, deleted with the module afterwards, free nothing
// twice. Run under the sanitizers, these catch the double frees of widgets that the layer and
// their owners both delete.
#include "DialogFixture.h"
#include "framework/display/XApplication.h"
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SButton.h"
#include "widgets/kit/SDragGroup.h"
#include "widgets/kit/SMenuOwnerButton.h"
#include "widgets/kit/SModalDialog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace dialogtest;

constexpr ModuleId kFirst = 300000, kSecond = 310000;

XEvent PressAt(const XPoint& p) {
  XEvent e;
  e.where = p;
  return e;
}

class TestApp : public XApplication {
 public:
  std::unique_ptr<XModule> CreateModule(XWindow*, ModuleId) override { return nullptr; }
  void InitPaths() override { SetAppFolder(XFolderPath("C:\\APP")); }
  void ReleaseResources() override {}
};

constexpr SButtonSpec kOk{SModalDialog::kOkCommand, kUp, kDown, 10, 10, kDisabled};
constexpr SToggleSpec kItems[2] = {
    {101, 201, kOnUp, kUp, kDown, kOnDown, 5, 5, kDisabled},
    {102, 202, kOnUp, kUp, kDown, kOnDown, 5, 20, kDisabled},
};
constexpr SMenuSpec kMenu{300, 260, 2, kItems, kMenuBack};
constexpr LONG kImages[2] = {kUp, kOnUp};
constexpr SMenuStateSpec kChooser{0, 0, 40, 10, kImages, kImages, 0, kDisabled};

// A modal dialog with a button, a drag group of its own and a menu button among its children.
class SampleDialog : public SModalDialog {
 public:
  SampleDialog(SKindaPane* pane, XAnimationLayer* layer) : SModalDialog(pane, layer, kShade, kBackground) {
    AddChild(std::make_unique<SButton>(kOk, this, nullptr));
    chooser_ = AddChild(std::make_unique<SMenuStateButton>(kChooser, kMenu, pane, nullptr));
    chooser_->GetOwnedMenu().SetLayer(layer);
    group_ = std::make_unique<SDragGroup>(2, kItems, this, nullptr);
  }
  ~SampleDialog() override { Abandon(); }
  void DoOpen() override {
    SModalDialog::DoOpen();
    if (IsOpen()) group_->Attach(GetPosition().x + 60, GetPosition().y + 10, GetLayer());
  }
  void DoClose() override {
    if (IsOpen() && group_->GetLayer() != nullptr) group_->Detach();
    SModalDialog::DoClose();
  }
  SMenuStateButton& Chooser() { return *chooser_; }

 protected:
  void Abandon() override {
    if (group_ != nullptr && group_->GetLayer() != nullptr) group_->Detach();
    SModalDialog::Abandon();
  }

 private:
  SMenuStateButton* chooser_;
  std::unique_ptr<SDragGroup> group_;
};

class DialogActivity : public SBaseModule {
 public:
  DialogActivity(XWindow* window, ModuleId id, Log& log, bool skipBeforeClose)
      : SBaseModule(window, id), log_(log), skipBeforeClose_(skipBeforeClose) {}
  std::string GetName() override { return "Kit"; }
  void OpenResources() override {}
  XLayerPane* GetLayerPane(XTopPane* top) override {
    pane_ = new CommandPane(top, log_);
    SetPane(pane_);
    return pane_;
  }
  void OnOpen() override {
    SBaseModule::OnOpen();
    auto* layer = static_cast<XAnimationLayer*>(GetAnimationLayer());
    dialog_ = std::make_unique<SampleDialog>(pane_, layer);
    dialog_->Open(1);
    DrainPostedCallbacks();
    // The menu is down as well when the module goes.
    const XPoint button = dialog_->Chooser().GetPosition();
    pane_->MouseDown(PressAt(button + XPoint(2, 2)));
    DrainPostedCallbacks();
    pane_->MouseUp(PressAt(button + XPoint(2, 2)));
  }
  // An activity that forgets the base's part of the close: the pane still lets go in time.
  void BeforeClose() override {
    if (!skipBeforeClose_) SBaseModule::BeforeClose();
  }
  SampleDialog& Dialog() { return *dialog_; }

 private:
  Log& log_;
  bool skipBeforeClose_;
  CommandPane* pane_ = nullptr;
  // Deleted with the module, after its panes have gone.
  std::unique_ptr<SampleDialog> dialog_;
};

class DialogModuleTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    XModule::ResetFirstModuleOfRun();
    kittest::AddTinyFont(*fetcher, kFirst + 99999);
    kittest::AddTinyFont(*fetcher, kSecond + 99999);
    app.Startup();
  }
  void TearDown() override {
    app.Shutdown();
    XModule::ResetFirstModuleOfRun();
    SetImageColorRemap(false);
    DialogTest::TearDown();
  }
  TestApp app;
};

TEST_F(DialogModuleTest, AModuleSwitchWithADialogAndItsMenuOpenClosesThemFirstAndFreesEverythingOnce) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "without the base's close" : "the base's close");
    log.clear();
    app.SwitchModule(std::make_unique<DialogActivity>(window.get(), kFirst, log, skip));
    auto* first = dynamic_cast<DialogActivity*>(GetCurrentModule());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->Dialog().IsOpen());
    ASSERT_TRUE(first->Dialog().Chooser().GetOwnedMenu().IsOpen());
    log.clear();
    app.SwitchModule(std::make_unique<DialogActivity>(window.get(), kSecond, log, false));
    EXPECT_EQ(std::count(log.begin(), log.end(), "CLSE"), skip ? 0 : 2) << "the menu and the dialog";
    ASSERT_NE(dynamic_cast<DialogActivity*>(GetCurrentModule()), nullptr);
    EXPECT_TRUE(dynamic_cast<DialogActivity*>(GetCurrentModule())->Dialog().IsOpen());
    DrainPostedCallbacks();
    app.SwitchModule(std::make_unique<DialogActivity>(window.get(), kFirst, log, false));
    DrainPostedCallbacks();
  }
}

}  // namespace
