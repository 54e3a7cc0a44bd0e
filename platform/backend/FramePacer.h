// Paces frames to the display's refresh: at most one frame is shown per refresh interval, and
// a frame that comes sooner waits for the next slot instead of being lost. An interval of 0
// shows every frame at once (the headless backend and test backends).
//
// The pacer only decides; the screen shows. It reads no clock of its own, so that it can be
// driven by any time source (tests use made-up times).
#pragma once
#include "platform/base/WinTypes.h"

#include <cstdint>

namespace platform {

class FramePacer {
 public:
  explicit FramePacer(DWORD intervalMs = 0) : interval_(intervalMs) {}

  DWORD Interval() const { return interval_; }
  void SetInterval(DWORD ms) { interval_ = ms; }

  // A frame is ready at `now`: true when it may be shown now (the caller shows it and then
  // calls Shown), false when it has to wait for its slot (it is pending until shown).
  bool Ready(std::uint64_t now);
  void Shown(std::uint64_t now);
  bool Pending() const { return pending_; }
  // Milliseconds from `now` until the pending frame's slot (0 when it is due), INFINITE_WAIT
  // when no frame is pending.
  DWORD TimeToSlot(std::uint64_t now) const;
  // Forgets the last frame shown (a new display): the next frame is shown at once.
  void Reset();

 private:
  bool SlotReached(std::uint64_t now) const;

  DWORD interval_;
  bool shownAny_ = false;
  bool pending_ = false;
  std::uint64_t lastShown_ = 0;
};

}  // namespace platform
