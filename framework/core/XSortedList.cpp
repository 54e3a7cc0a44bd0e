/*
 * Keeps nodes in sorted order in a red-black tree and reaches them by index through subtree sizes.
 * Insertion walks down from the root, links a red leaf and repairs the colours upward; removal
 * unlinks the node, repairs, then deletes it. Both correct the sizes along the path before the
 * repair, and the rotations keep them exact. One sentinel stands for absent children and for the
 * root's parent, so a missing node's colour and size can be read; it must be black with size 0
 * between calls.
 */
#include "framework/core/XSortedList.h"

#include "framework/core/XRandom.h"

XSortedListBase::XSortedListBase() {
  nil_->parent = nil_->left = nil_->right = nil_;
  nil_->sizeAndColor = 0;
  root_ = first_ = last_ = nil_;
}

XSortedListBase::~XSortedListBase() {
  DeleteSubtree(root_);
}

void XSortedListBase::InitNode(ZRBNode* node) const {
  node->parent = node->left = node->right = nil_;
  node->sizeAndColor = 1 << 1;  // black, size 1
}

// Goes down to a leaf, cuts it from its parent, deletes it and looks at the parent again. Start it
// at the root or the sentinel only: the climb ends at the sentinel, so a lower start would take
// its ancestors too.
void XSortedListBase::DeleteSubtree(ZRBNode* n) {
  // Iterative, so that a deep tree cannot exhaust the stack.
  while (n != nil_) {
    if (n->left != nil_) {
      n = n->left;
    } else if (n->right != nil_) {
      n = n->right;
    } else {
      ZRBNode* p = n->parent;
      if (p != nil_) (p->left == n ? p->left : p->right) = nil_;
      delete n;  // the tree owns its nodes through their links
      n = p;
    }
  }
}

void XSortedListBase::RemoveAll() {
  DeleteSubtree(root_);
  root_ = first_ = last_ = nil_;
  nil_->parent = nil_->left = nil_->right = nil_;
  count_ = 0;
}

void XSortedListBase::CopyFrom(const XSortedListBase& other) {
  if (&other == this) return;
  RemoveAll();
  // The clone's links name the other list's sentinel; InsertNode replaces all three. Ties are
  // drawn again, so equal keys may end in another order than in the source.
  for (ZRBNode* n = other.GetFirst(); n; n = other.Successor(n)) InsertNode(other.CloneNode(n));
}

ZRBNode* XSortedListBase::Minimum(ZRBNode* n) const {
  while (n->left != nil_) n = n->left;
  return n;
}

ZRBNode* XSortedListBase::Maximum(ZRBNode* n) const {
  while (n->right != nil_) n = n->right;
  return n;
}

ZRBNode* XSortedListBase::Successor(const ZRBNode* node) const {
  if (node->right != nil_) return Minimum(node->right);
  ZRBNode* p = node->parent;
  while (p != nil_ && node == p->right) {
    node = p;
    p = p->parent;
  }
  return p == nil_ ? nullptr : p;
}

ZRBNode* XSortedListBase::Predecessor(const ZRBNode* node) const {
  if (node->left != nil_) return Maximum(node->left);
  ZRBNode* p = node->parent;
  while (p != nil_ && node == p->left) {
    node = p;
    p = p->parent;
  }
  return p == nil_ ? nullptr : p;
}

// Moves the iterator before answering, so the caller may remove the answered node and go on:
// RemoveNode relinks other nodes but does not move payloads between them.
ZRBNode* XSortedListBase::GetNext(ZRBNode*& iterator) const {
  ZRBNode* n = iterator;
  if (n) iterator = Successor(n);
  return n;
}

ZRBNode* XSortedListBase::GetPrev(ZRBNode*& iterator) const {
  ZRBNode* n = iterator;
  if (n) iterator = Predecessor(n);
  return n;
}

// Lifts x's right child y into x's place. If x has size 4 with one node on its left, and y has
// size 2 with only a right child, y becomes 4 and x becomes 1 + 0 + 1 = 2.
void XSortedListBase::RotateLeft(ZRBNode* x) {
  ZRBNode* y = x->right;
  x->right = y->left;
  // The sentinel's parent must stay unwritten here: during DeleteFixup it may hold the way up from
  // x.
  if (y->left != nil_) y->left->parent = x;
  y->parent = x->parent;
  if (x->parent == nil_) {
    root_ = y;
  } else if (x == x->parent->left) {
    x->parent->left = y;
  } else {
    x->parent->right = y;
  }
  y->left = x;
  x->parent = y;
  y->SetSize(x->Size());
  x->SetSize(x->left->Size() + x->right->Size() + 1);
}

