// One frame on the headless display: a layer pane with a background and a sprite layer, one
// sprite moved, one tick and one paint; only the repainted area changes on the screen.
#include "FrameFixture.h"
#include "LayerDoubles.h"

#include "framework/graphics/CPalId.h"

#include <unistd.h>

#include <filesystem>

namespace {

class FrameEndToEndTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // A grey ramp: index i is (i, i, i), so the sprite's 255 is white and the background black.
    std::vector<BYTE> rgb(768);
    for (std::size_t i = 0; i < 768; ++i) rgb[i] = BYTE(i / 3);
    palette.CreateFromRGB(rgb.data());
    SetPixelMapPalette(&palette);
    ASSERT_TRUE(linked.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE));
    screenWindow = std::make_unique<XWindow>(&linked);
    linked.window = screenWindow.get();
    root = std::make_unique<XTopPane>(XTopPane::kKind, screenWindow.get(), XRect(0, 0, 640, 480));
    pane = new XLayerPane(root.get(), XRect(0, 0, 640, 480));
    sprites = new BoxLayer(*pane, false, new XBackgroundLayer(nullptr, nullptr), nullptr);
    pane->SetLayers(sprites);
  }
  void TearDown() override {
    root.reset();
    linked.window = nullptr;
    screenWindow.reset();
    if (linked.IsCreated()) linked.Destroy();
    SetPixelMapPalette(nullptr);
    FrameTest::TearDown();
  }
  std::vector<BYTE> Frame() const { return backend->Frame(); }

  CPalId palette;
  LinkedView linked;
  std::unique_ptr<XWindow> screenWindow;
  std::unique_ptr<XTopPane> root;
  XLayerPane* pane = nullptr;
  BoxLayer* sprites = nullptr;
};

TEST_F(FrameEndToEndTest, OneFrameRepaintsExactlyTheDamagedArea) {
  sprites->boxes.push_back({XRect(100, 100, 140, 140), 255});
  sprites->boxes.push_back({XRect(400, 300, 440, 340), 255});
  pane->TickLayers();
  linked.Update();
  ASSERT_TRUE(backend->HasFrame());
  ASSERT_EQ(backend->FrameWidth(), 640);
  const std::vector<BYTE> before = Frame();
  const BYTE black = backend->PixelIndex(10, 10);
  const BYTE sprite = backend->PixelIndex(120, 120);
  ASSERT_NE(black, sprite);
  EXPECT_EQ(backend->PixelIndex(420, 320), sprite);

  // The first sprite moves 10 pixels right; the second stays.
  sprites->MoveBox(0, XPoint(110, 100));
  pane->TickLayers();
  const XRect changed(100, 100, 150, 140);
  EXPECT_EQ(XRect(linked.UpdateRegion().Bounds()), changed);  // only the sprite's two places
  const int presents = backend->PresentCount();
  linked.Update();
  EXPECT_GT(backend->PresentCount(), presents);
  const std::vector<BYTE> after = Frame();

  int differing = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const std::size_t i = std::size_t(y) * 640 + std::size_t(x);
      if (before[i] == after[i]) continue;
      ++differing;
      EXPECT_TRUE(changed.Contains(XPoint(x, y))) << "changed outside the damage at " << x << "," << y;
    }
  }
  // The uncovered strip turned black and the newly covered strip turned to the sprite.
  EXPECT_EQ(differing, 2 * 10 * 40);
  EXPECT_EQ(backend->PixelIndex(105, 120), black);
  EXPECT_EQ(backend->PixelIndex(145, 120), sprite);

  const auto folder = std::filesystem::temp_directory_path() / ("nebrix-frame-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  backend->SaveScreenshot((folder / "frame.png").string());
  EXPECT_GT(std::filesystem::file_size(folder / "frame.png"), 0u);
  std::filesystem::remove_all(folder);
}

}  // namespace
