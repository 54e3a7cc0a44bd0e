#include "framework/display/XSequenceAnimation.h"

#include "framework/core/XDepthGuard.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XSequence.h"
#include "framework/display/XAnimationTime.h"
#include "framework/display/XSpriteAnimation.h"
#include "platform/base/Clock.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// The clock the sequences' frame times are kept on: the animations' own (XAnimationTime.h).
LONG CurrentTime() { return AnimationNow(); }

// A frame time plus some milliseconds on the wrapping clock, never the stopped time.
LONG After(LONG time, DWORD ms) { return AnimationTimeAfter(time, ms); }

LONG WrappingAdd(LONG a, LONG b) { return LONG(DWORD(a) + DWORD(b)); }

}  // namespace

XSequenceAnimation::XSequenceAnimation(XAnimationHost* layer, int trackCount) : XAnimation(layer) {
  MakeTracks(std::clamp(trackCount, 1, kMaxTracks));
}

XSequenceAnimation::~XSequenceAnimation() {
  DeleteTracksFrom(0);
  while (!queue_.empty()) queue_.pop_back();
  retired_.clear();
  channelA_.Stop();
  channelB_.Stop();
}

XSpriteAnimation* XSequenceAnimation::GetTrack(int index) const {
  return index >= 0 && index < GetTrackCount() ? tracks_[std::size_t(index)].get() : nullptr;
}

void XSequenceAnimation::MakeTracks(int to) {
  to = std::min(to, kMaxTracks);
  if (to <= GetTrackCount()) return;
  while (GetTrackCount() < to) {
    auto track = std::make_unique<XSpriteAnimation>(nullptr);
    track->SetZ(z_);
    track->SetScale(scaleX_, scaleY_);
    tracks_.push_back(std::move(track));
    if (layer_) tracks_.back()->AttachToLayer(layer_, 0);
  }
  OnZOrderChanged(nullptr);
}

void XSequenceAnimation::DeleteTracksFrom(int n) {
  while (GetTrackCount() > n) {
    const std::unique_ptr<XSpriteAnimation> track = std::move(tracks_.back());
    tracks_.pop_back();
  }  // each track damages its area and leaves the layer as it goes
}

void XSequenceAnimation::OnZOrderChanged(XAnimation* inFront) {
  if (tracks_.empty() || inFront == tracks_[0].get()) return;
  auto* layer = dynamic_cast<XAnimationLayer*>(layer_);
  if (layer == nullptr) return;
  XAnimation* front = this;
  for (auto it = tracks_.rbegin(); it != tracks_.rend(); ++it) {
    layer->MoveBehind(it->get(), front);
    front = it->get();
  }
  layer->MoveBehind(this, tracks_[0].get());  // tells us with track 0 in front: nothing more to do
}

void XSequenceAnimation::Step() {
  if (queue_.empty()) {
    SetDueTime(kStopped);
    OnStateChange(kQueueEmpty);
    return;
  }
  const LONG now = CurrentTime();
  if (restart_) {
    SetDueTime(now);
    restart_ = 0;
  }
  Advance(now);
}

void XSequenceAnimation::Start() {
  XAnimation::Start();
  restart_ = 1;
}

void XSequenceAnimation::StopPlaying() {
  if (advancing_ > 0) {
    stopRequested_ = true;  // the step under way finishes the queue, then stops
    return;
  }
  if (IsPlaying()) Advance(INT_MAX);
  XAnimation::Stop();
}

bool XSequenceAnimation::IsPlaying() { return dueTime_ != kStopped; }

bool XSequenceAnimation::IsIdle() { return !IsPlaying() && queue_.empty(); }

void XSequenceAnimation::QueueSequence(XResType type, LONG id, int preload) {
  QueueSequenceData(std::make_unique<XSequence>(type, id), preload);
}

void XSequenceAnimation::QueueSequenceData(std::unique_ptr<XSequence> sequence, int preload) {
  if (!sequence) return;
  XSequence* added = sequence.get();
  queue_.push_back(std::move(sequence));
  if (added->GetTrackCount() > GetTrackCount()) MakeTracks(added->GetTrackCount());
  if (preload) added->LoadImages();
  if (queue_.size() == 1 && queue_.front().get() == added && IsPlaying()) restart_ = 1;
}

void XSequenceAnimation::SetTrackCount(int n) {
  if (!queue_.empty()) return;
  n = std::clamp(n, 1, kMaxTracks);
  if (n > GetTrackCount())
    MakeTracks(n);
  else
    DeleteTracksFrom(n);
}

XPoint XSequenceAnimation::KeyPosition(const XAnimKey& key) const {
  LONG x = key.x;
  LONG y = key.y;
  if (scaleX_ != kFixedOne || scaleY_ != kFixedOne) {
    x = scaleX_.MultiplyInt(key.x).ToInt();
    y = scaleY_.MultiplyInt(key.y).ToInt();
  }
  return XPoint(WrappingAdd(origin_.x, x), WrappingAdd(origin_.y, y));
}

void XSequenceAnimation::ApplyKeys(const XAnimKey* keys, int n) {
  // A handler may have changed the tracks since the keys were gathered.
  n = std::min(n, GetTrackCount());
  for (int t = 0; t < n; ++t) {
    if (!keys[t].present) continue;
    const XPoint at = KeyPosition(keys[t]);
    tracks_[std::size_t(t)]->ChangeSpriteAt(keys[t].image, at.x, at.y);
  }
}