void XSortedListBase::RotateRight(ZRBNode* x) {
  ZRBNode* y = x->left;
  x->left = y->right;
  if (y->right != nil_) y->right->parent = x;
  y->parent = x->parent;
  if (x->parent == nil_) {
    root_ = y;
  } else if (x == x->parent->right) {
    x->parent->right = y;
  } else {
    x->parent->left = y;
  }
  y->right = x;
  x->parent = y;
  y->SetSize(x->Size());
  x->SetSize(x->left->Size() + x->right->Size() + 1);
}

ZRBNode* XSortedListBase::InsertNode(ZRBNode* z) {
  ZRBNode* parent = nil_;
  for (ZRBNode* n = root_; n != nil_;) {
    n->SetSize(n->Size() + 1);
    parent = n;
    const int c = CompareNodes(z, n);
    const bool goLeft = c < 0 || (c == 0 && RandomBit() == 1);
    n = goLeft ? n->left : n->right;
  }
  z->parent = parent;
  z->left = z->right = nil_;
  z->SetSize(1);
  if (parent == nil_) {
    root_ = first_ = last_ = z;
  } else if (CompareNodes(z, parent) <= 0 && parent->left == nil_) {
    // A tie may have turned right in the walk; it still goes left when that place is free, which
    // keeps the order because the keys are equal.
    parent->left = z;
    if (parent == first_) first_ = z;
  } else {
    parent->right = z;
    if (parent == last_) last_ = z;
  }
  // A red leaf adds no black node to its path, so only a red parent can need repair.
  z->SetRed(true);
  InsertFixup(z);
  ++count_;
  return z;
}

void XSortedListBase::InsertFixup(ZRBNode* z) {
  while (z->parent->IsRed()) {
    ZRBNode* gp = z->parent->parent;
    if (z->parent == gp->left) {
      ZRBNode* uncle = gp->right;
      if (uncle->IsRed()) {
        z->parent->SetRed(false);
        uncle->SetRed(false);
        gp->SetRed(true);
        z = gp;
      } else {
        // An inner child is first turned outward, so that one rotation at the grandparent finishes
        // the repair.
        if (z == z->parent->right) {
          z = z->parent;
          RotateLeft(z);
        }
        z->parent->SetRed(false);
        z->parent->parent->SetRed(true);
        RotateRight(z->parent->parent);
      }
    } else {
      ZRBNode* uncle = gp->left;
      if (uncle->IsRed()) {
        z->parent->SetRed(false);
        uncle->SetRed(false);
        gp->SetRed(true);
        z = gp;
      } else {
        if (z == z->parent->left) {
          z = z->parent;
          RotateRight(z);
        }
        z->parent->SetRed(false);
        z->parent->parent->SetRed(true);
        RotateLeft(z->parent->parent);
      }
    }
  }
  // Recolouring may have climbed to the root and painted it red.
  root_->SetRed(false);
}

void XSortedListBase::Transplant(ZRBNode* u, ZRBNode* v) {
  if (u->parent == nil_) {
    root_ = v;
  } else if (u == u->parent->left) {
    u->parent->left = v;
  } else {
    u->parent->right = v;
  }
  v->parent = u->parent;  // may write the sentinel's parent; the fix-up relies on it
}

void XSortedListBase::RemoveNode(ZRBNode* z) {
  if (z == nullptr || z == nil_) return;
  for (ZRBNode* a = z->parent; a != nil_; a = a->parent) a->SetSize(a->Size() - 1);

  ZRBNode* x;
  bool removedBlack = !z->IsRed();
  if (z->left == nil_ || z->right == nil_) {
    // The neighbour must be found before z is unlinked. A node with two children is neither first
    // nor last, so the other branch leaves both ends alone.
    if (z == first_) {
      ZRBNode* s = Successor(z);
      first_ = s ? s : nil_;
    }
    if (z == last_) {
      ZRBNode* p = Predecessor(z);
      last_ = p ? p : nil_;
    }
    x = z->left != nil_ ? z->left : z->right;
    Transplant(z, x);
  } else {
    // The successor node itself moves into z's place, so pointers to it stay valid. The nodes
    // between the two lose it from their subtrees.
    ZRBNode* y = Minimum(z->right);
    removedBlack = !y->IsRed();
    for (ZRBNode* a = y->parent; a != z; a = a->parent) a->SetSize(a->Size() - 1);
    x = y->right;
    if (y->parent == z) {
      // x may be the sentinel, and DeleteFixup climbs through its parent.
      x->parent = y;
    } else {
      Transplant(y, y->right);
      y->right = z->right;
      y->right->parent = y;
    }
    Transplant(z, y);
    y->left = z->left;
    y->left->parent = y;
    y->SetRed(z->IsRed());
    y->SetSize(y->left->Size() + y->right->Size() + 1);
  }
  if (removedBlack) DeleteFixup(x);
  nil_->parent = nil_->left = nil_->right = nil_;
  nil_->sizeAndColor = 0;
  delete z;  // unlinked above: the tree was its owner
  --count_;
  if (count_ == 0) root_ = first_ = last_ = nil_;
}

