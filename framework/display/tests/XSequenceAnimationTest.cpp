// Sequence animations on a real animation layer, under a virtual clock and a recording sound
// double: frame timing, late steps, the queue, the two channels, stopping, and the tracks.
#include "framework/display/XSequenceAnimation.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/display/XSequence.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/tests/SpriteFixture.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using V = std::vector<int>;

// Records the pooled-channel calls by the handle's serial number; a channel plays until the
// test silences it.
class SoundDouble : public XSoundServices {
 public:
  struct Call {
    char what;  // 'p' play, 's' stop
    LONG serial;
    LONG id;
    int loop;
    friend bool operator==(const Call&, const Call&) = default;
  };
  void SetSoundChannelCount(int) override {}
  int SetSoundPoolSize(int n) override { return n; }
  void FreeSoundPool() override {}
  void FreeUnusedSoundRefs() override {}
  bool GetHalfSpeedLoops() override { return false; }
  void SetHalfSpeedLoops(bool) override {}
  bool HasSoundRef(LONG) override { return false; }
  bool IsSoundResourceType(DWORD) override { return false; }
  void PlayPooledSound(LONG) override {}
  void PreloadSound(LONG) override {}
  int PlayPooled(XPooledChannel& h, LONG id, int loop) override {
    calls.push_back({'p', h.GetSerial(), id, loop});
    playing[h.GetSerial()] = true;
    return 1;
  }
  void StopPooled(XPooledChannel& h) override {
    calls.push_back({'s', h.GetSerial(), 0, 0});
    playing[h.GetSerial()] = false;
  }
  bool IsPooledPlaying(XPooledChannel& h) override { return playing[h.GetSerial()]; }
  void SetPooledVolume(XPooledChannel&) override {}
  std::unique_ptr<XSoundRefUse> UseSoundRef(LONG) override { throw CResourceException(); }

  std::vector<Call> calls;
  std::map<LONG, bool> playing;
};

// A figure that records what it is told; a handler may act on a code.
class Figure : public XSequenceAnimation {
 public:
  using XSequenceAnimation::XSequenceAnimation;
  void OnStateChange(int code) override {
    codes.push_back(code);
    if (onCode) onCode(code);
  }
  V codes;
  std::function<void(int)> onCode;
};

// One frame: duration, event, sounds, then one key per track (image, x, y; image -1 = no key).
struct Frame {
  DWORD duration;
  LONG event;
  LONG soundA, soundB;
  std::vector<std::vector<LONG>> keys;
};

XAnimSequence Sequence(std::uint32_t tracks, const std::vector<Frame>& frames) {
  XAnimSequence s;
  s.trackCount = tracks;
  for (const Frame& f : frames) {
    s.frames.push_back({f.duration, f.event, f.soundA, f.soundB});
    for (const auto& k : f.keys)
      s.keys.push_back(k[0] < 0 ? XAnimKey{} : XAnimKey{k[0], 1, SHORT(k[1]), SHORT(k[2])});
  }
  return s;
}

std::unique_ptr<XSequence> Load(const XAnimSequence& s) {
  auto bytes = EncodeAnimSequence(s);
  return std::make_unique<XSequence>(bytes.data(), bytes.size(), false);
}

// Three frames of 100 ms on two tracks, with events 5 and 6 on frames 1 and 2; frame 1 keys
// only track 0.
XAnimSequence Walk() {
  return Sequence(2, {{100, 0, 0, 0, {{10, 0, 0}, {20, 5, 5}}},
                      {100, 5, 0, 0, {{11, 1, 0}, {-1}}},
                      {100, 6, 0, 0, {{12, 2, 0}, {21, 6, 6}}}});
}

