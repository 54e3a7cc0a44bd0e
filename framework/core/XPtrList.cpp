/*
 * Links nodes in a ring, so the last node's next is the head and the tail is head_->prev without a
 * field of its own. Walks over the whole list end by GetNextNode or by the count, since no link in
 * the ring is null.
 */
#include "framework/core/XPtrList.h"

XPtrList::Node* XPtrList::InsertAfter(Node* node, void* ptr) {
  Node* n = new Node{nullptr, nullptr, ptr};
  if (head_ == nullptr) {
    n->next = n->prev = n;
    head_ = n;
  } else {
    if (node == nullptr) node = head_->prev;
    n->prev = node;
    n->next = node->next;
    // The old successor is reached through node->next, so it must be relinked before that field
    // changes.
    node->next->prev = n;
    node->next = n;
  }
  ++count_;
  return n;
}

XPtrList::Node* XPtrList::InsertBefore(Node* node, void* ptr) {
  Node* n = new Node{nullptr, nullptr, ptr};
  if (head_ == nullptr) {
    n->next = n->prev = n;
    head_ = n;
  } else {
    if (node == nullptr) node = head_;
    n->next = node;
    n->prev = node->prev;
    node->prev->next = n;
    node->prev = n;
    if (node == head_) head_ = n;
  }
  ++count_;
  return n;
}

void* XPtrList::RemoveNode(Node* node) {
  void* ptr = node->ptr;
  if (node->next == node) {
    head_ = nullptr;
  } else {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    if (head_ == node) head_ = node->next;
  }
  delete node;  // the ring's own node: its neighbours' links were its only owner
  --count_;
  return ptr;
}

XPtrList::Node* XPtrList::Find(const void* ptr) const {
  for (Node* n = head_; n; n = GetNextNode(n)) {
    if (n->ptr == ptr) return n;
  }
  return nullptr;
}

bool XPtrList::Remove(const void* ptr) {
  Node* n = Find(ptr);
  if (n == nullptr) return false;
  RemoveNode(n);
  return true;
}

XPtrList::Node* XPtrList::StepNode(Node* node, LONG from, LONG to) {
  LONG steps = to - from;
  while (steps > 0) {
    node = node->next;
    --steps;
  }
  while (steps < 0) {
    node = node->prev;
    ++steps;
  }
  return node;
}

XPtrList::Node* XPtrList::GetNodeAt(LONG index) const {
  // With 10 nodes, index 8 takes two steps back from the head, whose position then counts as 10.
  if (index < 0 || index >= count_) return nullptr;
  // Walk the shorter way round the ring.
  return index <= count_ / 2 ? StepNode(head_, 0, index) : StepNode(head_, count_, index);
}

// Leaves count_ and head_ as they were, with head_ pointing at a freed node, so a list that lives
// on must reset both, as RemoveAll does.
void XPtrList::FreeNodes() {
  Node* n = head_;
  for (LONG i = 0; i < count_ && n; ++i) {
    Node* next = n->next;
    delete n;  // the ring's own node
    n = next;
  }
}