// The path through x is one black node short. A red sibling is rotated away to get a black one;
// two black nephews let the shortage move up; otherwise rotation supplies the missing black, and
// setting x to the root ends the loop.
void XSortedListBase::DeleteFixup(ZRBNode* x) {
  while (x != root_ && !x->IsRed()) {
    if (x == x->parent->left) {
      ZRBNode* w = x->parent->right;
      if (w->IsRed()) {
        w->SetRed(false);
        x->parent->SetRed(true);
        RotateLeft(x->parent);
        w = x->parent->right;
      }
      if (!w->left->IsRed() && !w->right->IsRed()) {
        w->SetRed(true);
        x = x->parent;
      } else {
        if (!w->right->IsRed()) {
          w->left->SetRed(false);
          w->SetRed(true);
          RotateRight(w);
          w = x->parent->right;
        }
        w->SetRed(x->parent->IsRed());
        x->parent->SetRed(false);
        w->right->SetRed(false);
        RotateLeft(x->parent);
        x = root_;
      }
    } else {
      ZRBNode* w = x->parent->left;
      if (w->IsRed()) {
        w->SetRed(false);
        x->parent->SetRed(true);
        RotateRight(x->parent);
        w = x->parent->left;
      }
      if (!w->right->IsRed() && !w->left->IsRed()) {
        w->SetRed(true);
        x = x->parent;
      } else {
        if (!w->left->IsRed()) {
          w->right->SetRed(false);
          w->SetRed(true);
          RotateLeft(w);
          w = x->parent->left;
        }
        w->SetRed(x->parent->IsRed());
        x->parent->SetRed(false);
        w->left->SetRed(false);
        RotateRight(x->parent);
        x = root_;
      }
    }
  }
  x->SetRed(false);
}

ZRBNode* XSortedListBase::GetAt(LONG index) const {
  if (index < 0 || index >= count_) return nullptr;
  // k counts from 1. For index 3 in a tree of 5 with two nodes left of the root, k = 4 and r = 3,
  // so the search goes on to the right with k = 1.
  DWORD k = static_cast<DWORD>(index) + 1;
  ZRBNode* n = root_;
  while (n != nil_) {
    const DWORD r = n->left->Size() + 1;
    if (k < r) {
      n = n->left;
    } else if (k == r) {
      return n;
    } else {
      k -= r;
      n = n->right;
    }
  }
  return nullptr;
}

LONG XSortedListBase::IndexOf(const ZRBNode* node) const {
  if (node == nullptr || node == nil_ || count_ == 0) return -1;
  // The rank from the subtree sizes on the way up; a node of another tree never reaches
  // this root.
  DWORD rank = node->left->Size();
  const ZRBNode* n = node;
  // A node of another list climbs to that list's sentinel, which is its own parent, so only the
  // guard ends the loop.
  for (int guard = 0; n->parent != nil_; ++guard) {
    if (guard > 200) return -1;  // deeper than any red-black tree of 32-bit size
    if (n == n->parent->right) rank += n->parent->left->Size() + 1;
    n = n->parent;
  }
  return n == root_ ? static_cast<LONG>(rank) : -1;
}

// Answers the number of black nodes on the way down, the sentinel counting as 1; both sides must
// agree. Equal keys may stand on either side.
int XSortedListBase::CheckSubtree(const ZRBNode* n, bool& ok) const {
  if (n == nil_) return 1;
  if (n->left != nil_ && (n->left->parent != n || CompareNodes(n->left, n) > 0)) ok = false;
  if (n->right != nil_ && (n->right->parent != n || CompareNodes(n->right, n) < 0)) ok = false;
  if (n->IsRed() && (n->left->IsRed() || n->right->IsRed())) ok = false;
  if (n->Size() != n->left->Size() + n->right->Size() + 1) ok = false;
  const int lh = CheckSubtree(n->left, ok);
  const int rh = CheckSubtree(n->right, ok);
  if (lh != rh) ok = false;
  return lh + (n->IsRed() ? 0 : 1);
}

bool XSortedListBase::CheckInvariants() const {
  bool ok = nil_->Size() == 0 && !nil_->IsRed();
  if (count_ == 0) return ok && root_ == nil_;
  if (root_->IsRed() || root_->parent != nil_) ok = false;
  if (root_->Size() != static_cast<DWORD>(count_)) ok = false;
  if (first_ != Minimum(root_) || last_ != Maximum(root_)) ok = false;
  CheckSubtree(root_, ok);
  return ok;
}