class SequenceAnimationTest : public SpriteFixture {
 protected:
  SequenceAnimationTest() {
    for (LONG id : {10, 11, 12, 13, 20, 21, 30}) AddSolid(id, 4, 4, BYTE(id));
    // The first wait cursor starts the display backend and its clock: before the test clock.
    Load(Walk())->LoadImages();
    clock_ = std::make_unique<platform::ScopedVirtualClock>(1000);
    SetSoundServices(&sound);
    pane_ = std::make_unique<XLayerPane>(nullptr, XRect(0, 0, 200, 100));
    layer = new XAnimationLayer(*pane_, false, new XBackgroundLayer(nullptr, nullptr), nullptr);
  }
  ~SequenceAnimationTest() override {
    delete layer;  // deletes the figures it owns, and they their tracks
    SetSoundServices(nullptr);
  }

  void At(LONG t) {
    clock_->clock().AdvanceTo(std::uint64_t(t));
    layer->Step();
  }
  // The clock again, from `start` (to play across the clock's passing 2^31 and its wrap).
  void RestartClockAt(std::uint64_t start) {
    clock_.reset();
    clock_ = std::make_unique<platform::ScopedVirtualClock>(start);
  }
  void AtMs(std::uint64_t t) {
    clock_->clock().AdvanceTo(t);
    layer->Step();
  }
  static LONG Image(Figure& f, int track) { return f.GetTrack(track)->GetSpriteId(); }
  static XPoint Where(Figure& f, int track) { return f.GetTrack(track)->GetPosition(); }

  SoundDouble sound;
  XAnimationLayer* layer;

 private:
  std::unique_ptr<platform::ScopedVirtualClock> clock_;
  std::unique_ptr<XLayerPane> pane_;
};

TEST_F(SequenceAnimationTest, FramesFollowTheirDurationsAndTheQueueMovesOn) {
  auto* fig = new Figure(layer, 3);  // the sequences drive two: track 2 stays empty
  fig->MoveTo(50, 60);
  fig->QueueSequenceData(Load(Walk()), 1);
  fig->QueueSequenceData(Load(Sequence(1, {{100, 7, 0, 0, {{30, 0, 0}}}})), 0);
  fig->Start();
  EXPECT_EQ(fig->codes, (V{-2}));
  const LONG T = 1001;  // the first step after the start
  At(T);
  EXPECT_EQ(Image(*fig, 0), 10);
  EXPECT_EQ(Where(*fig, 1), XPoint(55, 65));
  EXPECT_EQ(Image(*fig, 2), 0);
  At(T + 100);  // due, not yet past
  EXPECT_EQ(Image(*fig, 0), 10);
  At(T + 101);
  EXPECT_EQ(Image(*fig, 0), 11);
  EXPECT_EQ(Where(*fig, 0), XPoint(51, 60));
  EXPECT_EQ(Image(*fig, 1), 20);  // no key: the track keeps its picture and place
  EXPECT_EQ(fig->codes, (V{-2, 5}));
  At(T + 201);  // the last frame, and the sequence ends with it
  EXPECT_EQ(Image(*fig, 1), 21);
  EXPECT_EQ(fig->codes, (V{-2, 5, 6, -10}));
  EXPECT_EQ(fig->GetQueueLength(), 1);
  At(T + 300);
  EXPECT_EQ(Image(*fig, 0), 12);
  At(T + 301);  // the next sequence after the last frame's duration
  EXPECT_EQ(Image(*fig, 0), 30);
  EXPECT_EQ(Image(*fig, 1), 0);  // the short sequence does not drive track 1
  EXPECT_EQ(fig->codes, (V{-2, 5, 6, -10, 7, -10}));
  EXPECT_EQ(fig->GetQueueLength(), 0);
  EXPECT_TRUE(fig->IsPlaying());
  At(T + 302);  // the queue ran empty
  EXPECT_EQ(fig->codes, (V{-2, 5, 6, -10, 7, -10, -1}));
  EXPECT_TRUE(fig->IsIdle());
  EXPECT_EQ(fig->GetDueTime(), XAnimation::kStopped);
}

