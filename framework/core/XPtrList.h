// A circular doubly linked list of pointers. Its nodes come from the small-object pool; the
// list owns its nodes, not the objects pointed at.
#pragma once
#include "framework/core/XSmallObjectPool.h"
#include "platform/base/WinTypes.h"

struct XPtrListNode {
  XPtrListNode* next;
  XPtrListNode* prev;
  void* ptr;
  X_SMALL_OBJECT_OPERATORS
};

class XPtrList {
 public:
  using Node = XPtrListNode;

  XPtrList() = default;
  XPtrList(const XPtrList&) = delete;
  XPtrList& operator=(const XPtrList&) = delete;
  ~XPtrList() { FreeNodes(); }

  LONG GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  Node* GetHead() const { return head_; }
  Node* GetTail() const { return head_ ? head_->prev : nullptr; }
  // The node after or before `node` in list order; null past either end.
  Node* GetNextNode(const Node* node) const { return node->next == head_ ? nullptr : node->next; }
  Node* GetPrevNode(const Node* node) const { return node == head_ ? nullptr : node->prev; }

  // `node` null: after the last node. In an empty list the node links to itself and becomes
  // the head. A failed node allocation leaves the list unchanged.
  Node* InsertAfter(Node* node, void* ptr);
  // `node` null: before the head. Inserting before the head makes the new node the head.
  Node* InsertBefore(Node* node, void* ptr);
  Node* AddTail(void* ptr) { return InsertAfter(nullptr, ptr); }
  Node* AddHead(void* ptr) { return InsertBefore(nullptr, ptr); }

  // Unlinks the node, gives it back to the pool and answers the pointer it held.
  void* RemoveNode(Node* node);
  // The last node's pointer; the list must not be empty.
  void* RemoveTail() { return RemoveNode(head_->prev); }
  void* RemoveHead() { return RemoveNode(head_); }
  // Removes the first node holding `ptr`; false when there is none.
  bool Remove(const void* ptr);
  Node* Find(const void* ptr) const;

  // Walks (to - from) nodes forward, or backward when negative; 0 steps answers the node.
  static Node* StepNode(Node* node, LONG from, LONG to);
  // The node at `index` from the head; null outside 0..count-1.
  Node* GetNodeAt(LONG index) const;

  // Gives every node back to the pool, walking from the head.
  void FreeNodes();
  void RemoveAll() {
    FreeNodes();
    count_ = 0;
    head_ = nullptr;
  }

 private:
  LONG count_ = 0;
  Node* head_ = nullptr;
};
