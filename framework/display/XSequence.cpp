/*
 * Keeps a checked copy of an animation sequence and turns its frames into track keys in the
 * caller's array. SeekTo applies frames without timing and PlayFrames those that are due; both
 * move position_, the next frame to apply. At position 0 either one first loads the pictures, sets
 * and sounds and empties the tracks the sequence does not drive.
 */
#include "framework/display/XSequence.h"

#include "framework/display/XAnimationTime.h"
#include "framework/services/XMainWindowServices.h"
#include "framework/services/XSoundServices.h"
#include "framework/display/XSprite.h"
#include "framework/graphics/XCursorSaver.h"
#include "framework/resources/XAnimSet.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResource.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <set>
#include <utility>

namespace {

constexpr int kWaitCursor = 0x7F02;

LONG CurrentTime() { return AnimationNow(); }

// A frame time plus a duration on the wrapping clock, never the stopped time.
LONG After(LONG time, DWORD duration) { return AnimationTimeAfter(time, duration); }

}  // namespace

XSequence::XSequence(XResType type, LONG id) {
  XResource res(type, id);
  // The lock must last until Init has copied the bytes.
  XLocker lock(res);
  Init(res.GetData(), std::size_t(std::max<LONG>(res.GetSize(), 0)), res.NeedsSwap());
}

XSequence::XSequence(const BYTE* data, std::size_t size, bool swap) { Init(data, size, swap); }

XSequence::~XSequence() {
  for (auto& h : refHandles_)
    if (h) {
      // An exception leaving a destructor would end the program, and one failing set must not keep
      // the others from being released.
      try {
        h->ReleaseMembers();
      } catch (const CException&) {
      }
    }
}

void XSequence::Init(const BYTE* data, std::size_t size, bool swap) {
  ZPointer copy(size ? size : 1, true);
  if (data && size) std::memcpy(copy.GetData(), data, size);
  BYTE* p = static_cast<BYTE*>(copy.GetData());
  const XAnimLayout layout = swap ? SwapAnimSequence(p, size) : ParseAnimLayout(p, size);
  // Frame 0 then sets every driven track, so starting over leaves nothing of later frames behind.
  MarkFirstFrameKeys(p, layout);
  // The members change only from here on: when the check above throws, an earlier sequence stays
  // as it was.
  data_ = std::move(copy);
  layout_ = layout;
  refHandles_.clear();
  loaded_ = 0;
  position_ = 0;
}

namespace {
// The damaged sets reported in this run: each once, not at every sequence that names it.
std::set<std::pair<DWORD, LONG>>& ReportedDamagedSets() {
  static std::set<std::pair<DWORD, LONG>> reported;
  return reported;
}
}  // namespace

void XSequence::LoadImages() {
  if (loaded_) return;
  XCursorSaver wait(kWaitCursor);
  refHandles_.resize(layout_.refCount);
  std::vector<XAnimRef> refs;
  for (std::size_t i = 0; i < layout_.refCount; ++i) refs.push_back(ReadAnimRef(Data(), layout_, i));
  for (std::size_t i = 0; i < refs.size(); ++i) {
    try {
      if ((refs[i].type & 0xFF) == '#' && !refHandles_[i])
        refHandles_[i] = std::make_unique<XAnimSetHandle>(XResType(refs[i].type), refs[i].id);
      if (refHandles_[i]) refHandles_[i]->LoadMembers(1);
    } catch (const CException& e) {
      // The sequence plays without the rest of its sets. A missing one was alerted already;
      // a damaged one is reported here, or it would vanish from the screen unexplained.
      if (!e.GetErrorMessage().empty() && ReportedDamagedSets().insert({refs[i].type, refs[i].id}).second)
        ReportException(e, false);
      break;
    }
  }
  try {
    for (auto& h : refHandles_)
      if (h) h->UnloadSet();
    for (const XAnimRef& r : refs) {
      if ((r.type & 0xFF) == '#') continue;
      if (IsImageType(XResType(r.type)))
        PreloadSprite(r.id);
      else if (IsSoundResourceType(r.type))
        XSoundRefLock(r.id).Touch();
    }
    // Stays 0 when something in this block throws, so the next start from frame 0 tries again.
    loaded_ = 1;
  } catch (const CException&) {
  }
}

void XSequence::LockImages(int release) {
  for (auto& h : refHandles_)
    if (h) {
      if (release)
        h->ReleaseMembers();
      else
        h->UseMembers();
    }
}

void XSequence::EmptyUndrivenTracks(int n, XAnimKey* keys) const {
  // With 3 tracks driven and n of 5, keys[3] and keys[4] are emptied.
  for (int t = int(layout_.trackCount); t < n; ++t) keys[t] = XAnimKey{0, 1, 0, 0};
}

void XSequence::ApplyKeys(LONG frame, int n, XAnimKey* keys) const {
  const int tracks = std::min(n, int(layout_.trackCount));
  for (int t = 0; t < tracks; ++t) {
    XAnimKey k = ReadAnimKey(Data(), layout_, std::uint32_t(frame), std::uint32_t(t));
    // A track without a key in this frame keeps the one from an earlier frame, so the latest
    // present key wins.
    if (k.present) keys[t] = k;
  }
}

void XSequence::SeekTo(LONG frame, int n, XAnimKey* keys) {
  // A sequence without frames still loads its pictures and empties its tracks, and applies no
  // key.
  const LONG last = GetFrameCount() - 1;
  frame = last < 0 ? -1 : std::clamp<LONG>(frame, 0, last);
  // Keys hold only changes, so going back means replaying from frame 0: at position 5, a seek to 3
  // applies frames 0 to 3 again, while a seek to 6 applies just 5 and 6.
  if (position_ > frame) position_ = 0;
  if (position_ == 0) {
    LoadImages();
    EmptyUndrivenTracks(n, keys);
  }
  while (position_ <= frame) ApplyKeys(position_++, n, keys);
}

void XSequence::PlayFrames(LONG& next, LONG now, int n, XAnimKey* keys, LONG& soundA,
                           LONG& soundB, std::vector<LONG>& events) {
  if (position_ == 0) {
    LoadImages();
    EmptyUndrivenTracks(n, keys);
    // INT_MAX for now plays everything at once; else the earlier of the two times.
    next = now == INT_MAX ? CurrentTime() : AnimationTimeEarlier(CurrentTime(), now);
  }
  // Several late frames may be played in one call; their keys merge, but each event is kept.
  while (!HasEnded() && (now == INT_MAX || AnimationTimeReached(now, next))) {
    const XAnimFrame f = ReadAnimFrame(Data(), layout_, std::uint32_t(position_));
    ApplyKeys(position_, n, keys);
    if (f.event) events.push_back(f.event);
    if (now != INT_MAX) {
      if (f.soundA) soundA = f.soundA;
      if (f.soundB) soundB = f.soundB;
    }
    // Without a sound, times follow the schedule, so late frames catch up: next 1000, duration 100
    // and clock 1250 give 1100, already due. With a sound pending the count starts at the clock,
    // giving 1350, so the frames after it are not rushed.
    next = (soundA > 0 || soundB > 0) ? After(CurrentTime(), f.duration) : After(next, f.duration);
    ++position_;
  }
}
