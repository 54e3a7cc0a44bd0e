// The base of the Plaza and of the activities that draw their screen on an activity
// background layer (an overlay, SBackgroundLayer) under one animation layer; there is no static
// layer. (The shell knows the layer set-up as "BuildLayers".)
#pragma once
#include "widgets/kit/FBaseModule.h"

class SBackgroundLayer;

class SBaseModule : public FBaseModule {
 public:
  SBaseModule(XWindow* window, ModuleId id);
  ~SBaseModule() override;

  // The bottom layer of the main pane while open, else null (the pane owns its chain).
  SBackgroundLayer* GetBackground() const { return backgroundLayer_; }

  void OnClose() override;

 protected:
  // The activity background layer under the animation layer on the shared screen buffer; only
  // the animation layer is recorded as the module's (its background and static layers stay
  // null).
  XBufferedLayer* MakeLayerChain(XLayerPane& pane) override;

 private:
  SBackgroundLayer* backgroundLayer_ = nullptr;
};
