#include "framework/core/XMemory.h"
#include "framework/core/XPtrArray.h"
#include "framework/core/XPtrList.h"
#include "framework/core/XRandom.h"
#include "framework/core/XSortedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// XPtrList

std::vector<int> Values(const XPtrList& list) {
  std::vector<int> out;
  for (XPtrList::Node* n = list.GetHead(); n; n = list.GetNextNode(n)) {
    out.push_back(*static_cast<int*>(n->ptr));
  }
  return out;
}

class PtrListTest : public ::testing::Test {
 protected:
  int v[6] = {0, 1, 2, 3, 4, 5};
};

TEST_F(PtrListTest, InsertionWithAndWithoutAnchor) {
  XPtrList list;
  XPtrList::Node* a = list.InsertAfter(nullptr, &v[1]);
  EXPECT_EQ(a->next, a);  // a lone node links to itself
  EXPECT_EQ(a->prev, a);
  EXPECT_EQ(list.GetHead(), a);
  list.InsertAfter(nullptr, &v[2]);
  list.InsertAfter(nullptr, &v[3]);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  XPtrList::Node* h = list.InsertBefore(nullptr, &v[0]);  // null: before the head
  EXPECT_EQ(list.GetHead(), h);
  list.InsertAfter(a, &v[4]);
  list.InsertBefore(a, &v[5]);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 5, 1, 4, 2, 3}));
  EXPECT_EQ(list.GetCount(), 6);
  EXPECT_EQ(list.GetHead()->prev, list.GetTail());
}

TEST_F(PtrListTest, RemovalsKeepTheRing) {
  XPtrList list;
  for (int i = 0; i < 4; ++i) list.AddTail(&v[i]);
  EXPECT_EQ(*static_cast<int*>(list.RemoveTail()), 3);
  EXPECT_TRUE(list.Remove(&v[0]));  // the head
  EXPECT_FALSE(list.Remove(&v[5]));
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2}));
  EXPECT_EQ(list.GetHead()->prev, list.GetTail());
  list.RemoveTail();
  list.RemoveTail();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  list.AddTail(&v[1]);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
}

TEST_F(PtrListTest, StepNodeWalksBothWaysRoundTheRing) {
  XPtrList list;
  for (int i = 0; i < 5; ++i) list.AddTail(&v[i]);
  XPtrList::Node* n3 = list.GetNodeAt(3);
  EXPECT_EQ(*static_cast<int*>(XPtrList::StepNode(n3, 3, 1)->ptr), 1);  // two back
  EXPECT_EQ(XPtrList::StepNode(n3, 2, 2), n3);
  EXPECT_EQ(*static_cast<int*>(XPtrList::StepNode(n3, 0, 3)->ptr), 1);  // wraps past the end
  EXPECT_EQ(list.GetNodeAt(5), nullptr);
  EXPECT_EQ(*static_cast<int*>(list.GetNodeAt(4)->ptr), 4);
}

// ---------------------------------------------------------------------------------------------
// XPtrArray

TEST(XPtrArray, AutomaticGrowthIsCountOverEightClampedToFourAndOneTwentyEight) {
  const struct {
    LONG count;
    LONG grows;
  } cases[] = {{0, 4}, {39, 4}, {40, 5}, {100, 12}, {1023, 127}, {2000, 128}};
  int x = 0;
  for (const auto& c : cases) {
    XPtrArray a;
    a.InsertAt(0, &x, 1);
    a.Reallocate(c.count, 0);  // exactly count slots, no spare
    ASSERT_EQ(a.GetCapacity(), c.count);
    a.InsertAt(a.GetCount(), &x, 1);
    EXPECT_EQ(a.GetCapacity(), c.count + c.grows) << c.count;
    EXPECT_EQ(a.GetSpare(), c.grows - 1);
  }
}

// SetSize: a size that fits keeps the block unless the spare passes the step; one that does
// not fit moves to exactly n + step slots; new slots are null either way.
TEST(XPtrArray, SetSizeCutsTheSpareDownToOneStep) {
  int x = 0;
  const struct {
    LONG step;   // -1 automatic
    LONG count;  // filled before
    LONG spare;  // and this much room after them
    LONG n;
    LONG capacity;  // after SetSize(n)
  } cases[] = {
      {10, 5, 5, 8, 10},    // fits, spare 2 within the step: the block stays
      {10, 5, 30, 5, 15},   // fits, spare 30 over the step: cut to n + step
      {10, 5, 5, 20, 30},   // does not fit: n + step
      {-1, 200, 600, 200, 225},  // automatic step 200 / 8 = 25
      {-1, 10, 0, 0, 4},    // to nothing: one step of 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    XPtrArray a;
    a.SetStep(c.step);
    a.InsertAt(0, &x, 1);
    a.Reallocate(c.count, c.spare);
    for (LONG i = 0; i < c.count; ++i) a.SetAt(i, &x);
    a.SetSize(c.n);
    EXPECT_EQ(a.GetCount(), c.n);
    EXPECT_EQ(a.GetCapacity(), c.capacity);
    for (LONG i = std::min(c.count, c.n); i < c.n; ++i) EXPECT_EQ(a[i], nullptr) << i;
    for (LONG i = 0; i < std::min(c.count, c.n); ++i) EXPECT_EQ(a[i], &x) << i;
  }
}

