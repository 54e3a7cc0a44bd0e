/*
 * Keeps broadcasters and listeners linked from both sides: the broadcaster holds ordered links,
 * the listener a set of its broadcasters, and each destructor clears the other side. A broadcast
 * walks the links from last to first with a Cursor on its own stack frame. The cursors of nested
 * broadcasts are chained from cursors_, which lets removals and destruction in a handler correct
 * every walk still running.
 */
#include "framework/core/XBroadcaster.h"

// A broadcast in progress: the next link to visit. Removing that link moves it on; deleting
// the broadcaster ends the broadcast.
struct ZBaseBroadcaster::Cursor {
  ZRBNode* next;
  bool broadcasterGone;
  Cursor* outer;
};

ZBaseBroadcaster::~ZBaseBroadcaster() {
  // The cursors live in the stack frames of running broadcasts, so they outlast this object and
  // can tell each of them to stop.
  for (Cursor* c = cursors_; c; c = c->outer) {
    c->broadcasterGone = true;
    c->next = nullptr;
  }
  if (list_) {
    for (ZRBNode* n = list_->GetLast(); n; n = list_->Predecessor(n)) {
      ZListOfListeners::Payload(n).listener->broadcasters_.Remove(this);
    }
  }
}

void ZBaseBroadcaster::AddListener(ZBaseListener* listener) {
  if (listener == nullptr) return;
  if (list_ == nullptr) list_ = std::make_unique<ZListOfListeners>();
  list_->Insert(ZListenerLink{listener, listener->GetOrderKey()});
  listener->broadcasters_.Add(this);
}

bool ZBaseBroadcaster::HasListener(const ZBaseListener* listener) const {
  if (list_ == nullptr) return false;
  for (ZRBNode* n = list_->GetFirst(); n; n = list_->Successor(n)) {
    if (ZListOfListeners::Payload(n).listener == listener) return true;
  }
  return false;
}

void ZBaseBroadcaster::RemoveLink(ZRBNode* link) {
  for (Cursor* c = cursors_; c; c = c->outer) {
    // Must come before the node is deleted. With keys 5, 3 and 1, a handler of 5 that removes 3
    // moves the cursor from 3 to 1.
    if (c->next == link) c->next = list_->Predecessor(link);
  }
  list_->RemoveNode(link);
}

void ZBaseBroadcaster::RemoveListener(ZBaseListener* listener) {
  if (list_ == nullptr || listener == nullptr) return;
  ZRBNode* found = nullptr;
  for (ZRBNode* n = list_->GetFirst(); n; n = list_->Successor(n)) {
    if (ZListOfListeners::Payload(n).listener == listener) {
      found = n;
      break;
    }
  }
  if (found == nullptr) return;
  RemoveLink(found);
  // A listener added twice keeps this broadcaster in its set while a link remains, so that
  // its destruction still finds that link.
  if (!HasListener(listener)) listener->broadcasters_.Remove(this);
}

void ZBaseBroadcaster::RemoveAllLinksOf(const ZBaseListener* listener) {
  if (list_ == nullptr) return;
  for (ZRBNode* n = list_->GetFirst(); n;) {
    // Read first, because RemoveLink deletes n.
    ZRBNode* next = list_->Successor(n);
    if (ZListOfListeners::Payload(n).listener == listener) RemoveLink(n);
    n = next;
  }
}

void ZBaseBroadcaster::BroadcastMessage(const void* message) {
  if (!IsEnabled() || list_ == nullptr) return;
  Cursor cursor{list_->GetLast(), false, cursors_};
  cursors_ = &cursor;
  while (cursor.next) {
    ZRBNode* link = cursor.next;
    cursor.next = list_->Predecessor(link);  // moved before delivering
    ZBaseListener* listener = ZListOfListeners::Payload(link).listener;
    // Asked just before delivery, so a listener switched off by an earlier handler of this same
    // message is skipped.
    if (listener->IsListening()) {
      try {
        Deliver(listener, message);
      } catch (...) {
        // Once the broadcaster is deleted, cursors_ is freed memory and must not be written.
        if (!cursor.broadcasterGone) cursors_ = cursor.outer;
        throw;
      }
      if (cursor.broadcasterGone) return;  // `this` is gone
    }
  }
  cursors_ = cursor.outer;
}

ZBaseListener::~ZBaseListener() {
  while (broadcasters_.GetCount() > 0) {
    ZBaseBroadcaster* b = broadcasters_.GetAt(0);
    b->RemoveAllLinksOf(this);
    // RemoveAllLinksOf leaves this set alone; taking b out here is what lets the loop end.
    broadcasters_.Remove(b);
  }
}
