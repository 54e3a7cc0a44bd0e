// The root layer of a layer pane, and at the same time its 0 ms timer: every tick steps the
// chain, collects what changed from the bottom layer up and hands it to the pane, which turns
// it into invalidation of its parent pane or of the window.
#pragma once
#include "framework/display/XLayer.h"
#include "framework/display/XTimer.h"

class XPaneLayer : public XLayer, public XTimer {
 public:
  // Ticks from now on the default timer manager; the pane's whole local rectangle is pending.
  explicit XPaneLayer(XLayerPane& pane);
  ~XPaneLayer() override;

  void Draw(XDrawer& drawer, const XDamage& damage) override;
  XLayerPane* GetPane() override { return &pane_; }
  // With damage anywhere below: collect it, remember where the child panes must be drawn
  // again, and propagate it from the pane.
  void Update() override;
  // One tick: Step, Update, and the window's repaint when autoUpdate is set.
  void Fire() override;

  XRectListDamage& GetPaneDamage() { return paneDamage_; }
  bool GetAutoUpdate() const { return autoUpdate_ != 0; }
  void SetAutoUpdate(bool on) { autoUpdate_ = on ? 1 : 0; }

 private:
  XLayerPane& pane_;
  XRectListDamage paneDamage_;
  int autoUpdate_ = 0;
};