TEST(XPtrArray, FixedStepAndLargeInsertions) {
  int x = 0;
  XPtrArray a;
  a.SetStep(10);
  a.InsertAt(0, &x, 4);  // fits the first block of 4 spare slots
  EXPECT_EQ(a.GetCapacity(), 4);
  a.InsertAt(0, &x, 1);
  EXPECT_EQ(a.GetCapacity(), 14);
  a.InsertAt(0, &x, 25);  // more than the step: n slots
  EXPECT_EQ(a.GetCapacity(), 5 + 25);
  EXPECT_EQ(a.GetCount(), 30);
}

TEST(XPtrArray, InsertMovesTheTailAndRemoveAllShrinks) {
  int v[5] = {0, 1, 2, 3, 4};
  XPtrArray a;
  EXPECT_EQ(a.GetCapacity(), 0);  // no storage before the first insertion
  for (int i = 0; i < 3; ++i) a.Add(&v[i]);
  a.InsertAt(1, &v[4], 2);
  ASSERT_EQ(a.GetCount(), 5);
  const void* want[] = {&v[0], &v[4], &v[4], &v[1], &v[2]};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], want[i]) << i;
  a.RemoveAt(1, 2);
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a[1], &v[1]);
  EXPECT_EQ(a.IndexOf(&v[2]), 2);
  EXPECT_TRUE(a.Remove(&v[0]));
  EXPECT_EQ(a.IndexOf(&v[0]), -1);
  for (int i = 0; i < 100; ++i) a.Add(&v[3]);
  a.RemoveAll();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetCapacity(), 4);
}

TEST(XPtrArray, ReallocateKeepsThePrefixAndNullsNewSlots) {
  int v[3] = {0, 1, 2};
  XPtrArray a;
  for (int& i : v) a.Add(&i);
  a.Reallocate(6, 2);
  EXPECT_EQ(a.GetCount(), 6);
  EXPECT_EQ(a[2], &v[2]);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(a[i], nullptr);
  a.Reallocate(1, 0);
  EXPECT_EQ(a[0], &v[0]);
  EXPECT_EQ(a.GetCapacity(), 1);
}

