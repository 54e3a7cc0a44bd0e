/*
 * Keeps four borrowed pointers for a module and turns a key press into a call on the text
 * environment when there is one.
 */
#include "widgets/kit/CTextLayerPane.h"

#include "widgets/text/CTextEnvironment.h"

CTextLayerPane::CTextLayerPane(XPane* parent, const XRect& frame) : XLayerPane(parent, frame) {}

CTextLayerPane::~CTextLayerPane() = default;

void CTextLayerPane::SetTextContext(XLayer* background, XLayer* still, XLayer* animation,
                                    CTextEnvironment* environment) {
  // Plain overwrites, so four nulls take the context away again, as CTextModule::OnClose does.
  backgroundLayer_ = background;
  staticLayer_ = still;
  animationLayer_ = animation;
  textEnvironment_ = environment;
}

int CTextLayerPane::OnKeyDown(XEvent& event) {
  return textEnvironment_ != nullptr ? textEnvironment_->DispatchKey(event) : 0;
}
