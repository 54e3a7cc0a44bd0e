/*
 * Plays small in-memory FLICs through RFlicAnimation and checks which frame a step decodes, when
 * the animation falls due, what area it damages and what it draws. The fixture registers three
 * FLICs and gives its animations a recording host and a virtual clock, so the tests call Step
 * themselves where a layer would. CountingFlic's pictures keep a mark of the frames decoded, which
 * would show a skipped one. The last test goes through the installed engine services to a real
 * layer instead.
 */
#include "engine3d/textures/RFlicAnimation.h"

#include "engine3d/REngine3DServices.h"
#include "engine3d/fill2d/FillTexturedPolygon2D.h"
#include "engine3d/textures/tests/CountingFlic.h"
#include "framework/display/XAnimationHost.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XEvent.h"
#include "framework/display/XLayerPane.h"
#include "framework/display/tests/SpriteFixture.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "platform/backend/Backend.h"
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A layer that records what its animations ask of it.
class RecordingHost : public XAnimationHost {
 public:
  void Add(XAnimation* a) override { items.push_back(a); }
  void Remove(XAnimation* a) override { std::erase(items, a); }
  void Resort(XAnimation*) override {}
  void AddDamage(const XRect& r) override { damage.push_back(r); }
  void AddOwnDamage(const XRect& r) override { ownDamage.push_back(r); }

  std::vector<XAnimation*> items;
  std::vector<XRect> damage, ownDamage;
};

// The host is a member, so it outlives the animations that test bodies hold as locals; their
// destructors still call it to damage their area and to leave the list.
class FlicAnimationTest : public SpriteFixture {
 protected:
  FlicAnimationTest() {
    // Twelve pixels a row leave room for the marks of ten frames, the last of which lies at pixel
    // 9. The delay of 90 differs from CountingFlic's default of 80, so a check can tell that it
    // came from the file.
    fetcher->Add('FLC ', kTen, CountingFlic(10, 12, 2, 90));
    fetcher->Add('FLC ', kOne, CountingFlic(1, 4, 2));
    // A picture whose first pixel is 0: shown with index 0 transparent.
    fetcher->Add('FLC ', kClear, FlicBuilder(3, 2).Frame({FlicBuilder::Literal({0, 5, 6, 7, 0, 8})}).Bytes());
  }

  // The animation as its layer would own it; the test deletes it.
  std::unique_ptr<RFlicAnimation> Make(LONG id, bool loop = false, XPoint at = XPoint(30, 40)) {
    auto a = std::make_unique<RFlicAnimation>(&host, at, id, loop);
    a->SetOwned(0);
    return a;
  }
  // Steps as the layer would, answering the frame each step decoded.
  static std::vector<int> StepFrames(RFlicAnimation& a, int steps) {
    std::vector<int> frames;
    for (int i = 0; i < steps; ++i) {
      a.Step();
      frames.push_back(a.GetTexture().GetDecodedFrame());
    }
    return frames;
  }

  static constexpr LONG kTen = 900, kOne = 901, kClear = 902;
  // The backend is made before the test's clock, which it would otherwise replace.
  platform::Backend& backend = platform::CurrentBackend();
  // Keeps timeGetTime() from running on between a call and its check, so due times can be compared
  // exactly.
  platform::ScopedVirtualClock clock{1000};
  RecordingHost host;
};

TEST_F(FlicAnimationTest, IsMadeStoppedInvisibleAndAtItsEndWithFrameOneDecoded) {
  std::unique_ptr<RFlicAnimation> a = Make(kTen);
  EXPECT_EQ(host.items, std::vector<XAnimation*>{a.get()});
  EXPECT_EQ(a->GetDueTime(), XAnimation::kStopped);
  EXPECT_FALSE(a->IsVisible());
  EXPECT_TRUE(a->IsAtEnd());
  EXPECT_EQ(a->GetLastFrame(), 1);
  EXPECT_EQ(a->GetFrameCount(), 10);
  EXPECT_EQ(a->GetFrameDelay(), 90);
  EXPECT_EQ(a->GetBounds(), XRect(30, 40, 42, 42));
  EXPECT_FALSE(a->IsTransparent());
  EXPECT_STREQ(a->GetTexture().GetName(), "FlicAnim");
  EXPECT_EQ(a->GetTexture().GetDecodedFrame(), 1);
  EXPECT_EQ(a->GetTexture().GetDecodeCount(), 1);
  EXPECT_TRUE(Make(kClear)->IsTransparent());
}

