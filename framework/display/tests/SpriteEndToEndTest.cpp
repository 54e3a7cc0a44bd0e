// What moves, end to end on the headless display: the main frame's message loop runs a layer
// pane with a background picture and an animation layer on the virtual clock; two sprites move
// for a few hundred milliseconds, then the input script drags a third one over the screen.
// The script's screenshots are read back and checked pixel by pixel.
#include "AppDoubles.h"
#include "FrameFixture.h"

#include "framework/display/XAnimationLayer.h"
#include "framework/display/XAnimationTracker.h"
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XLayerPane.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/tests/SpriteFixture.h"
#include "framework/resources/XImageResource.h"
#include "platform/backend/headless/HeadlessScript.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/PngRead.h"

#include <filesystem>
#include <string>

namespace {

using platform::Rgb;
using platform::testing::RgbImage;

// Pixel-map indices and the display colours they stand for (shown exactly on the screen).
constexpr BYTE kNavy = 20, kOlive = 21, kRed = 30, kYellow = 31, kGreen = 32;
constexpr Rgb kNavyRgb{0, 0, 128}, kOliveRgb{128, 128, 0}, kRedRgb{255, 0, 0}, kYellowRgb{255, 255, 0},
    kGreenRgb{0, 255, 0};

constexpr LONG kBackground = 5000, kBall = 5001, kStar = 5002, kBlock = 5003;
// The layer pane's place on the screen, and its size.
constexpr LONG kPaneX = 20, kPaneY = 20, kPaneW = 600, kPaneH = 440;
constexpr int kSteps = 12;

// 40-pixel squares of navy and olive.
BYTE BackgroundAt(LONG x, LONG y) { return ((x / 40 + y / 40) % 2) != 0 ? kOlive : kNavy; }

// A sprite that moves by (dx, dy) every 25 ms for twelve steps, then stops.
class Mover : public XSpriteAnimation {
 public:
  Mover(XAnimationLayer* layer, LONG id, XPoint from, LONG z, XPoint by) : by_(by) {
    SetZ(z);
    AttachToLayer(layer, 1);
    ChangeSpriteAt(id, from.x, from.y);
  }
  void Step() override {
    if (steps == kSteps) {
      Stop();
      return;
    }
    MoveBy(by_.x, by_.y);
    ++steps;
    ScheduleIn(25);
  }
  int steps = 0;

 private:
  XPoint by_;
};

// A sprite that the mouse drags anywhere inside the pane.
class Block : public XSpriteAnimation {
 public:
  Block(XAnimationLayer* layer, XPoint at) {
    SetZ(1);  // behind the movers
    AttachToLayer(layer, 1);
    ChangeSpriteAt(kBlock, at.x, at.y);
  }
  int OnMouseDown(const XEvent& e) override {
    auto* tracker = new XAnimationTracker(this, e, true);
    tracker->SetBounds(XRect(0, 0, kPaneW, kPaneH));
    ++drags;
    return 1;
  }
  int drags = 0;
};

class SpriteEndToEndTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    dir = platform::testing::MakeTestFolder("nebrix-sprites");
    const std::pair<BYTE, Rgb> colours[] = {
        {kNavy, kNavyRgb}, {kOlive, kOliveRgb}, {kRed, kRedRgb}, {kYellow, kYellowRgb}, {kGreen, kGreenRgb}};
    for (const auto& [index, rgb] : colours) pictures.SetColour(index, rgb.r, rgb.g, rgb.b);
    pictures.AddPicture(kBackground, kPaneW, kPaneH, BackgroundAt);
    // The ball is round: its corners are index 0 and show what lies behind.
    pictures.AddPicture(kBall, 20, 20, [](LONG x, LONG y) {
      const LONG dx = 2 * x - 19, dy = 2 * y - 19;
      return BYTE(dx * dx + dy * dy <= 400 ? kRed : 0);
    });
    pictures.AddSolid(kStar, 16, 16, kYellow);
    pictures.AddSolid(kBlock, 30, 30, kGreen);

