// The pane class that holds a module's text context: the layers the module's texts draw on
// and its text environment. It takes the command-target role, so the module's keys reach it,
// and hands key presses to the focused editable text box through the environment.
#pragma once
#include "framework/display/XLayerPane.h"

class CTextEnvironment;
class XLayer;

class CTextLayerPane : public XLayerPane {
 public:
  CTextLayerPane(XPane* parent, const XRect& frame);
  ~CTextLayerPane() override;

  // Stores the four (none owned).
  virtual void SetTextContext(XLayer* background, XLayer* still, XLayer* animation, CTextEnvironment* environment);

  int CanBecomeTarget() override { return 1; }
  // With a text environment, its DispatchKey and its answer; without, 0.
  int OnKeyDown(XEvent& event) override;

  XLayer* GetBackgroundContextLayer() const { return backgroundLayer_; }
  XLayer* GetStaticContextLayer() const { return staticLayer_; }
  XLayer* GetAnimationContextLayer() const { return animationLayer_; }
  CTextEnvironment* GetTextEnvironment() const { return textEnvironment_; }

 private:
  XLayer* staticLayer_ = nullptr;
  XLayer* backgroundLayer_ = nullptr;
  XLayer* animationLayer_ = nullptr;
  CTextEnvironment* textEnvironment_ = nullptr;
};