// Due and frame times are compared by their difference: a sequence plays on when the clock
// passes 2^31 (24.8 days after start-up) and when it wraps at 2^32 (49.7 days).
TEST_F(SequenceAnimationTest, FramesPlayOnAcrossTheClocksPassingTwoToThe31AndItsWrap) {
  for (const std::uint64_t wrap : {std::uint64_t(1) << 31, std::uint64_t(1) << 32}) {
    SCOPED_TRACE(wrap);
    RestartClockAt(wrap - 150);
    auto* fig = new Figure(layer, 2);
    fig->QueueSequenceData(Load(Walk()), 0);
    fig->Start();
    const std::uint64_t t = wrap - 149;
    AtMs(t);
    EXPECT_EQ(Image(*fig, 0), 10);
    AtMs(t + 100);  // due, not yet past
    EXPECT_EQ(Image(*fig, 0), 10);
    AtMs(t + 101);
    EXPECT_EQ(Image(*fig, 0), 11);
    AtMs(t + 201);  // past the wrap
    EXPECT_EQ(Image(*fig, 0), 12);
    EXPECT_EQ(fig->codes, (V{-2, 5, 6, -10}));
    AtMs(t + 302);
    EXPECT_TRUE(fig->IsIdle());
    delete fig;
  }
}

TEST_F(SequenceAnimationTest, ALateStepAppliesEveryDueFrameAndReportsTheirEventsInOrder) {
  auto* fig = new Figure(layer, 2);
  fig->QueueSequenceData(Load(Walk()), 0);
  fig->Start();
  At(1001);
  At(1251);  // 250 ms late: frames 1 and 2 at once
  EXPECT_EQ(fig->codes, (V{-2, 5, 6, -10}));
  EXPECT_EQ(Image(*fig, 0), 12);
  EXPECT_EQ(Where(*fig, 0), XPoint(2, 0));
  EXPECT_EQ(Image(*fig, 1), 21);
}

TEST_F(SequenceAnimationTest, StopPlayingFinishesTheQueueAtOnceWithoutSoundThenStops) {
  auto* fig = new Figure(layer, 2);
  XAnimSequence loud = Walk();
  loud.frames[2].soundB = 44;  // never started: the stop plays no sound
  fig->QueueSequenceData(Load(Sequence(2, {{100, 3, 42, 0, {{13, 0, 0}, {20, 0, 0}}}})), 0);
  fig->QueueSequenceData(Load(loud), 0);
  fig->Start();
  At(1001);  // frame 0 of the first, with its sound on channel A
  const LONG a = fig->GetChannelA().GetSerial();
  const LONG b = fig->GetChannelB().GetSerial();
  EXPECT_NE(a, b);
  EXPECT_EQ(sound.calls, (std::vector<SoundDouble::Call>{{'s', a, 0, 0}, {'p', a, 42, 0}}));
  sound.calls.clear();
  fig->StopPlaying();
  EXPECT_EQ(fig->codes, (V{-2, 3, -10, 5, 6, -10, -3}));
  EXPECT_EQ(Image(*fig, 0), 12);
  EXPECT_EQ(Image(*fig, 1), 21);
  // The sound still playing was stopped, and nothing new was started.
  for (const auto& c : sound.calls) EXPECT_EQ(c.what, 's');
  EXPECT_FALSE(sound.playing[a]);
  EXPECT_TRUE(fig->IsIdle());
  fig->StopPlaying();  // stopped already: only the stop
  EXPECT_EQ(fig->codes.back(), -3);
  EXPECT_EQ(fig->codes.size(), 8u);
}

