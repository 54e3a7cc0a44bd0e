// The named intrusive list: head, tail and count kept right, and exactly the owned links deleted.
#include "widgets/text/CLink.h"

#include <gtest/gtest.h>

namespace {

// Counts live nodes to check a linked list's bookkeeping and ownership: each node raises a shared
// static counter when built and lowers it when destroyed, so a deletion inside the list shows as a
// changed number. The counter outlives each test, so a test must end with it back at 0 for the
// next one's exact counts to hold.
class Counted : public CLink {
 public:
  explicit Counted(LONG key) {
    SetKey(key);
    ++alive;
  }
  ~Counted() override { --alive; }
  static inline int alive = 0;
};

TEST(CLinkListTest, RemovingKeepsHeadTailAndCountRight) {
  CLinkList list;
  auto* a = new Counted(1);
  auto* b = new Counted(2);
  auto* c = new Counted(3);
  list.Append(a, true);
  list.Append(b, true);
  list.Append(c, true);
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(1), b);
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.FindByKey(3), c);
  list.Remove(c);  // the tail: its predecessor becomes the tail
  EXPECT_EQ(list.GetTail(), b);
  EXPECT_EQ(b->GetNext(), nullptr);
  list.Remove(a);
  EXPECT_EQ(list.GetHead(), b);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(Counted::alive, 1);
  list.Clear();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.GetTail(), nullptr);
}

TEST(CLinkListTest, OnlyOwnedLinksAreDeleted) {
  Counted kept(5);
  {
    CLinkList list;
    list.Append(&kept, false);
    list.Append(new Counted(6), true);
    EXPECT_EQ(Counted::alive, 2);
  }
  EXPECT_EQ(Counted::alive, 1);
  CLinkList list;
  list.Append(&kept, true);
  // The list was told it owns this stack object, so Unlink has to take it out without deleting it;
  // left linked, it would be deleted with the list.
  EXPECT_TRUE(list.Unlink(&kept));
  EXPECT_FALSE(list.Unlink(&kept));
  EXPECT_EQ(list.Find(&kept), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(CLinkListTest, ANewLinkHasItsDefaults) {
  CLink link;
  EXPECT_EQ(link.GetKey(), -1);
  EXPECT_TRUE(link.GetName().IsEmpty());
  EXPECT_EQ(link.GetNext(), nullptr);
  EXPECT_FALSE(link.IsOwned());
}

}  // namespace
