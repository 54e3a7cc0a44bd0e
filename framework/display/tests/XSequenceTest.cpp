#include "framework/display/XSequence.h"

#include "framework/resources/XResourceManager.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

using platform::ScopedVirtualClock;

// Three frames of 100 ms on two tracks; frame 1 has no key for track 1.
XAnimSequence ThreeFrames() {
  XAnimSequence s;
  s.trackCount = 2;
  s.frames = {{100, 0, 0, 0}, {100, 5, 0, 0}, {100, 6, 0, 0}};
  s.keys = {{10, 1, 1, 1}, {20, 0, 2, 2},
            {11, 1, 3, 3}, {99, 0, 9, 9},
            {12, 1, 4, 4}, {21, 1, 5, 5}};
  return s;
}

std::unique_ptr<XSequence> Make(const XAnimSequence& s, bool big = false) {
  auto bytes = EncodeAnimSequence(s, big);
  return std::make_unique<XSequence>(bytes.data(), bytes.size(), big);
}

// Loading shows the wait cursor, which starts the display backend and its clock; a test clock
// is installed after that.
void StartBackend() { Make(ThreeFrames())->LoadImages(); }

struct Player {
  LONG next = 0;
  LONG soundA = 0, soundB = 0;
  std::vector<LONG> events;
  XAnimKey keys[4] = {};
  void Play(XSequence& seq, LONG now) {
    events.clear();
    seq.PlayFrames(next, now, 4, keys, soundA, soundB, events);
  }
};

TEST(XSequence, FramesFollowTheirDurationsAndALateStepCatchesUp) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big);
    StartBackend();
    ScopedVirtualClock clock(1000);
    auto seq = Make(ThreeFrames(), big);
    Player p;
    p.Play(*seq, 1000);  // frame 0 at T = 1000; tracks 2 and 3 are not driven: empty
    EXPECT_EQ(seq->GetPosition(), 1);
    EXPECT_EQ(p.next, 1100);
    EXPECT_EQ(p.keys[0], (XAnimKey{10, 1, 1, 1}));
    EXPECT_EQ(p.keys[1], (XAnimKey{20, 1, 2, 2}));  // frame 0 keys are always present
    EXPECT_EQ(p.keys[2], (XAnimKey{0, 1, 0, 0}));
    p.Play(*seq, 1099);
    EXPECT_EQ(seq->GetPosition(), 1);
    // 250 ms late: frames 1 and 2 at once, both events in order, the latest keys shown.
    p.Play(*seq, 1250);
    EXPECT_EQ(p.events, (std::vector<LONG>{5, 6}));
    EXPECT_TRUE(seq->HasEnded());
    EXPECT_EQ(p.next, 1300);
    EXPECT_EQ(p.keys[0], (XAnimKey{12, 1, 4, 4}));
    EXPECT_EQ(p.keys[1], (XAnimKey{21, 1, 5, 5}));
  }
}

TEST(XSequence, AKeyNotPresentKeepsTheTrackAndSoundsRebaseTheClock) {
  StartBackend();
  ScopedVirtualClock clock(500);
  XAnimSequence s = ThreeFrames();
  s.frames[1].soundA = 42;
  auto seq = Make(s);
  Player p;
  p.Play(*seq, 500);
  clock.clock().Advance(130);  // the step comes at 630
  p.Play(*seq, 630);
  EXPECT_EQ(seq->GetPosition(), 2);
  EXPECT_EQ(p.keys[1], (XAnimKey{20, 1, 2, 2}));  // frame 1 had no key for track 1
  EXPECT_EQ(p.soundA, 42);
  EXPECT_EQ(p.next, 730);  // the current time plus the duration
  // Played to the end at once (INT_MAX): events but no sounds.
  auto again = Make(s);
  Player q;
  q.Play(*again, INT_MAX);
  EXPECT_TRUE(again->HasEnded());
  EXPECT_EQ(q.soundA, 0);
  EXPECT_EQ(q.events, (std::vector<LONG>{5, 6}));
}

TEST(XSequence, SeekingReplaysFromTheFirstFrame) {
  auto seq = Make(ThreeFrames());
  XAnimKey keys[3] = {};
  seq->SeekTo(99, 3, keys);  // beyond the last: the last frame
  EXPECT_EQ(keys[0], (XAnimKey{12, 1, 4, 4}));
  EXPECT_EQ(keys[2], (XAnimKey{0, 1, 0, 0}));
  XAnimKey back[3] = {};
  seq->SeekTo(1, 3, back);  // earlier: replayed from frame 0
  EXPECT_EQ(back[0], (XAnimKey{11, 1, 3, 3}));
  EXPECT_EQ(back[1], (XAnimKey{20, 1, 2, 2}));
  EXPECT_EQ(seq->GetPosition(), 2);
}

TEST(XSequence, AMissingSetDoesNotStopTheSequence) {
  int alerts = 0;
  XScopedResourceAlert quiet([&](const XString&) { ++alerts; });
  XAnimSequence s = ThreeFrames();
  s.refsA = {{'IMG#', 424242}};
  s.refsB = {{'TEX ', 5}};  // neither a picture nor a sound: nothing to preload
  auto seq = Make(s);
  XAnimKey keys[2] = {};
  seq->SeekTo(2, 2, keys);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(keys[0], (XAnimKey{12, 1, 4, 4}));
  EXPECT_EQ(keys[1], (XAnimKey{21, 1, 5, 5}));
  // The sets are tried once; the pictures then load on their first draw.
  seq->SeekTo(0, 2, keys);
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(seq->GetRefCount(), 2u);
}

TEST(XSequence, BadSequencesAreRefused) {
  auto bytes = EncodeAnimSequence(ThreeFrames());
  bytes[16] = 33;
  EXPECT_THROW(XSequence(bytes.data(), bytes.size(), false), CResourceException);
  EXPECT_THROW(XSequence(bytes.data(), 20, false), CResourceException);
  EXPECT_THROW(XSequence(nullptr, 0, true), CResourceException);
}

}  // namespace
