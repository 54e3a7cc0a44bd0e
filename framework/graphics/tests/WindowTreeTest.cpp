#include "framework/graphics/RefreshWindowTree.h"

#include "platform/testing/HeadlessFixture.h"
#include "platform/windows/Input.h"
#include "platform/windows/MessageQueue.h"
#include "platform/windows/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class PaintCounter : public platform::Window {
 public:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PAINT) ++paints;
    return DefWindowProc(msg, wParam, lParam);
  }
  int paints = 0;
};

// A visible top-level window with two children, the first of which has a child of its own.
// Each child lies outside its parent's client area, so that what is invalidated or painted in
// a child comes from the refresh itself and not from its parent's area.
class WindowTree : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    root.Create(nullptr, RECT{0, 0, 200, 100}, WS_VISIBLE);
    a.Create(&root, RECT{300, 0, 350, 50}, WS_CHILD | WS_VISIBLE);
    b.Create(&root, RECT{400, 0, 450, 50}, WS_CHILD | WS_VISIBLE);
    a1.Create(&a, RECT{100, 0, 120, 20}, WS_CHILD | WS_VISIBLE);
    for (PaintCounter* w : All()) {
      ValidateRect(w, nullptr);
      w->paints = 0;
    }
  }
  void TearDown() override {
    platform::Input::SetMainWindow(nullptr);
    root.Destroy();
    HeadlessTest::TearDown();
  }
  std::vector<PaintCounter*> All() { return {&root, &a, &b, &a1}; }
  std::vector<bool> Invalid() {
    std::vector<bool> v;
    RECT r;
    for (PaintCounter* w : All()) v.push_back(GetUpdateRect(w, &r, FALSE) != FALSE);
    return v;
  }
  PaintCounter root, a, b, a1;
};

}  // namespace

TEST_F(WindowTree, DepthDecidesHowFarTheRefreshGoes) {
  struct Case {
    int depth;
    std::vector<bool> invalid;  // root, a, b, a1
  } cases[] = {
      {0, {true, false, false, false}},  {1, {true, false, false, false}},
      {2, {true, true, true, false}},    {3, {true, true, true, true}},
      {-1, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    RefreshWindowTree(&root, kRefreshInvalidate, c.depth);
    EXPECT_EQ(Invalid(), c.invalid) << "depth " << c.depth;
    for (PaintCounter* w : All()) ValidateRect(w, nullptr);
  }
}

TEST_F(WindowTree, UpdatePaintsEveryInvalidWindowOnce) {
  RefreshWindowTree(&root, kRefreshInvalidate | kRefreshUpdate, -1);
  for (PaintCounter* w : All()) EXPECT_EQ(w->paints, 1);
  EXPECT_EQ(Invalid(), (std::vector<bool>{false, false, false, false}));
  // Update alone paints nothing that is valid.
  RefreshWindowTree(&root, kRefreshUpdate, -1);
  for (PaintCounter* w : All()) EXPECT_EQ(w->paints, 1);
}

TEST_F(WindowTree, NoWindowMeansTheMainWindow) {
  platform::Input::SetMainWindow(&b);
  RefreshWindowTree(nullptr, kRefreshInvalidate, -1);
  EXPECT_EQ(Invalid(), (std::vector<bool>{false, false, true, false}));
}