    app.Startup();  // the loop ticks the timers through the application
    ASSERT_TRUE(frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix"));
    platform::Input::SetMainWindow(&frame);
    root = std::make_unique<XTopPane>(XTopPane::kKind, frame.GetFrameworkWindow(), XRect(0, 0, 640, 480));
    pane = new XLayerPane(root.get(), XRect(kPaneX, kPaneY, kPaneX + kPaneW, kPaneY + kPaneH));
    pane->SetAutoUpdate(true);  // each tick reaches the screen inside the tick
    layer = new XAnimationLayer(*pane, false, new XBackgroundLayer(nullptr, CreateImage(kBackground)), nullptr);
    pane->SetLayers(layer);
    ball = new Mover(layer, kBall, XPoint(40, 300), 5, XPoint(10, 0));
    star = new Mover(layer, kStar, XPoint(500, 40), 3, XPoint(0, 8));
    block = new Block(layer, XPoint(280, 180));
  }
  void TearDown() override {
    root.reset();
    if (frame.IsCreated()) frame.Destroy();
    app.Shutdown();
    std::filesystem::remove_all(dir);
    FrameTest::TearDown();
  }
  std::string File(const char* name) const { return (dir / name).string(); }
  RgbImage Shot(const char* name) const {
    RgbImage image = platform::testing::ReadPng(File(name));
    EXPECT_TRUE(image.ok) << name;
    EXPECT_EQ(image.width, 640) << name;
    return image;
  }
  // The screenshot's colour at a point of the pane.
  static Rgb At(const RgbImage& image, LONG x, LONG y) {
    const std::uint8_t* p = image.At(kPaneX + x, kPaneY + y);
    return Rgb{p[0], p[1], p[2]};
  }
  static Rgb BackgroundRgb(LONG x, LONG y) { return BackgroundAt(x, y) == kNavy ? kNavyRgb : kOliveRgb; }
  // Every pixel of a rectangle of the pane has the colour `want`(x, y).
  template <typename F>
  static void ExpectArea(const RgbImage& image, const XRect& r, F want, const char* what) {
    int wrong = 0;
    for (LONG y = r.top; y < r.bottom; ++y) {
      for (LONG x = r.left; x < r.right; ++x) wrong += At(image, x, y) == want(x, y) ? 0 : 1;
    }
    EXPECT_EQ(wrong, 0) << what << " in " << RectText(r);
  }
  static auto Solid(Rgb rgb) {
    return [rgb](LONG, LONG) { return rgb; };
  }

  TestApp app;  // goes after the pictures: its end shuts the small-object pools
  SpritePictures pictures;
  std::filesystem::path dir;
  XMainFrame frame;
  std::unique_ptr<XTopPane> root;
  XLayerPane* pane = nullptr;
  XAnimationLayer* layer = nullptr;
  Mover* ball = nullptr;
  Mover* star = nullptr;
  Block* block = nullptr;
};

