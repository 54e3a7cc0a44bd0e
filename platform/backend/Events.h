// The host's raw input as a backend reports it. platform/windows/Input.h turns it into
// messages.
#pragma once
#include "platform/base/WinTypes.h"

#include <string>

namespace platform {

// One event, in logical screen coordinates (0..639, 0..479).
struct BackendEvent {
  enum class Type { None, MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Text,
                    FocusGained, FocusLost, Expose, Quit, LockKey };
  Type type = Type::None;
  int x = 0, y = 0;       // mouse position (all mouse events)
  int button = 0;         // 1 left, 2 right, 3 middle
  int wheel = 0;          // wheel steps, positive away from the user
  int vk = 0;             // Windows virtual-key code (key events)
  bool repeat = false;    // auto-repeated key press
  bool on = false;        // LockKey: whether the lock key `vk` is on (the host's own state)
  std::string text;       // UTF-8 text typed (Text events)
  DWORD time = 0;         // timeGetTime() when the event arrived
};

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Never blocks: false when no event waits.
  virtual bool PollEvent(BackendEvent& out) = 0;
  // Blocks until an event may be ready or `timeoutMs` has passed (under a virtual clock it
  // advances the clock instead of sleeping).
  virtual void WaitEvent(DWORD timeoutMs) = 0;
};

}  // namespace platform
