/*
 * Checks the order in which listeners hear a broadcast, and that links stay consistent when a
 * listener or the broadcaster goes away, even in mid-broadcast. Each Ear appends its key to a
 * shared log and then runs an optional action, so the log shows who heard and in what order. The
 * ears keep only a pointer to the log, which must outlive their last message.
 */
#include "framework/core/XBroadcaster.h"
#include "framework/core/XString.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Log = std::vector<LONG>;

// Records the key of every listener that hears a message, and may act while handling it.
class Ear : public XMsgListener<LONG> {
 public:
  Ear(LONG key, Log* log) : log_(log) { SetOrderKey(key); }
  void OnMessage(const LONG& message) override {
    // Logged before the action runs, so an ear that deletes itself has still left its key.
    log_->push_back(GetOrderKey());
    last = message;
    if (action) action();
  }
  std::function<void()> action;
  LONG last = 0;

 private:
  Log* log_;
};

TEST(Broadcaster, HighestKeyHearsFirstAndSilentListenersStayLinked) {
  Log log;
  XMsgBroadcaster<LONG> b;
  // Added as 1, 5, 3, so the expected 5, 3, 1 is neither the order of adding nor its reverse.
  Ear one(1, &log), five(5, &log), three(3, &log);
  b.AddListener(&one);
  b.AddListener(&five);
  b.AddListener(&three);
  b.Broadcast(42);
  EXPECT_EQ(log, (Log{5, 3, 1}));
  EXPECT_EQ(three.last, 42);

  log.clear();
  three.SetListening(false);
  b.Broadcast(1);
  EXPECT_EQ(log, (Log{5, 1}));
  EXPECT_EQ(b.GetLinkCount(), 3);

  log.clear();
  b.SetEnabled(false);
  b.Broadcast(1);
  EXPECT_TRUE(log.empty());
}

TEST(Broadcaster, KeyIsReadWhenTheLinkIsMade) {
  Log log;
  XMsgBroadcaster<LONG> b;
  Ear low(1, &log), high(9, &log);
  b.AddListener(&low);
  b.AddListener(&high);
  // Changed after linking. The ear logs its current key, 100, but is heard second; a list sorted
  // by current keys would give 100, 9.
  low.SetOrderKey(100);
  b.Broadcast(0);
  EXPECT_EQ(log, (Log{9, 100}));  // low still stands at key 1
}

TEST(Broadcaster, RemovingAnUnlinkedListenerChangesNothing) {
  Log log;
  XMsgBroadcaster<LONG> b;
  Ear a(1, &log), stranger(2, &log);
  b.RemoveListener(&a);  // no list yet
  b.AddListener(&a);
  b.RemoveListener(&stranger);
  EXPECT_EQ(b.GetLinkCount(), 1);
  EXPECT_TRUE(a.IsRegisteredWith(&b));
  EXPECT_FALSE(stranger.IsRegisteredWith(&b));
}

TEST(Broadcaster, ListenerAddedTwiceKeepsItsSetUntilTheLastLinkGoes) {
  Log log;
  XMsgBroadcaster<LONG> b;
  {
    Ear twice(4, &log);
    b.AddListener(&twice);
    b.AddListener(&twice);
    EXPECT_EQ(b.GetLinkCount(), 2);
    b.Broadcast(0);
    // Two links mean two deliveries of one message.
    EXPECT_EQ(log, (Log{4, 4}));
    b.RemoveListener(&twice);
    EXPECT_EQ(b.GetLinkCount(), 1);
    EXPECT_TRUE(twice.IsRegisteredWith(&b));  // one link remains
  }
  // Its destruction took the remaining link too.
  EXPECT_EQ(b.GetLinkCount(), 0);
  // With no link left this must reach nobody; a stale link would call the destroyed ear.
  b.Broadcast(0);
}

