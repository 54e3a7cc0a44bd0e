/*
 * Turns key presses into preset walk bindings and keeps, per virtual key, the iterator of the
 * binding it added, so that a release removes exactly that one.
 */
#include "engine3d/walk/SWanderKeyboard.h"

#include "engine3d/maths/RFixedMath.h"
#include "framework/display/XEvent.h"
#include "platform/windows/VirtualKeys.h"

namespace {

int PresetForKey(int virtualKey) {
  switch (virtualKey) {
    case VK_LEFT: return kPresetTurnLeft;
    case VK_UP: return kPresetWalkForward;
    case VK_RIGHT: return kPresetTurnRight;
    case VK_DOWN: return kPresetWalkBack;
    default: return kPresetNone;
  }
}

}  // namespace

bool SWanderKeyboard::OnKeyDown(const XEvent& event) { return OnKeyDown(int(event.where.y)); }

bool SWanderKeyboard::OnKeyDown(int virtualKey) {
  if (IsHeld(virtualKey)) return false;
  const int preset = PresetForKey(virtualKey);
  // Keys without a preset never enter held_, so their repeats also return true and their release
  // returns false.
  if (preset != kPresetNone) held_[virtualKey] = AddPresetBinding(preset, kFixed1, false);
  return true;
}

bool SWanderKeyboard::OnKeyUp(int virtualKey) {
  const auto it = held_.find(virtualKey);
  if (it == held_.end()) return false;
  RemoveBinding(it->second);
  held_.erase(it);
  return true;
}

void SWanderKeyboard::ClearBindings() {
  SWanderAxis::ClearBindings();
  // The stored iterators point into the list just emptied; a later key-up must not find them.
  held_.clear();
}