// The first step decodes frame 1 again, so ten frames take ten steps, not nine: after nine the end
// flag is still clear, and the tenth decodes frame 10, sets the flag and stops. The due time is
// reckoned from now, so nine steps with the clock standing still leave it at now + 90, not now +
// 810.
TEST_F(FlicAnimationTest, PlayingEverythingDecodesNothingExtraAndStopsOnTheLastFrame) {
  std::unique_ptr<RFlicAnimation> a = Make(kTen);
  a->Play(-1, -1);
  EXPECT_EQ(a->GetTexture().GetDecodeCount(), 1) << "frame 1 already shows";
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FALSE(a->IsAtEnd());
  EXPECT_EQ(a->GetLastFrame(), 10);
  EXPECT_EQ(a->GetDueTime(), LONG(timeGetTime())) << "due at once";
  EXPECT_EQ(StepFrames(*a, 9), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(a->GetDueTime(), LONG(timeGetTime()) + 90) << "each step waits the frame delay";
  EXPECT_FALSE(a->IsAtEnd());
  EXPECT_EQ(StepFrames(*a, 1), std::vector<int>{10});
  EXPECT_TRUE(a->IsAtEnd());
  EXPECT_EQ(a->GetDueTime(), XAnimation::kStopped);
  EXPECT_TRUE(a->IsVisible()) << "the last frame stays shown";
  EXPECT_EQ(host.ownDamage.size(), 10u) << "an opaque flic damages only its own layer";
  EXPECT_TRUE(host.damage.empty());
}

// Starting at 8 needs frames 2 to 7 decoded first, since each holds only a change to the one
// before. After frame 10 the steps go back to frame 1, whose full picture clears the marks, and
// not to frame 2 as RFlcTexture::NextFrame does.
TEST_F(FlicAnimationTest, ALoopingAnimationStartsAgainFromFrameOne) {
  std::unique_ptr<RFlicAnimation> a = Make(kTen, true);
  a->Play(8, -1);
  EXPECT_EQ(StepFrames(*a, 5), (std::vector<int>{8, 9, 10, 1, 2}));
  EXPECT_FALSE(a->IsAtEnd());
  EXPECT_NE(a->GetDueTime(), XAnimation::kStopped);
}

// A delta cannot be undone, so going back from frame 8 means decoding frame 1 afresh. One decode
// for the rewind and five for the steps to frame 5 make before + 6.
TEST_F(FlicAnimationTest, PlayingFromAnEarlierFrameRewindsFirst) {
  std::unique_ptr<RFlicAnimation> a = Make(kTen);
  a->Play(1, -1);
  StepFrames(*a, 8);
  ASSERT_EQ(a->GetTexture().GetDecodedFrame(), 8);
  const int before = a->GetTexture().GetDecodeCount();
  a->Play(1, 5);
  EXPECT_EQ(a->GetTexture().GetDecodeCount(), before + 1) << "the rewind decodes frame 1";
  EXPECT_EQ(a->GetTexture().GetDecodedFrame(), 1);
  EXPECT_EQ(StepFrames(*a, 5), (std::vector<int>{1, 2, 3, 4, 5})) << "and the first step again";
  EXPECT_EQ(a->GetTexture().GetDecodeCount(), before + 6);
  EXPECT_TRUE(a->IsAtEnd()) << "frame 5 ends the range";
  EXPECT_EQ(a->GetDueTime(), XAnimation::kStopped);
}

TEST_F(FlicAnimationTest, PlayingFromALaterFrameDecodesTheFramesBetweenAtOnce) {
  std::unique_ptr<RFlicAnimation> a = Make(kTen);
  a->Play(1, -1);
  StepFrames(*a, 3);
  ASSERT_EQ(a->GetTexture().GetDecodedFrame(), 3);
  const int before = a->GetTexture().GetDecodeCount();
  a->Play(6, -1);
  EXPECT_EQ(a->GetTexture().GetDecodeCount(), before + 2) << "frames 4 and 5";
  EXPECT_EQ(a->GetTexture().GetDecodedFrame(), 5);
  EXPECT_EQ(StepFrames(*a, 1), std::vector<int>{6});
  // Every frame's mark is in the picture: nothing was skipped.
  XLocker lock(a->GetTexture());
  // Frame k leaves k in pixel k - 1, so pixels 0 to 5 read 1 to 6 and pixel 6 still holds frame
  // 1's fill.
  const BYTE* row = a->GetTexture().GetPixels();
  EXPECT_EQ(std::vector<BYTE>(row, row + 7), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 1}));
}

