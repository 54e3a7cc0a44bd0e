// Gives a test a fresh screen: static colours, free entries, and the display kind it asks for
// (a 256-colour palette display or a true-colour one); the screen is reset again afterwards.
#pragma once
#include "platform/gdi/Screen.h"

class ScreenScope {
 public:
  explicit ScreenScope(bool paletteDevice) {
    platform::TheScreen().Reset();
    platform::TheScreen().SetPaletteDevice(paletteDevice);
  }
  ~ScreenScope() {
    platform::TheScreen().Reset();
    platform::TheScreen().SetPaletteDevice(true);
  }
  ScreenScope(const ScreenScope&) = delete;
  ScreenScope& operator=(const ScreenScope&) = delete;
};
