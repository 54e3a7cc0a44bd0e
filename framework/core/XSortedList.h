// A red-black tree whose nodes also carry their subtree size, so that it is both a sorted set
// and an indexable list. Equal keys are placed by RandomBit, so their relative order is not
// stable. Nodes come from the small-object pool by their size.
#pragma once
#include "framework/core/XSmallObjectPool.h"
#include "platform/base/WinTypes.h"

#include <functional>
#include <memory>
#include <utility>

class ZRBNode {
 public:
  ZRBNode() = default;
  ZRBNode(const ZRBNode&) = delete;
  ZRBNode& operator=(const ZRBNode&) = delete;
  virtual ~ZRBNode() = default;
  X_SMALL_OBJECT_OPERATORS

  ZRBNode* parent = nullptr;
  ZRBNode* left = nullptr;
  ZRBNode* right = nullptr;
  // Subtree size * 2 + red bit (bit 0 set = red). Kept in 32 bits so that sizes beyond 32767
  // nodes stay exact.
  DWORD sizeAndColor = 0;

  DWORD Size() const { return sizeAndColor >> 1; }
  void SetSize(DWORD size) { sizeAndColor = (size << 1) | (sizeAndColor & 1); }
  bool IsRed() const { return (sizeAndColor & 1) != 0; }
  void SetRed(bool red) { sizeAndColor = (sizeAndColor & ~DWORD(1)) | (red ? 1 : 0); }
};

class XSortedListBase {
 public:
  XSortedListBase();
  XSortedListBase(const XSortedListBase&) = delete;
  XSortedListBase& operator=(const XSortedListBase&) = delete;
  virtual ~XSortedListBase();

  // Negative, 0 or positive as a sorts before, with or after b.
  virtual int CompareNodes(const ZRBNode* a, const ZRBNode* b) const = 0;
  // A new lone node holding a copy of the node's payload.
  virtual ZRBNode* CloneNode(const ZRBNode* node) const = 0;

  // Links a new node's parent and children to the sentinel, colours it black, size 1.
  void InitNode(ZRBNode* node) const;
  // Takes ownership of an InitNode-ed node and puts it in order.
  ZRBNode* InsertNode(ZRBNode* node);
  // Removes and deletes the node.
  void RemoveNode(ZRBNode* node);
  // Deletes every node and leaves the empty tree.
  void RemoveAll();
  // Replaces the contents with clones of the other list's nodes.
  void CopyFrom(const XSortedListBase& other);

  LONG GetCount() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  ZRBNode* GetFirst() const { return count_ ? first_ : nullptr; }
  ZRBNode* GetLast() const { return count_ ? last_ : nullptr; }
  // Answer the node the iterator points at and move it to its in-order successor or
  // predecessor (null after the end or before the beginning).
  ZRBNode* GetNext(ZRBNode*& iterator) const;
  ZRBNode* GetPrev(ZRBNode*& iterator) const;
  // The in-order neighbours of a node; null past either end.
  ZRBNode* Successor(const ZRBNode* node) const;
  ZRBNode* Predecessor(const ZRBNode* node) const;
  // Null when index < 0 or index >= count.
  ZRBNode* GetAt(LONG index) const;
  // The node's 0-based index, or -1 when it is not in this tree.
  LONG IndexOf(const ZRBNode* node) const;

  ZRBNode* GetRoot() const { return root_; }
  bool IsNil(const ZRBNode* node) const { return node == nil_; }
  // Red-black rules, parent links, sizes and order; for tests.
  bool CheckInvariants() const;

 protected:
  // Lookup by key: walk from the root with `cmp(node)`: negative goes left, positive right,
  // 0 is the match. Answers the first match met, or null.
  template <typename Cmp>
  ZRBNode* FindNode(Cmp&& cmp) const {
    ZRBNode* n = root_;
    while (n != nil_) {
      const int c = cmp(n);
      if (c == 0) return n;
      n = c < 0 ? n->left : n->right;
    }
    return nullptr;
  }

 private:
  void RotateLeft(ZRBNode* x);
  void RotateRight(ZRBNode* x);
  void InsertFixup(ZRBNode* z);
  void DeleteFixup(ZRBNode* x);
  void Transplant(ZRBNode* u, ZRBNode* v);
  ZRBNode* Minimum(ZRBNode* n) const;
  ZRBNode* Maximum(ZRBNode* n) const;
  void DeleteSubtree(ZRBNode* n);
  int CheckSubtree(const ZRBNode* n, bool& ok) const;

  LONG count_ = 0;
  ZRBNode* root_;
  ZRBNode* first_;
  ZRBNode* last_;
  // The sentinel: black, size 0, every link to itself.
  ZRBNode sentinel_;
  ZRBNode* const nil_ = &sentinel_;
};