struct RangeCase {
  int from, to;
  int firstFrame, lastFrame;
};

// As an end, -1 means the last frame while 0 is raised to 1, so {-1, 0} plays frame 1 alone. A
// start below 1 becomes 1, and a start of 50 becomes 10.
TEST_F(FlicAnimationTest, StartAndEndAreKeptWithinTheFrames) {
  const RangeCase cases[] = {
      {50, -1, 10, 10},  // a start past the end no longer loops for ever
      {0, 3, 1, 3},      // frame 0 is not in the index
      {-5, 99, 1, 10},
      {-1, 0, 1, 1},
  };
  for (const RangeCase& c : cases) {
    std::unique_ptr<RFlicAnimation> a = Make(kTen);
    a->Play(c.from, c.to);
    EXPECT_EQ(a->GetLastFrame(), c.lastFrame) << c.from << ".." << c.to;
    EXPECT_EQ(StepFrames(*a, 1), std::vector<int>{c.firstFrame}) << c.from << ".." << c.to;
  }
}

TEST_F(FlicAnimationTest, ALoopingOneFrameFlicRedrawsFrameOneAtEveryStep) {
  std::unique_ptr<RFlicAnimation> a = Make(kOne, true);
  a->Play(-1, -1);
  EXPECT_EQ(StepFrames(*a, 4), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(a->GetTexture().GetDecodeCount(), 5);
  EXPECT_EQ(a->GetTexture().GetFrame(), 1);
  EXPECT_NE(a->GetDueTime(), XAnimation::kStopped);
}

// Stop ends the timing but leaves the picture and the end flag alone; Halt also hides the
// animation and sets the flag. The opaque steps before went to ownDamage, so the single entry in
// damage is Halt's.
TEST_F(FlicAnimationTest, HaltHidesOnceAndStopKeepsTheFrameShown) {
  std::unique_ptr<RFlicAnimation> a = Make(kTen);
  a->Play(-1, -1);
  StepFrames(*a, 2);
  a->Stop();
  EXPECT_EQ(a->GetDueTime(), XAnimation::kStopped);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_FALSE(a->IsAtEnd());
  a->Halt();
  EXPECT_FALSE(a->IsVisible());
  EXPECT_TRUE(a->IsAtEnd());
  ASSERT_EQ(host.damage.size(), 1u);
  EXPECT_EQ(host.damage[0], a->GetBounds()) << "with the layers below, so it disappears";
  a->Halt();
  EXPECT_EQ(host.damage.size(), 1u) << "a second halt does nothing";
}

TEST_F(FlicAnimationTest, DrawingCopiesTheFrameAndLeavesIndexZeroOutWhenTransparent) {
  XPixelMap target(XSize(10, 6));
  target.GetDib()->Fill(9);
  XPixelMapDrawer drawer(target);
  std::unique_ptr<RFlicAnimation> clear = Make(kClear, false, XPoint(2, 1));
  clear->Draw(drawer, XRect(0, 0, 10, 6));
  EXPECT_EQ(target.GetDib()->GetPixelXY(3, 1), 9) << "nothing while invisible";
  clear->Play(-1, -1);
  clear->Draw(drawer, XRect(0, 0, 10, 6));
  // The 3 by 2 picture lies at (2, 1) and this table starts at (1, 1), so it has a background
  // column on either side. The picture's first row, 0 5 6, shows as 9 5 6 because index 0 leaves
  // the 9 in place.
  const BYTE expected[2][5] = {{9, 9, 5, 6, 9}, {9, 7, 9, 8, 9}};
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 5; ++x)
      EXPECT_EQ(target.GetDib()->GetPixelXY(x + 1, y + 1), expected[y][x]) << x << "," << y;
  clear->Step();
  EXPECT_EQ(host.damage.size(), 1u) << "a transparent flic damages the layers below";
}

// An object whose constructor throws never gets its own destructor run, so a pointer already
// handed to the host could be left dangling there. The empty list rules that out.
TEST_F(FlicAnimationTest, AMissingFlicIsNotMadeAndLeavesTheLayerAsItWas) {
  try {
    RFlicAnimation a(&host, XPoint(0, 0), 4444, false);
    FAIL() << "made";
  } catch (const CResourceException& e) {
    EXPECT_EQ(e.GetErrorMessage(), "The FLIC picture 4444 cannot be shown.");
  }
  EXPECT_TRUE(host.items.empty());
}