TEST_F(SequenceAnimationTest, ASequenceWaitsForItsSoundsThenTheNextStartsInTheSameStep) {
  auto* fig = new Figure(layer, 1);
  fig->QueueSequenceData(Load(Sequence(1, {{100, 0, 0, 0, {{10, 0, 0}}},
                                           {100, 0, 0, 51, {{11, 0, 0}}}})),
                         0);
  fig->QueueSequenceData(Load(Sequence(1, {{100, 0, 0, 0, {{30, 0, 0}}}, {100, 0, 0, 0, {{12, 0, 0}}}})), 0);
  fig->Start();
  At(1001);
  At(1102);  // the last frame starts a sound on channel B
  const LONG b = fig->GetChannelB().GetSerial();
  EXPECT_EQ(sound.calls, (std::vector<SoundDouble::Call>{{'s', b, 0, 0}, {'p', b, 51, 0}}));
  EXPECT_EQ(fig->codes, (V{-2}));
  At(1500);  // long past its end, but the sound plays on: it stays first
  At(1600);
  EXPECT_EQ(fig->codes, (V{-2}));
  EXPECT_EQ(fig->GetQueueLength(), 2);
  EXPECT_EQ(Image(*fig, 0), 11);
  sound.playing[b] = false;
  At(1700);
  EXPECT_EQ(fig->codes, (V{-2, -10}));
  EXPECT_EQ(Image(*fig, 0), 30);
  EXPECT_EQ(fig->GetQueueLength(), 1);
  // A figure going away stops both its channels.
  sound.calls.clear();
  const LONG a = fig->GetChannelA().GetSerial();
  delete fig;
  EXPECT_EQ(sound.calls, (std::vector<SoundDouble::Call>{{'s', a, 0, 0}, {'s', b, 0, 0}}));
}

TEST_F(SequenceAnimationTest, OnlyTracksThatChangeAreDamagedOldPlaceFromBelowNewAsOwn) {
  auto* fig = new Figure(layer, 2);
  fig->MoveTo(20, 20);
  fig->QueueSequenceData(Load(Walk()), 0);
  fig->Start();
  At(1001);
  XRectListDamage flushed;
  layer->CollectDamage(flushed);
  At(1102);  // track 0: picture 10 at (20, 20) becomes 11 at (21, 20); track 1 has no key
  const XRectListDamage& below = layer->GetBelowDamage();
  const XRectListDamage& own = layer->GetOwnDamage();
  EXPECT_TRUE(below.Contains(XPoint(20, 21)));
  EXPECT_FALSE(below.Contains(XPoint(24, 21)));
  EXPECT_TRUE(own.Contains(XPoint(24, 21)));
  EXPECT_FALSE(below.Intersects(XRect(25, 25, 29, 29)));  // track 1 at (25, 25) is untouched
  EXPECT_FALSE(own.Intersects(XRect(25, 25, 29, 29)));
}

TEST_F(SequenceAnimationTest, AResourceOfTheOtherByteOrderPlaysLikeItsNativeTwin) {
  auto* swapped = new MemoryFetcher('Swap');
  swapped->SetNeedsSwap(true);
  swapped->Add('ANIM', 910, EncodeAnimSequence(Walk(), true));
  RegisterFetcher(swapped);
  fetcher->Add('ANIM', 911, EncodeAnimSequence(Walk()));
  std::vector<std::vector<LONG>> seen;
  for (LONG id : {910, 911}) {
    auto* fig = new Figure(layer, 2);
    fig->QueueSequence('ANIM', id, 0);
    fig->StopPlaying();  // stopped: nothing played
    EXPECT_EQ(fig->GetQueueLength(), 1);
    fig->Start();
    fig->StopPlaying();
    std::vector<LONG> run(fig->codes.begin(), fig->codes.end());
    for (int t = 0; t < 2; ++t) {
      run.push_back(Image(*fig, t));
      run.push_back(Where(*fig, t).x);
    }
    seen.push_back(run);
  }
  EXPECT_EQ(seen[0], (std::vector<LONG>{-3, -2, 5, 6, -10, -3, 12, 2, 21, 6}));
  EXPECT_EQ(seen[0], seen[1]);
}

