// The arrow keys as walk bindings while they are held: up walks forward, down back, left and
// right turn. Auto-repeated presses add nothing; releasing a key removes its binding.
#pragma once
#include "engine3d/walk/SWanderAxis.h"

#include <map>

class XEvent;

class SWanderKeyboard : public SWanderAxis {
 public:
  // Adds the binding of an arrow key not yet held. False for a key already held (the
  // auto-repeat); true otherwise, also for keys that bind nothing.
  bool OnKeyDown(const XEvent& event);
  bool OnKeyDown(int virtualKey);
  // Removes the binding the key added; true when there was one.
  bool OnKeyUp(int virtualKey);
  void ClearBindings() override;

  bool IsHeld(int virtualKey) const { return held_.count(virtualKey) != 0; }

 private:
  std::map<int, BindingList::iterator> held_;
};