template <typename T>
class ZRedBlackNode : public ZRBNode {
 public:
  ZRedBlackNode() = default;
  explicit ZRedBlackNode(const T& value) : payload(value) {}
  explicit ZRedBlackNode(T&& value) : payload(std::move(value)) {}
  T payload;
};

// A sorted list of typed payloads ordered by Compare.
template <typename T>
class XSortedList : public XSortedListBase {
 public:
  using Node = ZRedBlackNode<T>;

  ~XSortedList() override { RemoveAll(); }

  virtual int Compare(const T* a, const T* b) const = 0;

  int CompareNodes(const ZRBNode* a, const ZRBNode* b) const override {
    return Compare(&static_cast<const Node*>(a)->payload, &static_cast<const Node*>(b)->payload);
  }
  ZRBNode* CloneNode(const ZRBNode* node) const override {
    Node* n = new Node(static_cast<const Node*>(node)->payload);
    InitNode(n);
    return n;
  }

  Node* Insert(T value) {
    Node* n = new Node(std::move(value));
    InitNode(n);
    return static_cast<Node*>(InsertNode(n));
  }
  // A node whose payload compares equal to `key`, or null.
  Node* Find(const T& key) const {
    return static_cast<Node*>(FindNode([&](const ZRBNode* n) {
      return Compare(&key, &static_cast<const Node*>(n)->payload);
    }));
  }
  static T& Payload(ZRBNode* node) { return static_cast<Node*>(node)->payload; }
  static const T& Payload(const ZRBNode* node) { return static_cast<const Node*>(node)->payload; }
  Node* At(LONG index) const { return static_cast<Node*>(GetAt(index)); }
};

// A key and a value: the payload of sorted maps.
template <typename K, typename V>
struct ZMapNode {
  K key;
  V value;
};

// A sorted map over ZMapNode payloads, ordered by `Less` on the keys.
template <typename K, typename V, typename Less = std::less<K>>
class XSortedMap : public XSortedList<ZMapNode<K, V>> {
 public:
  using Entry = ZMapNode<K, V>;
  using Node = typename XSortedList<Entry>::Node;

  int Compare(const Entry* a, const Entry* b) const override {
    if (less_(a->key, b->key)) return -1;
    if (less_(b->key, a->key)) return 1;
    return 0;
  }
  Node* Insert(const K& key, V value) { return XSortedList<Entry>::Insert(Entry{key, std::move(value)}); }
  Node* FindKey(const K& key) const {
    return static_cast<Node*>(this->FindNode([&](const ZRBNode* n) {
      const K& k = static_cast<const Node*>(n)->payload.key;
      return less_(key, k) ? -1 : less_(k, key) ? 1 : 0;
    }));
  }
  V* Lookup(const K& key) const {
    Node* n = FindKey(key);
    return n ? &n->payload.value : nullptr;
  }

 private:
  Less less_{};
};

// A sorted list of untyped pointers ordered by address.
class XSortedPtrList : public XSortedList<const void*> {
 public:
  int Compare(const void* const* a, const void* const* b) const override {
    return std::less<const void*>()(*a, *b) ? -1 : std::less<const void*>()(*b, *a) ? 1 : 0;
  }
};

// A set of pointers ordered by address; the list is made on the first Add.
template <typename P>
class XSortedByPtrList {
 public:
  XSortedByPtrList() = default;
  XSortedByPtrList(const XSortedByPtrList&) = delete;
  XSortedByPtrList& operator=(const XSortedByPtrList&) = delete;
  virtual ~XSortedByPtrList() = default;

  bool Contains(P p) const { return list_ && list_->Find(p) != nullptr; }
  // Adds p unless it is there already.
  void Add(P p) {
    if (list_ == nullptr) list_ = std::make_unique<XSortedPtrList>();
    if (list_->Find(p) == nullptr) list_->Insert(p);
  }
  // Removes p when it is there; false when it was not.
  bool Remove(P p) {
    if (list_ == nullptr) return false;
    ZRBNode* n = list_->Find(p);
    if (n == nullptr) return false;
    list_->RemoveNode(n);
    return true;
  }
  LONG GetCount() const { return list_ ? list_->GetCount() : 0; }
  // The pointer at index in address order.
  P GetAt(LONG index) const {
    return static_cast<P>(const_cast<void*>(XSortedPtrList::Payload(list_->GetAt(index))));
  }
  XSortedPtrList* GetList() const { return list_.get(); }

 private:
  std::unique_ptr<XSortedPtrList> list_;
};
