// The demo's walk through the test scene: the arrow keys held (SWanderKeyboard) move and turn a
// viewer once a frame, between a minimum and a maximum speed, kept inside the room's walls.
#pragma once
#include "engine3d/walk/S3DView.h"
#include "engine3d/walk/SWanderKeyboard.h"

namespace e3ddemo {

class Walker {
 public:
  // 16.16 world units (and degrees) a frame.
  static constexpr LONG kMinSpeed = 2 << 16;
  static constexpr LONG kMaxSpeed = 8 << 16;
  // How close to a wall the viewer may come.
  static constexpr LONG kWallMargin = 15;

  explicit Walker(const S3DView& start);

  // The arrow keys; answers whether the key was taken (auto-repeats are not).
  bool KeyDown(int virtualKey) { return keys_.OnKeyDown(virtualKey); }
  bool KeyUp(int virtualKey) { return keys_.OnKeyUp(virtualKey); }
  // One frame: every held key's move and turn. True when the view changed.
  bool Step();
  bool IsWalking() const { return keys_.HasBindings(); }
  // The frames stepped with a key held since the count was last taken.
  int TakeSteps() {
    const int n = steps_;
    steps_ = 0;
    return n;
  }

  S3DView& View() { return view_; }
  const S3DView& View() const { return view_; }

 private:
  S3DView view_;
  SWanderKeyboard keys_;
  int steps_ = 0;
};

}  // namespace e3ddemo
