// The axis controller: a list of bindings (walk forward or back, turn one way or the other,
// each with an amount of the speed range) turned into moves and turns between a minimum and a
// maximum speed. Shift held doubles every speed. Several bindings add up: walking and turning
// at once are two bindings.
#pragma once
#include "engine3d/walk/SWander.h"
#include "platform/base/WinTypes.h"

#include <list>

enum class SWanderKind : LONG { kForward = 0, kBack = 1, kTurnPositive = 2, kTurnNegative = 3 };
enum class SWanderAxisId : LONG { kX = 0, kY = 1, kZ = 2 };

struct SWanderBinding {
  LONG kind = 0;    // SWanderKind; 4 and above do nothing
  LONG axis = 0;    // SWanderAxisId (pitch, heading, roll for turns); 3 and above do nothing
  LONG amount = 0;  // 16.16 share of the speed range: 1.0 full speed, 0 the minimum
  LONG extra = 0;   // carried with the binding
};

// The preset bindings: 0 walk forward, 1 walk back, 2 turn left, 3 turn right (each at full
// speed); index 4 stands for no binding.
inline constexpr int kPresetWalkForward = 0;
inline constexpr int kPresetWalkBack = 1;
inline constexpr int kPresetTurnLeft = 2;
inline constexpr int kPresetTurnRight = 3;
inline constexpr int kPresetNone = 4;
const SWanderBinding& GetPresetBinding(int index);

class SWanderAxis : public SWander {
 public:
  using BindingList = std::list<SWanderBinding>;

  void Move(S3DView& view) override;
  void Turn(S3DView& view) override;
  void ClearBindings() override;
  bool HasBindings() const override { return !bindings_.empty(); }
  // The factor applied to turns (1.0 here).
  virtual LONG SpeedScale() const;

  // Appends a copy of the preset with the amount (clearing the bindings first when asked);
  // index 4 appends nothing. Answers the new binding, or end().
  BindingList::iterator AddPresetBinding(int index, LONG amount, bool clearFirst);
  // Appends a binding of its own.
  BindingList::iterator AddBinding(const SWanderBinding& binding);

  LONG minSpeed = 0;  // 16.16, set by the owner
  LONG maxSpeed = 0;

  const BindingList& GetBindings() const { return bindings_; }
  int GetBindingCount() const { return int(bindings_.size()); }

 protected:
  void RemoveBinding(BindingList::iterator at) { bindings_.erase(at); }
  BindingList::iterator NoBinding() { return bindings_.end(); }

 private:
  // sign * (minimum + amount * (maximum - minimum)), with rounded products.
  LONG BindingSpeed(const SWanderBinding& b, LONG sign) const;

  BindingList bindings_;
};

// The axis controller that a mouse handler feeds with bindings from the pointer's position.
class SWanderMouse : public SWanderAxis {};