TEST_F(SequenceAnimationTest, ABadOrMissingSequenceIsRefusedAndNothingIsQueued) {
  auto bytes = EncodeAnimSequence(Walk());
  bytes[16] = 33;  // 33 tracks
  fetcher->Add('ANIM', 900, bytes);
  bytes = EncodeAnimSequence(Walk());
  bytes.resize(bytes.size() - 1);  // the key table runs past the end
  fetcher->Add('ANIM', 901, bytes);
  fetcher->Add('ANIM', 902, EncodeAnimSequence(Walk()));
  auto* fig = new Figure(layer, 1);
  for (LONG id : {900, 901, 903}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(fig->QueueSequence('ANIM', id, 0), CResourceException);
    EXPECT_EQ(fig->GetQueueLength(), 0);
    EXPECT_EQ(fig->GetTrackCount(), 1);
  }
  fig->QueueSequence('ANIM', 902, 1);
  EXPECT_EQ(fig->GetQueueLength(), 1);
  EXPECT_EQ(fig->GetTrackCount(), 2);  // the tracks the sequence drives were added
}

TEST_F(SequenceAnimationTest, TracksStandInFrontOfTheFigureInTrackOrderThroughZChanges) {
  auto order = [&](Figure* fig) {
    std::vector<int> at;  // track index, -1 for the figure, -2 for anything else
    for (LONG i = 0; i < layer->GetAnimationCount(); ++i) {
      XAnimation* a = layer->GetAnimationAt(i);
      int k = a == fig ? -1 : -2;
      for (int t = 0; t < fig->GetTrackCount(); ++t)
        if (fig->GetTrack(t) == a) k = t;
      at.push_back(k);
    }
    return at;
  };
  auto* other = new XSpriteAnimation(layer);
  other->SetZ(5);
  auto* fig = new Figure(layer, 3);
  EXPECT_EQ(order(fig), (V{-2, 2, 1, 0, -1}));
  fig->SetZ(5);  // raised into the other's group
  EXPECT_EQ(order(fig), (V{-2, 2, 1, 0, -1}));
  EXPECT_EQ(fig->GetTrack(1)->GetZ(), 5);
  fig->SetZ(9);
  EXPECT_EQ(order(fig), (V{2, 1, 0, -1, -2}));
  fig->SetZ(5);  // lowered into it
  EXPECT_EQ(order(fig), (V{2, 1, 0, -1, -2}));
  layer->MoveBehind(fig, other);
  EXPECT_EQ(order(fig), (V{-2, 2, 1, 0, -1}));
  // Not owned: the layer offers presses and finds only the figure.
  EXPECT_FALSE(fig->GetTrack(0)->IsOwned());
  fig->QueueSequenceData(Load(Sequence(4, {{100, 0, 0, 0, {{10, 0, 0}, {11, 0, 0}, {12, 0, 0},
                                                            {13, 0, 0}}}})),
                         0);
  EXPECT_EQ(order(fig), (V{-2, 3, 2, 1, 0, -1}));
  fig->ShowFrame(0);
  fig->MoveTo(100, 50);
  EXPECT_EQ(layer->FindAnimationAt(XPoint(101, 51)), fig);
  EXPECT_EQ(layer->FindAnimationAt(XPoint(99, 49)), nullptr);
}

TEST_F(SequenceAnimationTest, TrackCountsAreClampedAndOnlyChangeWithNothingQueued) {
  auto* few = new Figure(layer, 0);
  auto* many = new Figure(layer, 40);
  EXPECT_EQ(few->GetTrackCount(), 1);
  EXPECT_EQ(many->GetTrackCount(), 32);
  EXPECT_EQ(layer->GetAnimationCount(), 1 + 1 + 32 + 1);
  many->SetTrackCount(3);
  EXPECT_EQ(many->GetTrackCount(), 3);
  EXPECT_EQ(layer->GetAnimationCount(), 1 + 1 + 3 + 1);
  few->QueueSequenceData(Load(Walk()), 0);
  few->SetTrackCount(7);
  EXPECT_EQ(few->GetTrackCount(), 2);
}

