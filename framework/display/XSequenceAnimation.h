// A figure played from 'ANIM' sequences: one sprite animation per track (1 to 32), each showing
// its key's picture at its key's position relative to the origin, a queue of sequences played
// one after the other against the multimedia timer, and two pooled sound channels the frames
// start sounds on.
//
// Everything is reported through OnStateChange: -2 started, -3 stopped, any non-zero event code
// of a frame (in frame order, also when a late step applies several frames at once), -10 a
// sequence ended and left the queue, -1 the queue ran empty and the animation stopped itself.
// A handler may queue sequences, start or stop the animation and change its tracks, but must
// not delete it (the step under way still uses it).
//
// The animation itself has empty bounds and draws nothing; its tracks draw. They live on the
// same layer, are not owned by it (a press on a track reaches this animation, which the layer
// owns) and share its z and scales. In the layer's list they stand together, the highest track
// in front and the animation itself last, so track 0 is drawn first (kept on an
// XAnimationLayer; another host only keeps the list it is given).
#pragma once
#include "framework/core/XPoint.h"
#include "framework/display/XAnimation.h"
#include "framework/services/XSoundServices.h"
#include "framework/formats/XAnimFormat.h"
#include "framework/formats/XResType.h"

#include <memory>
#include <vector>

class XSequence;
class XSpriteAnimation;

class XSequenceAnimation : public XAnimation {
 public:
  static constexpr int kMaxTracks = int(kAnimMaxTracks);
  // The codes this class reports besides the frames' own.
  static constexpr int kQueueEmpty = -1;
  static constexpr int kStarted = -2;
  static constexpr int kHalted = -3;
  static constexpr int kSequenceEnded = -10;

  // On the layer (which owns it), stopped, at origin (0, 0), with trackCount tracks (clamped to
  // 1..32) and an empty queue.
  XSequenceAnimation(XAnimationHost* layer, int trackCount);
  // Deletes the tracks (each damages its area and leaves the layer) and the queued sequences,
  // and stops both channels.
  ~XSequenceAnimation() override;

  // With sequences queued: advances to now (the timeline re-based on now after a restart).
  // With none: stops itself and reports -1.
  void Step() override;
  // The animation's start (-2 when it was stopped), then the timeline restarts at the next step.
  void Start() override;
  void Invalidate(int ownOnly) override;
  void MoveBy(LONG dx, LONG dy) override;
  void MoveTo(LONG x, LONG y) override;
  // The tracks that shared the old z follow.
  void SetZ(LONG z) override;
  // Any track is hit.
  bool HitTest(LONG x, LONG y) override;
  // The tracks follow, not owned.
  void AttachToLayer(XAnimationHost* layer, int owned) override;
  // Restacks the tracks in front of the animation, highest first.
  void OnZOrderChanged(XAnimation* inFront) override;

  // Every track and the animation at (scale, scale).
  virtual void SetUniformScale(XFixed scale);
  // When running: everything queued played to its end at once (keys and events, a -10 for each
  // sequence, no sounds; sounds still playing are stopped), then the stop (-3). Called by a
  // handler during a step, the step itself does this once its handler has returned.
  virtual void StopPlaying();
  virtual bool IsPlaying();
  // Not playing and nothing queued.
  virtual bool IsIdle();
  // Queues the sequence (owned from now on), adding the tracks it drives; preload non-zero
  // loads its pictures and sounds now. Queued into a running animation with an empty queue,
  // the timeline restarts at the next step.
  virtual void QueueSequenceData(std::unique_ptr<XSequence> sequence, int preload);
  // Only while nothing is queued: the tracks made or deleted (from the last) to n (1..32).
  virtual void SetTrackCount(int n);
  // Applies every frame due by now to the tracks and reports their events; now INT_MAX plays
  // everything queued to its end without sounds.
  virtual void Advance(LONG now);
  // Shows a frame of the first queued sequence at once: no timing, events or sounds.
  virtual void ShowFrame(LONG frame);

  // Loads and queues a sequence (every caller uses 'ANIM'); a missing or bad resource raises
  // CResourceException and queues nothing.
  void QueueSequence(XResType type, LONG id, int preload);

  int GetTrackCount() const { return int(tracks_.size()); }
  XSpriteAnimation* GetTrack(int index) const;
  XPoint GetOrigin() const { return origin_; }
  // Sequences still queued; the first is the one playing.
  int GetQueueLength() const { return int(queue_.size()); }
  XPooledChannel& GetChannelA() { return channelA_; }
  XPooledChannel& GetChannelB() { return channelB_; }

 protected:
  // Extends the tracks to `to` (at most 32), each new one on this layer, not owned, with this
  // z and these scales, then restacks.
  void MakeTracks(int to);

 private:
  // The track's position for a key: scaled when either scale is not 1.0, plus the origin.
  XPoint KeyPosition(const XAnimKey& key) const;
  void ApplyKeys(const XAnimKey* keys, int n);
  void DeleteTracksFrom(int n);

  XPoint origin_{0, 0};
  std::vector<std::unique_ptr<XSpriteAnimation>> tracks_;
  std::vector<std::unique_ptr<XSequence>> queue_;
  // Sequences that ended inside an advance: kept until the outermost advance is over, so a
  // state-change handler that stops or re-queues cannot delete the one being played.
  std::vector<std::unique_ptr<XSequence>> retired_;
  XPooledChannel channelA_;
  XPooledChannel channelB_;
  int restart_ = 1;
  int advancing_ = 0;  // nesting depth of Advance
  bool stopRequested_ = false;  // StopPlaying from a handler inside Advance
  unsigned advanceSerial_ = 0;
};