TEST(Broadcaster, ListenerDeletingItselfMidBroadcastLetsTheRestHear) {
  Log log;
  XMsgBroadcaster<LONG> b;
  Ear top(9, &log), bottom(1, &log);
  auto* middle = new Ear(5, &log);
  b.AddListener(&top);
  b.AddListener(middle);
  b.AddListener(&bottom);
  middle->action = [middle] { delete middle; };
  b.Broadcast(0);
  EXPECT_EQ(log, (Log{9, 5, 1}));
  EXPECT_EQ(b.GetLinkCount(), 2);
  log.clear();
  // The second broadcast shows that the deleted ear's link is gone and the other two still work.
  b.Broadcast(0);
  EXPECT_EQ(log, (Log{9, 1}));
}

TEST(Broadcaster, ListenerRemovingTheNextListenerMidBroadcastIsSafe) {
  Log log;
  XMsgBroadcaster<LONG> b;
  Ear a(9, &log), c(1, &log);
  auto* victim = new Ear(5, &log);
  b.AddListener(&a);
  b.AddListener(victim);
  b.AddListener(&c);
  a.action = [&] {
    // Key 9 hears first, so the ear with key 5 is gone before its turn and must not appear in the
    // log.
    delete victim;  // the link the broadcast would visit next
    victim = nullptr;
  };
  b.Broadcast(0);
  EXPECT_EQ(log, (Log{9, 1}));
}

TEST(Broadcaster, ListenerDeletingTheBroadcasterEndsTheBroadcast) {
  Log log;
  auto* b = new XMsgBroadcaster<LONG>;
  Ear a(9, &log), c(1, &log);
  b->AddListener(&a);
  b->AddListener(&c);
  a.action = [&] {
    delete b;
    b = nullptr;
  };
  b->Broadcast(0);
  // The ear with key 1 was still waiting and hears nothing; both ears must also have forgotten the
  // deleted broadcaster.
  EXPECT_EQ(log, (Log{9}));
  EXPECT_EQ(a.GetBroadcasterCount(), 0);
  EXPECT_EQ(c.GetBroadcasterCount(), 0);
}

TEST(Broadcaster, DeletingEitherSideLeavesTheOtherConsistent) {
  Log log;
  auto a = std::make_unique<Ear>(1, &log);
  auto c = std::make_unique<Ear>(2, &log);
  auto b1 = std::make_unique<XMsgBroadcaster<LONG>>();
  auto b2 = std::make_unique<XMsgBroadcaster<LONG>>();
  b1->AddListener(a.get());
  b1->AddListener(c.get());
  b2->AddListener(a.get());
  EXPECT_EQ(a->GetBroadcasterCount(), 2);
  // Takes one of the first ear's two links and the only link of the second.
  b1.reset();
  EXPECT_EQ(a->GetBroadcasterCount(), 1);
  EXPECT_EQ(c->GetBroadcasterCount(), 0);
  a.reset();  // touches only b2
  c.reset();
  EXPECT_EQ(b2->GetLinkCount(), 0);
  b2->Broadcast(3);
  EXPECT_TRUE(log.empty());
}

TEST(Broadcaster, NestedBroadcastsFromAListener) {
  Log log;
  XMsgBroadcaster<LONG> b;
  Ear a(3, &log), c(1, &log);
  b.AddListener(&a);
  b.AddListener(&c);
  bool again = true;
  a.action = [&] {
    if (again) {
      // Cleared before the inner broadcast, which calls this action again and would otherwise
      // recurse without end.
      again = false;
      b.Broadcast(2);
    }
  };
  b.Broadcast(1);
  // The outer call logs 3, the inner one runs to its end with 3 and 1, and then the outer one goes
  // on to 1.
  EXPECT_EQ(log, (Log{3, 3, 1, 1}));
}

class TextEar : public XMsgListener<XString> {
 public:
  // Appends, so a message delivered twice would show as doubled text.
  void OnMessage(const XString& m) override { heard += m; }
  XString heard;
};

TEST(Broadcaster, TextMessages) {
  XMsgBroadcaster<XString> b;
  TextEar e;
  b.AddListener(&e);
  b.Broadcast("angle");
  EXPECT_EQ(e.heard, "angle");
}

}  // namespace
