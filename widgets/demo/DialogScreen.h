// The widgets demo's dialog screen: a button on the overlay background opens a modal dialog
// that warps out of it (and back into it when it closes), with a title, a radio group of shapes
// (the arrow keys step through them), a colour chooser with its drop-down menu, a drag group of
// stars, a counter with two repeat buttons, and OK and Cancel buttons (Enter and Escape). Tab
// switches to the text screen, also while the dialog is open; Escape quits when no dialog is up.
#pragma once
#include "widgets/kit/SBaseModule.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/kit/SModalDialog.h"

#include <memory>

class CTextBuffer;
class CTextSpriteAnimation;
class SButton;
class SDragGroup;
class SMenuStateButton;
class SRadioGroup;

namespace widgetsdemo {

class DialogScreenModule;

class SampleDialog : public SModalDialog {
 public:
  SampleDialog(SKindaPane* pane, XAnimationLayer* layer);
  // Takes its menu out of its inner dialogs before the chooser goes.
  ~SampleDialog() override;

  // The counter's buttons, the choices (told on the standard output), then the modal dialog's
  // own commands.
  int OnCommand(LONG id, LPARAM data) override;
  // The arrow keys step through the shapes; Tab asks for the other screen; then the modal
  // dialog's keys.
  int OnKeyDown(XEvent& event) override;
  // The chooser's menu opens below the chooser, wherever the dialog stands.
  void DoOpen() override;

  SMenuStateButton& GetChooser() const { return *chooser_; }
  SRadioGroup& GetShapes() const { return *shapes_; }
  SDragGroup& GetStars() const { return *stars_; }
  int GetCount() const { return count_; }

 private:
  // A text sprite child of the box (dialog coordinates) with the text in the module's font.
  CTextSpriteAnimation* TextChild(const XRect& box);
  // Draws the text centred in the sprite, in the colour (0: the font's own ink).
  void DrawText(CTextSpriteAnimation& sprite, const CTextBuffer& text, BYTE colour);
  void ShowCount();

  CTextSpriteAnimation* title_ = nullptr;
  CTextSpriteAnimation* counter_ = nullptr;
  SRadioGroup* shapes_ = nullptr;
  SDragGroup* stars_ = nullptr;
  SMenuStateButton* chooser_ = nullptr;
  int count_ = 5;
};

class DialogScreenPane : public SKindaPane {
 public:
  DialogScreenPane(XPane* parent, DialogScreenModule& module);
  // The open button and Tab; the dialog's openings and closings are told on the standard output.
  int OnPaneCommand(LONG id, LPARAM data) override;
  int OnKeyDownUnhandled(XEvent& event) override;

 private:
  DialogScreenModule& module_;
};

class DialogScreenModule : public SBaseModule {
 public:
  explicit DialogScreenModule(XWindow* window);
  // The dialog goes with the module, after its panes (the module's close has closed it).
  ~DialogScreenModule() override;

  std::string GetName() override { return "WidgetsDemo"; }
  std::unique_ptr<XColors> CreatePalette() override;
  XLayerPane* GetLayerPane(XTopPane* top) override;
  void OnOpen() override;
  void OnAfterOpen() override;

  // The dialog warps out of the open button.
  void OpenDialog();
  SampleDialog* GetDialog() const { return dialog_.get(); }

 private:
  DialogScreenPane* pane_ = nullptr;
  std::unique_ptr<SampleDialog> dialog_;
};

}  // namespace widgetsdemo
