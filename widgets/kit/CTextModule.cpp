/*
 * Builds the text environment when the module opens and takes it down when it closes. The pane
 * only borrows the environment, so it is handed over after creation and withdrawn before
 * destruction.
 */
#include "widgets/kit/CTextModule.h"

#include "framework/display/XAnimationLayer.h"
#include "widgets/kit/CTextLayerPane.h"
#include "widgets/text/CTextEnvironment.h"

CTextModule::CTextModule(XWindow* window, ModuleId id) : XModule(window, id), fontModuleId_(id) {}

CTextModule::~CTextModule() = default;

void CTextModule::OnOpen() {
  XModule::OnOpen();
  if (mainPane_ == nullptr) return;
  // Null when the layer is of another class; the environment is then made with a null layer.
  auto* animations = dynamic_cast<XAnimationLayer*>(GetAnimationLayer());
  textEnvironment_ = std::make_unique<CTextEnvironment>(animations, mainPane_, fontModuleId_ + kFontSetOffset, 12);
  mainPane_->SetTextContext(GetBackgroundLayer(), GetStaticLayer(), GetAnimationLayer(), textEnvironment_.get());
  SetCommandTarget(mainPane_);
}

void CTextModule::OnClose() {
  XModule::OnClose();
  if (mainPane_ != nullptr) mainPane_->SetTextContext(nullptr, nullptr, nullptr, nullptr);
  // The pane goes with the top pane; an opening again records its new one.
  mainPane_ = nullptr;
  textEnvironment_.reset();
}