TEST_F(SequenceAnimationTest, ShowFrameSeeksWithoutTimingEventsOrSoundsAndKeysFollowTheScale) {
  auto* fig = new Figure(layer, 2);
  fig->ShowFrame(1);  // nothing queued: nothing
  EXPECT_EQ(Image(*fig, 0), 0);
  XAnimSequence s = Walk();
  s.frames[1].soundA = 42;
  fig->QueueSequenceData(Load(s), 0);
  fig->ShowFrame(99);  // beyond the last: the last
  EXPECT_EQ(Image(*fig, 0), 12);
  fig->ShowFrame(1);  // earlier: replayed from frame 0
  EXPECT_EQ(Image(*fig, 0), 11);
  EXPECT_EQ(Image(*fig, 1), 20);
  EXPECT_TRUE(fig->codes.empty());
  EXPECT_TRUE(sound.calls.empty());
  fig->SetUniformScale(XFixed::FromInt(2));
  EXPECT_EQ(fig->GetTrack(1)->GetScaleX(), XFixed::FromInt(2));
  fig->MoveTo(10, 10);
  fig->ShowFrame(0);
  EXPECT_EQ(Where(*fig, 1), XPoint(20, 20));  // (5, 5) doubled, plus the origin
}

// A sequence queued by a handler may start in the step that reported the end of the one
// before; the tracks it adds show its first frame at once.
TEST_F(SequenceAnimationTest, TracksAddedByAHandlerShowTheFirstFrameOfTheirSequence) {
  auto* fig = new Figure(layer, 1);
  fig->onCode = [fig](int code) {
    if (code == XSequenceAnimation::kSequenceEnded && fig->GetTrackCount() == 1)
      fig->QueueSequenceData(Load(Sequence(2, {{100, 0, 0, 0, {{12, 0, 0}, {21, 6, 6}}},
                                               {100, 0, 0, 0, {{13, 0, 0}, {-1}}}})),
                             0);
  };
  fig->QueueSequenceData(Load(Sequence(1, {{100, 0, 0, 0, {{10, 0, 0}}},
                                           {100, 0, 0, 0, {{11, 0, 0}}}})),
                         0);
  fig->Start();
  At(1001);
  At(1300);  // late: the first sequence ends and the one its end queued starts at once
  EXPECT_EQ(fig->codes, (V{-2, -10}));
  ASSERT_EQ(fig->GetTrackCount(), 2);
  EXPECT_EQ(Image(*fig, 0), 12);
  EXPECT_EQ(Image(*fig, 1), 21);
  EXPECT_EQ(Where(*fig, 1), XPoint(6, 6));
}

TEST_F(SequenceAnimationTest, HandlersMayStopOrQueueAgainFromInsideAStep) {
  // Stopping from a frame's event: the rest is played at once and the step leaves it stopped.
  auto* stopper = new Figure(layer, 2);
  stopper->onCode = [stopper](int code) {
    if (code == 5) stopper->StopPlaying();
  };
  stopper->QueueSequenceData(Load(Walk()), 0);
  stopper->QueueSequenceData(Load(Walk()), 0);
  stopper->Start();
  At(1001);
  At(1102);
  EXPECT_EQ(stopper->codes, (V{-2, 5, 6, -10, 5, 6, -10, -3}));
  EXPECT_FALSE(stopper->IsPlaying());
  EXPECT_EQ(Image(*stopper, 0), 12);
  // A figure that queues its sequence again at every end still stops.
  auto* looper = new Figure(layer, 2);
  looper->onCode = [looper](int code) {
    if (code == XSequenceAnimation::kSequenceEnded) looper->QueueSequenceData(Load(Walk()), 0);
  };
  looper->QueueSequenceData(Load(Walk()), 0);
  looper->Start();
  At(1200);
  At(1550);
  EXPECT_TRUE(looper->IsPlaying());
  looper->StopPlaying();
  EXPECT_FALSE(looper->IsPlaying());
  EXPECT_EQ(looper->GetQueueLength(), 1);
}

}  // namespace
