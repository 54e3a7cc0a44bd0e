// Press tracking of a sprite push button: as a check box, but the release shows the up face at
// once and tells the pane nothing; buttons send their command themselves.
#pragma once
#include "framework/display/XAnimationCheckboxTracker.h"

class XAnimationButtonTracker : public XAnimationCheckboxTracker {
 public:
  using XAnimationCheckboxTracker::XAnimationCheckboxTracker;

  int OnEnd(const XEvent& event) override;
};
