/*
 * Turns the bindings into motion of an S3DView: Move applies the forward and back kinds, Turn the
 * two turning kinds, and each passes over the other's. The bindings are applied one after another
 * in list order, so their effects add up.
 */
#include "engine3d/walk/SWanderAxis.h"

#include "engine3d/maths/RFixedMath.h"
#include "engine3d/walk/S3DView.h"
#include "platform/windows/Input.h"

#include <array>

namespace {

const std::array<SWanderBinding, 4> kPresets = {{
    {LONG(SWanderKind::kForward), LONG(SWanderAxisId::kZ), kFixed1, 0},
    {LONG(SWanderKind::kBack), LONG(SWanderAxisId::kZ), kFixed1, 0},
    {LONG(SWanderKind::kTurnNegative), LONG(SWanderAxisId::kY), kFixed1, 0},
    {LONG(SWanderKind::kTurnPositive), LONG(SWanderAxisId::kY), kFixed1, 0},
}};

// The high bit of GetAsyncKeyState says that the key is down now; the other bits must be masked
// off.
bool ShiftHeld() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

// Throws std::out_of_range for an index outside 0 to 3, where AddPresetBinding answers end().
const SWanderBinding& GetPresetBinding(int index) { return kPresets.at(std::size_t(index)); }

LONG SWanderAxis::SpeedScale() const { return kFixed1; }

// With a minimum of 1.0, a maximum of 5.0, an amount of 0.5 and sign -1.0 this gives 4.0 * -0.5 -
// 1.0 = -3.0.
LONG SWanderAxis::BindingSpeed(const SWanderBinding& b, LONG sign) const {
  return RoundedProduct(maxSpeed - minSpeed, RoundedProduct(sign, b.amount)) +
         RoundedProduct(minSpeed, sign);
}

void SWanderAxis::Move(S3DView& view) {
  const bool doubled = ShiftHeld();
  for (const SWanderBinding& b : bindings_) {
    if (b.kind != LONG(SWanderKind::kForward) && b.kind != LONG(SWanderKind::kBack)) continue;
    LONG speed = BindingSpeed(b, b.kind == LONG(SWanderKind::kForward) ? kFixed1 : -kFixed1);
    if (doubled) speed *= 2;
    switch (b.axis) {
      case 0: view.MoveRelative(speed, 0, 0); break;
      case 1: view.MoveRelative(0, speed, 0); break;
      case 2: view.MoveRelative(0, 0, speed); break;
      default: break;
    }
  }
}

void SWanderAxis::Turn(S3DView& view) {
  const bool doubled = ShiftHeld();
  for (const SWanderBinding& b : bindings_) {
    if (b.kind != LONG(SWanderKind::kTurnPositive) && b.kind != LONG(SWanderKind::kTurnNegative)) {
      continue;
    }
    LONG rate = BindingSpeed(b, b.kind == LONG(SWanderKind::kTurnPositive) ? kFixed1 : -kFixed1);
    rate = RoundedProduct(rate, SpeedScale());
    if (doubled) rate *= 2;
    switch (b.axis) {
      case 0: view.Turn(rate, 0, 0); break;
      case 1: view.Turn(0, rate, 0); break;
      case 2: view.Turn(0, 0, rate); break;
      default: break;
    }
  }
}

void SWanderAxis::ClearBindings() { bindings_.clear(); }

SWanderAxis::BindingList::iterator SWanderAxis::AddPresetBinding(int index, LONG amount,
                                                                 bool clearFirst) {
  // Clearing comes before the index check, so index 4 with clearFirst empties the list and adds
  // nothing.
  if (clearFirst) ClearBindings();
  if (index < 0 || index >= int(kPresets.size())) return bindings_.end();
  SWanderBinding b = kPresets[std::size_t(index)];
  b.amount = amount;
  return AddBinding(b);
}

// The list is a std::list, so the iterator stays valid while other bindings come and go, until its
// own is erased.
SWanderAxis::BindingList::iterator SWanderAxis::AddBinding(const SWanderBinding& binding) {
  return bindings_.insert(bindings_.end(), binding);
}
