/*
 * Keeps a singly linked list whose links carry their own next pointer and ownership flag, so a
 * link must be in no list when it is appended. Append records who owns the link; Clear and Remove
 * delete owned links, while Unlink leaves deletion to its caller.
 */
#include "widgets/text/CLink.h"

CLinkList::~CLinkList() { Clear(); }

void CLinkList::Clear() {
  CLink* link = head_;
  head_ = tail_ = nullptr;
  count_ = 0;
  while (link != nullptr) {
    // Read before the delete, which takes the pointer away with the link.
    CLink* next = link->next_;
    link->next_ = nullptr;
    if (link->owned_ != 0) delete link;  // an intrusive list: a link appended as owned is the list's
    link = next;
  }
}

void CLinkList::Append(CLink* link, bool owned) {
  if (link == nullptr) return;
  link->owned_ = owned ? 1 : 0;
  if (tail_ != nullptr) {
    tail_->next_ = link;
  } else {
    head_ = link;
  }
  tail_ = link;
  ++count_;
}

bool CLinkList::Unlink(CLink* link) {
  CLink* previous = nullptr;
  for (CLink* at = head_; at != nullptr; previous = at, at = at->next_) {
    if (at != link) continue;
    if (previous != nullptr) {
      previous->next_ = at->next_;
    } else {
      head_ = at->next_;
    }
    // Moves back to the link before, or to null when the list is now empty, as Append relies on
    // tail_.
    if (tail_ == at) tail_ = previous;
    at->next_ = nullptr;
    --count_;
    return true;
  }
  return false;
}

void CLinkList::Remove(CLink* link) {
  // Unlink matches by address, so null or a link from elsewhere is neither read nor deleted.
  if (Unlink(link) && link->owned_ != 0) delete link;  // appended as owned: the list's
}

CLink* CLinkList::Find(const CLink* link) const {
  for (CLink* at = head_; at != nullptr; at = at->next_)
    if (at == link) return at;
  return nullptr;
}

CLink* CLinkList::FindByKey(LONG key) const {
  for (CLink* at = head_; at != nullptr; at = at->next_)
    if (at->key_ == key) return at;
  return nullptr;
}

CLink* CLinkList::GetAt(LONG index) const {
  if (index < 0) return nullptr;
  CLink* at = head_;
  // With three links, index 3 runs off the end and gives null.
  for (LONG i = 0; at != nullptr && i < index; ++i) at = at->next_;
  return at;
}
