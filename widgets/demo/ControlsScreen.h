// The widgets demo's controls screen: a text button that opens the level-ladder dialog (also
// L), a dimmable sprite button, a slider, tool tips on all three, and the pointer zones, over
// which the program draws the pointer (its picture shows the zone's direction). Page Up goes
// back to the markup screen; Escape quits. The demo prints every command and slider value.
#pragma once
#include "widgets/kit/CTextButtonBase.h"
#include "widgets/kit/CToolTipManager.h"
#include "widgets/kit/FGrowDialog.h"
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SCheese.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/kit/SSlider.h"

#include <memory>

class KDimmableSpriteButton;

namespace widgetsdemo {

class ControlsScreenModule;

class ControlsScreenPane : public SKindaPane {
 public:
  ControlsScreenPane(XPane* parent, ControlsScreenModule& module);
  int OnMouseMove(const XEvent& event) override;
  int OnMouseDown(const XEvent& event) override;
  int OnHotRectEnter(int index) override;
  int OnKeyDownUnhandled(XEvent& event) override;
  int OnPaneCommand(LONG id, LPARAM data) override;

 private:
  ControlsScreenModule& module_;
};

class ControlsScreenModule : public SBaseModule {
 public:
  explicit ControlsScreenModule(XWindow* window);
  ~ControlsScreenModule() override;

  std::string GetName() override { return "WidgetsDemo"; }
  std::unique_ptr<XColors> CreatePalette() override;
  XLayerPane* GetLayerPane(XTopPane* top) override;
  void OnOpen() override;
  void OnAfterOpen() override;
  // The widgets that hold fonts and layers go before the base class's close.
  void OnClose() override;

  CToolTipManager* Tips() const { return tips_.get(); }
  SCheese* Zones() const { return zones_.get(); }
  CTextBoxSpriteButton* LadderButton() const { return ladderButton_.get(); }
  FGrowDialog* Ladder() const { return ladder_.get(); }
  RungwayProgress* Record() const { return record_.get(); }

 private:
  void MakeZones(XAnimationLayer* layer);

  ControlsScreenPane* pane_ = nullptr;
  std::unique_ptr<CToolTipManager> tips_;
  std::unique_ptr<SCheese> zones_;
  CTextSpriteHandle<CTextBoxSpriteButton> ladderButton_;
  std::unique_ptr<CTextBox> help_;
  std::unique_ptr<RungwayProgress> record_;
  std::unique_ptr<FGrowDialog> ladder_;
};

}  // namespace widgetsdemo