// The animation was never played and is invisible, yet its destructor still damages its area. The
// bounds are copied first because the object is gone after reset().
TEST_F(FlicAnimationTest, GoingAwayDamagesItsAreaWithTheLayersBelow) {
  std::unique_ptr<RFlicAnimation> a = Make(kTen);
  const XRect bounds = a->GetBounds();
  a.reset();
  EXPECT_EQ(host.damage, std::vector<XRect>{bounds});
  EXPECT_TRUE(host.items.empty());
}

// What the dialog flic adds through its observer: a sound before the first step, its end
// callback after the stop, presses taken.
class Observer : public XFlicAnimationObserver {
 public:
  void OnFlicStep(XFlicAnimation& flic) override { log.push_back("step " + std::to_string(flic.IsAtEnd())); }
  void OnFlicStopped(XFlicAnimation& flic) override { log.push_back("stopped " + std::to_string(flic.IsAtEnd())); }
  bool TakesFlicPress(XFlicAnimation&) override { return takes; }
  std::vector<std::string> log;
  bool takes = true;
};

// Frames 9 and 10 take two steps. The end flag is still 0 when the step to frame 10 is announced
// and already 1 when the stop is.
TEST_F(FlicAnimationTest, TheObserverHearsOfEachStepAndTheStopAndTakesPresses) {
  std::unique_ptr<RFlicAnimation> a = Make(kTen);
  EXPECT_EQ(a->OnMouseDown(XEvent()), 0) << "without an observer presses fall through";
  Observer o;
  a->SetObserver(&o);
  a->Play(9, -1);
  StepFrames(*a, 2);
  EXPECT_EQ(o.log, (std::vector<std::string>{"step 0", "step 0", "stopped 1"}));
  EXPECT_EQ(a->OnMouseDown(XEvent()), 1);
  o.takes = false;
  EXPECT_EQ(a->OnMouseDown(XEvent()), 0);
  // The observer is declared after the animation and so dies first; clearing it here leaves no
  // pointer to a dead object.
  a->SetObserver(nullptr);
  a->Stop();
  EXPECT_EQ(o.log.size(), 3u);
}

// The widgets' road to the engine: the framework's functions reach it once it is installed.
TEST_F(FlicAnimationTest, TheInstalledServicesMakeFlicsOnARealLayerAndWarp) {
  auto pane = std::make_unique<XLayerPane>(nullptr, XRect(0, 0, 64, 48));
  XAnimationLayer* layer = new XAnimationLayer(*pane, false, new XBackgroundLayer(nullptr, nullptr), nullptr);
  EXPECT_THROW(NewFlicAnimation(*layer, XPoint(1, 1), kTen, false), CResourceException)
      << "no engine installed";
  InstallEngine3DServices();
  XFlicAnimation* flic = NewFlicAnimation(*layer, XPoint(4, 5), kTen, false);
  ASSERT_NE(flic, nullptr);
  EXPECT_EQ(flic->GetFrameCount(), 10);
  EXPECT_EQ(flic->GetBounds(), XRect(4, 5, 16, 7));
  EXPECT_TRUE(flic->IsAtEnd());
  flic->Play(-1, 3);
  EXPECT_FALSE(flic->IsAtEnd());
  EXPECT_EQ(layer->GetAnimationCount(), 1);
  EXPECT_EQ(layer->GetAnimationAt(0), &flic->GetAnimation());

  XPixelMap source(XSize(4, 4)), dest(XSize(8, 8));
  source.GetDib()->Fill(33);
  dest.GetDib()->Fill(0);
  // Corners pair up by index, so the 4 by 4 source is stretched over the 8 by 8 square; pixel (7,
  // 7) shows that the fill reached the far corner.
  const XPoint to[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}}, from[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  {
    XLocker lock(dest);
    FillTexturedPolygon2D(dest, XRect(0, 0, 8, 8), to, 4, from, source);
  }
  EXPECT_EQ(dest.GetDib()->GetPixelXY(7, 7), 33);
  RemoveEngine3DServices();
  EXPECT_EQ(GetEngine3DServices(), nullptr);
  delete layer;  // with the flic it owns and the layer below
}

}  // namespace
