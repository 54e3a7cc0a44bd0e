// The program-drawn dialogs as the activity pane routes input to them: a dialog is a command
// target on an activity pane (its next target is the pane) that the pane asks, before its own
// layers, whether a point hits it and offers presses, moves, keys and commands. Registered
// dialogs get that input in registration order; the pane's modal dialog gets all of it.
//
// This is the routing side of the dialogs: opening and closing, the background picture and the
// child widgets, the shade and the OK and Cancel keys build on it.
#pragma once
#include "framework/display/XCmdTarget.h"
#include "platform/base/WinTypes.h"

class SKindaPane;
class XAnimationLayer;
class XEvent;

class SKindaDialog : public XCmdTarget {
 public:
  SKindaDialog(SKindaPane* pane, XAnimationLayer* layer, LONG backgroundId);
  // Leaves its pane's lists (registered and modal), so that no input reaches it once gone.
  ~SKindaDialog() override;

  // Whether the point (pane coordinates) lies on the dialog. Nothing here.
  virtual bool HitTest(LONG x, LONG y);
  // Input the pane offers; non-zero when taken. Nothing here.
  virtual int OnMouseMove(const XEvent& event);
  virtual int OnMouseDown(const XEvent& event);
  virtual int OnMouseDownOutside(const XEvent& event);
  // Joins and leaves its pane's registered dialogs (leaving, and the destructor, touch the pane
  // only while it is the current activity pane).
  virtual void Register();
  virtual void Unregister();

  SKindaPane* GetPane() const { return pane_; }
  XAnimationLayer* GetLayer() const { return layer_; }
  LONG GetBackgroundId() const { return backgroundId_; }

 private:
  SKindaPane* pane_;
  XAnimationLayer* layer_;
  LONG backgroundId_;
};

// A dialog that, while open, holds all of its pane's input (the pane's modal dialog). It is
// never one of the pane's registered dialogs.
class SModalDialog : public SKindaDialog {
 public:
  SModalDialog(SKindaPane* pane, XAnimationLayer* layer, LONG shadeId, LONG backgroundId);

  void Register() override {}
  void Unregister() override {}

  LONG GetShadeId() const { return shadeId_; }

 private:
  LONG shadeId_;
};
