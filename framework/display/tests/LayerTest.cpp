// The layer chain of a layer pane: ticks, damage collection from the bottom up, recomposing
// the buffers only where something changed, and the damage handed to the parent or window.
#include "FrameFixture.h"
#include "LayerDoubles.h"

#include "framework/display/XTimerMgr.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/resources/XImageResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/base/Exceptions.h"

namespace {

class LayerTest : public FrameTest {
 protected:
  // A layer pane at (20, 10) of 200 by 100 under the top pane, with a background and a box
  // layer over it.
  void Build() {
    MakeTop();
    pane = new XLayerPane(top.get(), XRect(20, 10, 220, 110));
    background = new XBackgroundLayer(nullptr, nullptr);
    boxes = new BoxLayer(*pane, false, background, nullptr);
    pane->SetLayers(boxes);
    window->invalid.clear();
  }
  BYTE BufferPixel(LONG x, LONG y) { return boxes->GetBuffer().GetDib()->GetRowPtr(y)[x]; }

  XLayerPane* pane = nullptr;
  XBackgroundLayer* background = nullptr;
  BoxLayer* boxes = nullptr;
};

TEST_F(LayerTest, APaneWithoutLayersTicksAndInvalidatesNothing) {
  MakeTop();
  auto* bare = new XLayerPane(top.get(), XRect(0, 0, 100, 100));
  window->invalid.clear();
  bare->TickLayers();
  bare->Invalidate(XRect(0, 0, 50, 50), 1);
  EXPECT_TRUE(window->invalid.empty());
  EXPECT_EQ(bare->GetPixelMap(), nullptr);
  EXPECT_EQ(bare->GetPaneLayer()->GetPane(), bare);
}

TEST_F(LayerTest, TheFirstTickComposesTheWholeChainOnceAndInvalidatesThePaneInTheWindow) {
  Build();
  boxes->boxes.push_back({XRect(10, 10, 30, 30), 255});
  pane->TickLayers();
  EXPECT_EQ(boxes->renders, 1);
  ASSERT_EQ(window->invalid.size(), 1u);
  EXPECT_EQ(window->invalid[0], XRect(20, 10, 220, 110));
  EXPECT_EQ(BufferPixel(15, 15), 255);
  EXPECT_EQ(BufferPixel(5, 5), boxes->GetBuffer().NearestIndex(XRGB::Black));

  // A tick with no damage anywhere touches nothing.
  window->invalid.clear();
  pane->GetPaneLayer()->GetPaneDamage().Reset();
  pane->TickLayers();
  EXPECT_EQ(boxes->renders, 1);
  EXPECT_TRUE(window->invalid.empty());
  EXPECT_TRUE(pane->GetPaneLayer()->GetPaneDamage().IsEmpty());
}

TEST_F(LayerTest, AMovedItemRecomposesOnlyItsOldAndNewPlaces) {
  Build();
  boxes->boxes.push_back({XRect(10, 10, 30, 30), 255});
  pane->TickLayers();
  window->invalid.clear();
  boxes->rendered.clear();

  boxes->MoveBox(0, XPoint(120, 50));  // far apart: two areas
  EXPECT_TRUE(pane->GetPaneLayer()->HasDamage());
  pane->TickLayers();
  EXPECT_EQ(boxes->rendered, (std::vector<XRect>{XRect(10, 10, 30, 30), XRect(120, 50, 140, 70)}));
  EXPECT_EQ(window->invalid, (std::vector<XRect>{XRect(30, 20, 50, 40), XRect(140, 60, 160, 80)}));
  EXPECT_EQ(BufferPixel(15, 15), boxes->GetBuffer().NearestIndex(XRGB::Black));
  EXPECT_EQ(BufferPixel(125, 55), 255);
  EXPECT_FALSE(pane->GetPaneLayer()->HasDamage());
}

TEST_F(LayerTest, PaneInvalidationDamagesTheTopLayerAndIsPropagatedAtOnce) {
  Build();
  pane->TickLayers();
  window->invalid.clear();
  boxes->rendered.clear();
  pane->Invalidate(XRect(0, 0, 10, 10), 0);  // own damage only
  EXPECT_TRUE(boxes->GetBelowDamage().IsEmpty());
  EXPECT_EQ(boxes->rendered, (std::vector<XRect>{XRect(0, 0, 10, 10)}));
  EXPECT_EQ(window->invalid, (std::vector<XRect>{XRect(20, 10, 30, 20)}));
}

TEST_F(LayerTest, AHiddenLayerPaneRecomposesButInvalidatesNothing) {
  Build();
  boxes->boxes.push_back({XRect(0, 0, 5, 5), 255});
  pane->TickLayers();
  top->SetVisible(false);
  window->invalid.clear();
  boxes->rendered.clear();
  boxes->MoveBox(0, XPoint(50, 50));
  pane->TickLayers();
  EXPECT_FALSE(boxes->rendered.empty());
  EXPECT_TRUE(window->invalid.empty());
}

TEST_F(LayerTest, ANestedLayerPaneDamagesItsParentsTopLayerFromBelow) {
  Build();
  auto* inner = new XLayerPane(pane, XRect(50, 40, 100, 90));
  auto* innerBoxes = new BoxLayer(*inner, false, new XBackgroundLayer(nullptr, nullptr), nullptr);
  inner->SetLayers(innerBoxes);
  pane->TickLayers();
  inner->TickLayers();  // the inner chain hands its whole area up, moved by its frame
  EXPECT_TRUE(boxes->GetBelowDamage().IsEmpty());  // the parent composed it at once
  boxes->rendered.clear();
  innerBoxes->AddOwnDamage(XRect(0, 0, 10, 10));
  inner->TickLayers();
  EXPECT_EQ(boxes->rendered, (std::vector<XRect>{XRect(50, 40, 60, 50)}));
  EXPECT_EQ(window->invalid.back(), XRect(70, 50, 80, 60));
}

TEST_F(LayerTest, ABackgroundReplacedByNoPictureDamagesEachBufferWhole) {
  Build();
  pane->TickLayers();
  boxes->rendered.clear();
  background->SetBackground(nullptr);
  EXPECT_TRUE(background->HasDamage());
  pane->TickLayers();
  EXPECT_EQ(boxes->rendered, (std::vector<XRect>{XRect(0, 0, 200, 100)}));
  background->SetBackgroundId(0);  // no id: no picture
  EXPECT_EQ(background->GetImage(), nullptr);
}

// Only a background that no source holds is left out: one that is there but damaged, or of a
// depth that draws nothing, throws its reason naming the picture, and the layer keeps what it had.
TEST_F(LayerTest, ADamagedBackgroundIsRefusedNamingIt) {
  Build();
  RegisterStandardImageTypes();
  auto* fetcher = new MemoryFetcher;
  RegisterFetcher(fetcher);
  const std::vector<XPcxRgb> palette(256, XPcxRgb{1, 2, 3});
  const std::vector<BYTE> pixels(8 * 4, 7);
  const std::vector<BYTE> good = EncodePcx(pixels.data(), 8, 8, 4, 0, 0, palette);
  std::vector<BYTE> depth4 = good;
  depth4[3] = 4;
  depth4[66] = 4;
  fetcher->Add('PCX ', 1, good);
  fetcher->Add('PCX ', 2, {});
  fetcher->Add('PCX ', 3, std::vector<BYTE>(good.begin(), good.end() - 769));
  fetcher->Add('PCX ', 4, depth4);
  background->SetBackgroundId(1);
  XImageResource* kept = background->GetImage();
  ASSERT_NE(kept, nullptr);
  background->SetBackgroundId(99);  // in no source: no picture, no error
  EXPECT_EQ(background->GetImage(), nullptr);
  background->SetBackgroundId(1);
  kept = background->GetImage();
  const struct {
    LONG id;
    const char* what;
  } cases[] = {
      {2, "'PCX ' 2: PCX picture shorter than its header"},
      {3, "'PCX ' 3: PCX picture without its palette"},
      {4, "background picture 4 is of depth 4, which draws nothing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    try {
      background->SetBackgroundId(c.id);
      ADD_FAILURE() << "taken";
    } catch (const CResourceException& e) {
      EXPECT_EQ(e.GetErrorMessage(), c.what);
    }
    EXPECT_EQ(background->GetImage(), kept);
  }
  background->SetBackground(nullptr);
  UnregisterFetcher(fetcher);
}

TEST_F(LayerTest, SetLayersUnhooksTheOldChainAndDamagesTheNewOneWhole) {
  Build();
  pane->TickLayers();
  auto* other = new BoxLayer(*pane, false, new XBackgroundLayer(nullptr, nullptr), nullptr);
  pane->SetLayers(other);
  EXPECT_EQ(boxes->GetUpper(), nullptr);
  EXPECT_EQ(other->GetPane(), pane);
  EXPECT_EQ(boxes->GetPane(), nullptr);
  pane->TickLayers();
  EXPECT_EQ(other->renders, 1);
  EXPECT_EQ(other->rendered, (std::vector<XRect>{XRect(0, 0, 200, 100)}));
  delete boxes;  // unhooked chains belong to whoever unhooked them
}

TEST_F(LayerTest, TheTimerTicksTheLayersAndAutoUpdateRepaintsInsideTheTick) {
  Build();
  pane->SetAutoUpdate(true);
  boxes->boxes.push_back({XRect(0, 0, 10, 10), 255});
  TickAllTimers();
  EXPECT_EQ(boxes->renders, 1);
  EXPECT_TRUE(view.UpdateRegion().IsEmpty());  // painted before the next message
  EXPECT_EQ(pane->GetAutoUpdate(), true);
}

TEST_F(LayerTest, ChildPanesAreDrawnIntoTheTopBufferWhereTheLayersChanged) {
  Build();
  auto* child = new LogPane("child", pane, XRect(100, 20, 140, 60));
  pane->TickLayers();
  FrameLog().clear();
  XPixelMap screen(XSize(640, 480));
  XPixelMapDrawer drawer(screen);
  top->Draw(drawer, nullptr);
  EXPECT_EQ(FrameLog(), (std::vector<std::string>{"child draw 0,0,40,40 @100,20"}));
  FrameLog().clear();
  top->Draw(drawer, nullptr);  // nothing pending: the buffer is only copied
  EXPECT_TRUE(FrameLog().empty());
  (void)child;
}

}  // namespace