TEST_F(SpriteEndToEndTest, SpritesMoveOverTheBackgroundAndTheScriptedDragKeepsTheBlockInsideAndBehind) {
  // The block is at (280, 180) of the pane, that is (300, 200) of the screen; it is grabbed
  // 5 pixels in. The pane's right edge lets its position go up to 600 - 30 = 570.
  const std::string script =
      "at 200\n"
      "screenshot \"" + File("moving.png") + "\"\n"
      "at 700\n"
      "screenshot \"" + File("moved.png") + "\"\n"
      "move 305 205\n"
      "down 305 205\n"
      "wait 30\n"
      "move 450 270\n"
      "wait 30\n"
      "move 700 270\n"  // beyond the screen: pinned at 639, and the block at its bound
      "wait 30\n"
      "screenshot \"" + File("pinned.png") + "\"\n"
      "move 175 315\n"  // the block at (150, 290): under the ball's last place
      "wait 30\n"
      "screenshot \"" + File("over.png") + "\"\n"
      "up 175 315\n"
      "wait 50\n"
      "screenshot \"" + File("after.png") + "\"\n";
  platform::HeadlessScript::Parse(script).Install(*backend);
  // What the ball's position was when the first screenshot was taken: the action is due at the
  // same time and runs right after it.
  XPoint ballThen;
  int stepsThen = -1;
  backend->ScheduleAt(backend->Virtual().NowMs() + 200, [&] {
    ballThen = ball->GetPosition();
    stepsThen = ball->steps;
  });
  ball->Start();
  star->Start();
  XMessageLoop loop(frame);
  ASSERT_TRUE(loop.RunFor(1100));

  // Halfway: the ball is where it was then, and its first place shows the background again.
  ASSERT_GT(stepsThen, 2);
  ASSERT_LT(stepsThen, kSteps) << "the sprites still move at 200 ms";
  const RgbImage moving = Shot("moving.png");
  ExpectArea(moving, XRect(ballThen.x + 6, ballThen.y + 6, ballThen.x + 14, ballThen.y + 14), Solid(kRedRgb),
             "the ball, halfway");
  ExpectArea(moving, XRect(40, 300, 60, 320), BackgroundRgb, "the ball's first place");

  // All steps done: the ball at (160, 300), the star at (500, 136), the block untouched.
  EXPECT_EQ(ball->steps, kSteps);
  EXPECT_EQ(star->GetPosition(), XPoint(500, 136));
  const RgbImage moved = Shot("moved.png");
  ExpectArea(moved, XRect(166, 306, 174, 314), Solid(kRedRgb), "the ball's middle");
  // The ball's corners are transparent: the background shows through them.
  ExpectArea(moved, XRect(160, 300, 162, 302), BackgroundRgb, "a corner of the ball");
  ExpectArea(moved, XRect(500, 136, 516, 152), Solid(kYellowRgb), "the star");
  ExpectArea(moved, XRect(500, 40, 516, 136), BackgroundRgb, "the star's trail");
  ExpectArea(moved, XRect(280, 180, 310, 210), Solid(kGreenRgb), "the block");

  // Dragged beyond the right edge: pinned with the whole block inside the pane, y following.
  const RgbImage pinned = Shot("pinned.png");
  ExpectArea(pinned, XRect(570, 245, 600, 275), Solid(kGreenRgb), "the pinned block");
  ExpectArea(pinned, XRect(280, 180, 310, 210), BackgroundRgb, "the block's first place");
  ExpectArea(pinned, XRect(400, 245, 430, 275), BackgroundRgb, "where the block passed");

  // Over the ball while held: in front of it.
  const RgbImage over = Shot("over.png");
  ExpectArea(over, XRect(150, 290, 180, 320), Solid(kGreenRgb), "the held block over the ball");
  ExpectArea(over, XRect(570, 245, 600, 275), BackgroundRgb, "the block's pinned place");

  // Let go: back behind the ball, which shows in front again, round corners and all.
  EXPECT_EQ(block->drags, 1);
  EXPECT_EQ(GetCurrentTracker(), nullptr);
  EXPECT_EQ(block->GetZ(), 1);
  EXPECT_EQ(block->GetPosition(), XPoint(150, 290));
  const RgbImage after = Shot("after.png");
  ExpectArea(after, XRect(166, 306, 174, 314), Solid(kRedRgb), "the ball in front of the block");
  ExpectArea(after, XRect(160, 300, 162, 302), Solid(kGreenRgb), "the block behind the ball's corner");
  ExpectArea(after, XRect(150, 290, 160, 320), Solid(kGreenRgb), "the block beside the ball");
  ExpectArea(after, XRect(180, 320, 200, 340), BackgroundRgb, "below the block");
}

}  // namespace
