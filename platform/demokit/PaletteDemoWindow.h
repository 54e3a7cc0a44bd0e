// The platform layer's own test picture: bands of a 64-colour wheel in a palette of reserved
// entries, turned by palette animation on a window timer. The demo program shows it on the
// SDL backend; the end-to-end test runs it headless. The platform's demo support
// (platform_demokit), linked by them only.
#pragma once
#include "platform/gdi/Palette.h"
#include "platform/windows/Window.h"

#include <vector>

namespace platform::demo {

class PaletteDemoWindow : public Window {
 public:
  static constexpr int kColours = 64;
  static constexpr UINT_PTR kTimer = 1;

  PaletteDemoWindow();
  ~PaletteDemoWindow() override;

  // The colour of wheel position i: red, yellow, green, cyan, blue, magenta and back.
  static PALETTEENTRY Wheel(int i);

  int Turns() const { return turns_; }
  HPALETTE PaletteHandle() const { return palette_; }
  // The wheel position the band at x shows after `turns` turns.
  static int BandAt(int x) { return (x * kColours / 640) % kColours; }
  int maxTurns = -1;       // quit after this many turns (-1: never)
  bool verbose = false;

  // One step of the animation: every entry takes its neighbour's colour.
  void Turn();

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  HPALETTE palette_ = nullptr;
  std::vector<PALETTEENTRY> wheel_;
  int turns_ = 0;
};

}  // namespace platform::demo