TEST(SArray, OwnsItsElements) {
  SArray<LONG> a(3);
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a[2], 0);
  a[1] = 7;
  a.SetSize(0);
  EXPECT_EQ(a.GetData(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Sorted lists

class IntList : public XSortedList<int> {
 public:
  int Compare(const int* a, const int* b) const override { return *a < *b ? -1 : *a > *b; }
};

std::vector<int> InOrder(const IntList& l) {
  std::vector<int> out;
  ZRBNode* it = l.GetFirst();
  while (ZRBNode* n = l.GetNext(it)) out.push_back(IntList::Payload(n));
  return out;
}

TEST(XSortedList, EmptyTreeAnswersNull) {
  IntList l;
  EXPECT_EQ(l.GetFirst(), nullptr);
  EXPECT_EQ(l.GetLast(), nullptr);
  EXPECT_EQ(l.GetAt(0), nullptr);
  EXPECT_EQ(l.GetAt(-1), nullptr);
  EXPECT_EQ(l.Find(3), nullptr);
  EXPECT_TRUE(l.CheckInvariants());
}

TEST(XSortedList, EqualKeysAllStayAndRandomBitsPlaceThem) {
  IntList l;
  // Payload identity through a map of node addresses: all three equal keys are in the tree.
  std::vector<ZRBNode*> nodes;
  for (int i = 0; i < 3; ++i) nodes.push_back(l.Insert(5));
  EXPECT_EQ(l.GetCount(), 3);
  std::vector<ZRBNode*> byIndex;
  for (LONG i = 0; i < 3; ++i) byIndex.push_back(l.GetAt(i));
  std::sort(nodes.begin(), nodes.end());
  std::sort(byIndex.begin(), byIndex.end());
  EXPECT_EQ(nodes, byIndex);
  EXPECT_TRUE(l.CheckInvariants());

  // The tie-break follows the bit register. A 0 bit goes right, but a parent without a left
  // child still takes an equal key on its left; a 1 bit goes left.
  IntList m;
  SetRandomBitRegister(1);  // bit 17 stays clear for the next draws: all 0
  ZRBNode* a = m.Insert(5);
  ZRBNode* b = m.Insert(5);  // a has no left child: b goes there
  ZRBNode* c = m.Insert(5);  // right of a, which has a left child now
  EXPECT_EQ(m.IndexOf(b), 0);
  EXPECT_EQ(m.IndexOf(a), 1);
  EXPECT_EQ(m.IndexOf(c), 2);
  SetRandomBitRegister(0x20000);  // 1 then 0: left of a, then b, without a left child, takes it
  ZRBNode* d = m.Insert(5);
  EXPECT_EQ(m.IndexOf(d), 0);
  EXPECT_TRUE(m.CheckInvariants());
}

TEST(XSortedList, RandomInsertionsAndRemovalsKeepOrderSizesAndColours) {
  SeedRandom(777);
  IntList l;
  std::vector<int> model;
  for (int i = 0; i < 600; ++i) {
    const int k = static_cast<int>(RandomBelow(200));
    l.Insert(k);
    model.push_back(k);
  }
  std::sort(model.begin(), model.end());
  ASSERT_TRUE(l.CheckInvariants());
  ASSERT_EQ(InOrder(l), model);
  for (int round = 0; round < 400; ++round) {
    const LONG idx = RandomBelow(l.GetCount());
    ZRBNode* n = l.GetAt(idx);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(l.IndexOf(n), idx);
    model.erase(model.begin() + idx);
    l.RemoveNode(n);
    ASSERT_TRUE(l.CheckInvariants()) << "after removal " << round;
  }
  ASSERT_EQ(InOrder(l), model);
  for (LONG i = 0; i < l.GetCount(); ++i) EXPECT_EQ(IntList::Payload(l.GetAt(i)), model[i]);
  // Removing the first and last moves the ends.
  l.RemoveNode(l.GetFirst());
  l.RemoveNode(l.GetLast());
  model.erase(model.begin());
  model.pop_back();
  EXPECT_EQ(IntList::Payload(l.GetFirst()), model.front());
  EXPECT_EQ(IntList::Payload(l.GetLast()), model.back());
  EXPECT_TRUE(l.CheckInvariants());
  l.RemoveAll();
  EXPECT_TRUE(l.CheckInvariants());
  EXPECT_EQ(l.GetCount(), 0);
}

TEST(XSortedList, IteratorsStopAtTheEnds) {
  IntList l;
  for (int k : {3, 1, 2}) l.Insert(k);
  ZRBNode* it = l.GetLast();
  EXPECT_EQ(l.GetNext(it), l.GetLast());
  EXPECT_EQ(it, nullptr);
  it = l.GetFirst();
  EXPECT_EQ(l.GetPrev(it), l.GetFirst());
  EXPECT_EQ(it, nullptr);
  EXPECT_EQ(IntList::Payload(l.Find(2)), 2);
  IntList other;
  other.Insert(9);
  EXPECT_EQ(l.IndexOf(other.GetFirst()), -1);
  other.CopyFrom(l);
  EXPECT_EQ(InOrder(other), (std::vector<int>{1, 2, 3}));
}

TEST(XSortedList, ThousandsOfNodesIndexExactly) {
  IntList l;
  for (int i = 0; i < 40000; ++i) l.Insert((i * 7919) % 40000);
  EXPECT_TRUE(l.CheckInvariants());
  EXPECT_EQ(IntList::Payload(l.GetAt(39999)), 39999);
  EXPECT_EQ(IntList::Payload(l.GetAt(33000)), 33000);
  EXPECT_EQ(l.IndexOf(l.Find(35000)), 35000);
}

TEST(XSortedMap, KeysAndValues) {
  XSortedMap<LONG, std::string> m;
  m.Insert(30, "thirty");
  m.Insert(10, "ten");
  m.Insert(20, "twenty");
  ASSERT_NE(m.Lookup(20), nullptr);
  EXPECT_EQ(*m.Lookup(20), "twenty");
  EXPECT_EQ(m.Lookup(25), nullptr);
  EXPECT_EQ(m.At(0)->payload.key, 10);
  m.RemoveNode(m.FindKey(10));
  EXPECT_EQ(m.At(0)->payload.value, "twenty");
}

TEST(XSortedByPtrList, SetOfPointersByAddress) {
  int v[3];
  XSortedByPtrList<int*> s;
  EXPECT_EQ(s.GetCount(), 0);
  EXPECT_FALSE(s.Remove(&v[0]));
  s.Add(&v[2]);
  s.Add(&v[0]);
  s.Add(&v[2]);  // once only
  EXPECT_EQ(s.GetCount(), 2);
  EXPECT_EQ(s.GetAt(0), &v[0]);
  EXPECT_TRUE(s.Contains(&v[2]));
  EXPECT_TRUE(s.Remove(&v[2]));
  EXPECT_FALSE(s.Contains(&v[2]));
}

}  // namespace
