#include "platform/backend/FramePacer.h"

namespace platform {

bool FramePacer::SlotReached(std::uint64_t now) const {
  // A clock that went back (a new clock installed) counts as a reached slot.
  return interval_ == 0 || !shownAny_ || now < lastShown_ || now - lastShown_ >= interval_;
}

bool FramePacer::Ready(std::uint64_t now) {
  if (SlotReached(now)) return true;
  pending_ = true;
  return false;
}

void FramePacer::Shown(std::uint64_t now) {
  shownAny_ = true;
  lastShown_ = now;
  pending_ = false;
}

DWORD FramePacer::TimeToSlot(std::uint64_t now) const {
  if (!pending_) return INFINITE_WAIT;
  if (SlotReached(now)) return 0;
  return static_cast<DWORD>(lastShown_ + interval_ - now);
}

void FramePacer::Reset() {
  shownAny_ = false;
  pending_ = false;
  lastShown_ = 0;
}

}  // namespace platform
