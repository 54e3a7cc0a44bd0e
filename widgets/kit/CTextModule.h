// A module with a main pane and, while it is open, a text environment for rich text: its font
// set is the module id + 99999 (which texts name as DefaultFontId, 200012).
#pragma once
#include "framework/display/XModule.h"

#include <memory>

class CTextEnvironment;
class CTextLayerPane;

class CTextModule : public XModule {
 public:
  // The module's font set: its id plus this.
  static constexpr LONG kFontSetOffset = 99999;

  CTextModule(XWindow* window, ModuleId id);
  ~CTextModule() override;

  // Records the main pane (not owned: the top pane's tree owns it); activities call it from
  // their GetLayerPane.
  void SetPane(CTextLayerPane* pane) { mainPane_ = pane; }
  CTextLayerPane* GetPane() const { return mainPane_; }
  CTextEnvironment* GetTextEnvironment() const { return textEnvironment_.get(); }
  LONG GetFontModuleId() const { return fontModuleId_; }

  // The module's OnOpen; then, with a main pane: a new text environment (the animation layer,
  // the main pane, the font set, 12), handed to the main pane with the module's layers, and the
  // main pane becomes the command target. A module without a main pane stays the target.
  void OnOpen() override;
  // The module's OnClose; then the text environment goes.
  void OnClose() override;

 private:
  CTextLayerPane* mainPane_ = nullptr;
  std::unique_ptr<CTextEnvironment> textEnvironment_;
  LONG fontModuleId_;
};
