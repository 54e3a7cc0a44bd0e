// Broadcasters hand a message to every listener registered with them, highest order key
// first (equal keys in the random order their links were placed). Neither side has to outlive
// the other: each unlinks itself from the other when it is deleted. A listener may remove
// itself or any other listener, or delete itself or the broadcaster, while it handles a
// message: the broadcast goes on with the next lower link that is still there, or ends.
//
//   class Guide : public XMsgListener<LONG> { void OnMessage(const LONG& event) override; };
//   XMsgBroadcaster<LONG> events;  events.AddListener(&guide);  events.Broadcast(7);
#pragma once
#include "framework/core/XSortedList.h"
#include "platform/base/WinTypes.h"

#include <memory>

class ZBaseListener;
class ZBaseBroadcaster;

struct ZListenerLink {
  ZBaseListener* listener;
  LONG orderKey;  // the listener's key when the link was made
};

// Links ordered by key, smaller keys first.
class ZListOfListeners : public XSortedList<ZListenerLink> {
 public:
  int Compare(const ZListenerLink* a, const ZListenerLink* b) const override {
    return a->orderKey < b->orderKey ? -1 : a->orderKey > b->orderKey ? 1 : 0;
  }
};

class ZBaseBroadcaster {
 public:
  ZBaseBroadcaster() = default;
  ZBaseBroadcaster(const ZBaseBroadcaster&) = delete;
  ZBaseBroadcaster& operator=(const ZBaseBroadcaster&) = delete;
  // Takes itself out of every listener's set; the listeners are not told.
  virtual ~ZBaseBroadcaster();

  virtual bool IsEnabled() const { return enabled_ != 0; }
  virtual void Deliver(ZBaseListener* listener, const void* message) = 0;

  // A new link with the listener's current order key; adding twice makes two links.
  void AddListener(ZBaseListener* listener);
  // Removes the first link naming the listener in key order; nothing when there is none.
  void RemoveListener(ZBaseListener* listener);
  // Delivers to every link whose listener is listening, from the highest key down; nothing
  // when disabled or without listeners.
  void BroadcastMessage(const void* message);

  void SetEnabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
  LONG GetLinkCount() const { return list_ ? list_->GetCount() : 0; }
  bool HasListener(const ZBaseListener* listener) const;
  const ZListOfListeners* GetLinks() const { return list_.get(); }

 private:
  friend class ZBaseListener;
  struct Cursor;

  // Unlinks and deletes a link, moving any running broadcast past it first.
  void RemoveLink(ZRBNode* link);
  // Removes every link of the listener (its destruction).
  void RemoveAllLinksOf(const ZBaseListener* listener);

  std::unique_ptr<ZListOfListeners> list_;
  DWORD enabled_ = 1;
  Cursor* cursors_ = nullptr;  // broadcasts in progress, innermost first
};

class ZBaseListener {
 public:
  ZBaseListener() = default;
  ZBaseListener(const ZBaseListener&) = delete;
  ZBaseListener& operator=(const ZBaseListener&) = delete;
  // Takes every one of its links out of every broadcaster it is registered with.
  virtual ~ZBaseListener();

  virtual bool IsListening() const { return listening_ != 0; }

  void SetListening(bool listening) { listening_ = listening ? 1 : 0; }
  // Read when a link is made; changing it later does not move existing links.
  LONG GetOrderKey() const { return orderKey_; }
  void SetOrderKey(LONG key) { orderKey_ = key; }
  LONG GetBroadcasterCount() const { return broadcasters_.GetCount(); }
  bool IsRegisteredWith(ZBaseBroadcaster* b) const { return broadcasters_.Contains(b); }

 protected:
  LONG orderKey_ = 0;
  DWORD listening_ = 1;

 private:
  friend class ZBaseBroadcaster;
  XSortedByPtrList<ZBaseBroadcaster*> broadcasters_;
};

template <typename T>
class XMsgListener : public ZBaseListener {
 public:
  virtual void OnMessage(const T& message) = 0;
};

template <typename T>
class XMsgBroadcaster : public ZBaseBroadcaster {
 public:
  void AddListener(XMsgListener<T>* listener) { ZBaseBroadcaster::AddListener(listener); }
  void RemoveListener(XMsgListener<T>* listener) { ZBaseBroadcaster::RemoveListener(listener); }
  void Broadcast(const T& message) { BroadcastMessage(&message); }
  void Deliver(ZBaseListener* listener, const void* message) override {
    static_cast<XMsgListener<T>*>(listener)->OnMessage(*static_cast<const T*>(message));
  }
};
