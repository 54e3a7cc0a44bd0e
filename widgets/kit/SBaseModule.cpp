#include "widgets/kit/SBaseModule.h"

#include "framework/display/XAnimationLayer.h"
#include "widgets/kit/SBackgroundLayer.h"

SBaseModule::SBaseModule(XWindow* window, ModuleId id) : FBaseModule(window, id) {}

SBaseModule::~SBaseModule() = default;

XBufferedLayer* SBaseModule::MakeLayerChain(XLayerPane& pane) {
  // An animation layer whose buffer cannot be made deletes the background as it fails.
  auto* background = new SBackgroundLayer;
  auto* animations = new XAnimationLayer(pane, true, background, nullptr);
  backgroundLayer_ = background;
  SetLayers(nullptr, nullptr, animations);
  return animations;
}

void SBaseModule::OnClose() {
  FBaseModule::OnClose();
  backgroundLayer_ = nullptr;
}