void XSequenceAnimation::Advance(LONG now) {
  LONG next = dueTime_;
  if (queue_.empty()) {
    SetDueTime(CurrentTime());
    return;
  }
  XAnimKey keys[kMaxTracks] = {};
  LONG soundA = 0;
  LONG soundB = 0;
  std::vector<LONG> events;
  const unsigned serial = ++advanceSerial_;
  const bool fromStop = now == INT_MAX;  // StopPlaying itself stops afterwards
  bool overtaken = false;  // a handler advanced the animation itself
  // Playing everything to its end covers what is queued at the start, not what handlers queue
  // meanwhile (a figure that queues its idle sequence again at every end would never stop).
  std::size_t toFinish = queue_.size();
  // A handler asked to stop: the rest is played to its end at once, then the stop.
  auto stopAsked = [&] {
    if (!stopRequested_ || now == INT_MAX) return;
    now = INT_MAX;
    toFinish = queue_.size();
  };
  {
    XDepthGuard depth(advancing_);
    while (!queue_.empty() && (now == INT_MAX ? toFinish > 0 : AnimationTimeReached(now, next))) {
      XSequence* sequence = queue_.front().get();
      // Counted for each sequence: one a handler queued may have added tracks.
      const int n = std::min(GetTrackCount(), kMaxTracks);
      events.clear();
      sequence->PlayFrames(next, now, n, keys, soundA, soundB, events);
      // The keys are in place before their events are reported, so a handler sees the frame.
      ApplyKeys(keys, n);
      std::fill(std::begin(keys), std::end(keys), XAnimKey{});
      for (LONG code : events) {
        OnStateChange(int(code));
        if (advanceSerial_ != serial) break;
      }
      if (advanceSerial_ != serial) {
        overtaken = true;
        break;
      }
      stopAsked();
      if (!sequence->HasEnded()) continue;
      if (soundA != 0 || soundB != 0 || channelA_.IsPlaying() || channelB_.IsPlaying()) {
        if (now != INT_MAX) break;  // stays first until both channels are silent
        channelA_.Stop();
        channelB_.Stop();
        soundA = soundB = 0;
      }
      retired_.push_back(std::move(queue_.front()));
      queue_.erase(queue_.begin());
      if (toFinish > 0) --toFinish;
      OnStateChange(kSequenceEnded);
      if (advanceSerial_ != serial) {
        overtaken = true;
        break;
      }
      stopAsked();
    }
    if (!overtaken) {
      if (now != INT_MAX && (soundA > 0 || soundB > 0)) {
        const DWORD before = timeGetTime();
        if (soundA > 0) {
          channelA_.Stop();
          channelA_.Play(soundA, 0);
        }
        if (soundB > 0) {
          channelB_.Stop();
          channelB_.Play(soundB, 0);
        }
        if (next != INT_MAX) next = After(next, timeGetTime() - before);
      }
      if (queue_.empty()) next = CurrentTime();
      SetDueTime(next);
    }
  }
  if (advancing_ == 0) {
    retired_.clear();
    if (stopRequested_) {
      stopRequested_ = false;
      if (!fromStop) XAnimation::Stop();
    }
  }
}

void XSequenceAnimation::ShowFrame(LONG frame) {
  if (queue_.empty()) return;
  XSequence& sequence = *queue_.front();
  if (sequence.GetFrameCount() == 0) return;
  const int n = std::min(GetTrackCount(), kMaxTracks);
  XAnimKey keys[kMaxTracks] = {};
  sequence.SeekTo(frame, n, keys);
  ApplyKeys(keys, n);
}

void XSequenceAnimation::SetUniformScale(XFixed scale) {
  if (scaleX_ == scale) return;
  for (const auto& track : tracks_) track->SetScale(scale, scale);
  XAnimation::SetScale(scale, scale);
}

void XSequenceAnimation::SetZ(LONG z) {
  if (z == z_) return;
  const LONG old = z_;
  for (const auto& track : tracks_)
    if (track->GetZ() == old) track->SetZ(z);
  XAnimation::SetZ(z);
  // Re-sorting one by one stacks a raised group the wrong way round: track 0 would end up in
  // front. Restore the order.
  OnZOrderChanged(nullptr);
}

void XSequenceAnimation::AttachToLayer(XAnimationHost* layer, int owned) {
  if (layer == layer_) return;
  XAnimation::AttachToLayer(layer, owned);
  for (const auto& track : tracks_) track->AttachToLayer(layer, 0);
  OnZOrderChanged(nullptr);
}

void XSequenceAnimation::Invalidate(int ownOnly) {
  for (const auto& track : tracks_) track->Invalidate(ownOnly);
}

void XSequenceAnimation::MoveBy(LONG dx, LONG dy) {
  if (dx == 0 && dy == 0) return;
  for (const auto& track : tracks_) track->MoveBy(dx, dy);
  origin_.x = WrappingAdd(origin_.x, dx);
  origin_.y = WrappingAdd(origin_.y, dy);
}

void XSequenceAnimation::MoveTo(LONG x, LONG y) {
  MoveBy(LONG(DWORD(x) - DWORD(origin_.x)), LONG(DWORD(y) - DWORD(origin_.y)));
}

bool XSequenceAnimation::HitTest(LONG x, LONG y) {
  for (const auto& track : tracks_)
    if (track->HitTest(x, y)) return true;
  return false;
}
