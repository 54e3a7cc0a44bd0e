// The fixture modules end to end: Fixture.elf (made by the content tools at build time) on
// drive D:, the application switching between the modules through the main frame's switch
// message, the real message loop on the headless backend and its virtual clock, and a shell
// whose application palette lives on the palette display as the program's shell keeps it.
// What the user would see is read back from the presented frames, the device palette over
// time and the run trace.
#include "framework/services/tests/ShellDouble.h"
#include "fixture/FixtureModules.h"
#include "framework/display/XMainFrame.h"
#include "framework/display/XMessageLoop.h"
#include "framework/display/XPostedCallback.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/windows/MessageBox.h"
#include "platform/windows/MessageQueue.h"
#include "platform/gdi/Palette.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/TestMachine.h"
#include "platform/base/Trace.h"
#include "platform/windows/WindowDC.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fixture;

// The program's application palette as the shell keeps it: made with the static colours at
// the first colours, entries 10 to 245 animated to new colours afterwards.
class PaletteShell : public ShellDouble {
 public:
  platform::Window* mainWindow = nullptr;
  CPalId palette;

  CPalId* GetAppPalette() override { return palette.IsValid() ? &palette : nullptr; }
  void SelectPalette(HDC dc) override {
    if (palette.IsValid()) ::SelectPalette(dc, palette.GetSafeHandle(), FALSE);
  }
  void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) override {
    std::array<XColorQuad, 256> quads{};
    const bool existed = palette.IsValid();
    if (existed) palette.GetQuads(quads.data());
    for (int i = CPalId::kFirstReserved; colors != nullptr && i <= CPalId::kLastReserved && i < count; ++i)
      quads[std::size_t(i)] = XColorQuad{colors[i].rgbBlue, colors[i].rgbGreen, colors[i].rgbRed, 0};
    HDC dc = ::GetDC(mainWindow);
    if (existed) {
      std::array<PALETTEENTRY, 256> entries{};
      for (int i = 0; i < 256; ++i) {
        const XColorQuad& q = quads[std::size_t(i)];
        entries[std::size_t(i)] = PALETTEENTRY{q.red, q.green, q.blue, PC_RESERVED};
      }
      ::SelectPalette(dc, palette.GetSafeHandle(), TRUE);
      AnimatePalette(palette.GetSafeHandle(), CPalId::kFirstReserved, 236, &entries[CPalId::kFirstReserved]);
    } else {
      palette.CreateFromQuads(quads.data());
    }
    if (realize || !existed) {
      ::SelectPalette(dc, palette.GetSafeHandle(), FALSE);
      RealizePalette(dc);
    }
    ::ReleaseDC(mainWindow, dc);
  }
  bool ReportException(const CException& e, bool fatal) override {
    const bool reported = ShellDouble::ReportException(e, fatal);
    Note("reported");
    return reported;
  }
};

// The clock of the run, noting the device colour of the sky entry at every wait: palette
// fades wait between their steps, and the loop waits between messages.
class SamplingClock : public platform::Clock {
 public:
  explicit SamplingClock(platform::Clock& inner) : inner_(inner) {}
  std::uint64_t NowMs() const override { return inner_.NowMs(); }
  void Wait(DWORD ms) override {
    const PALETTEENTRY& e = platform::TheScreen().Entry(kSky);
    samples.push_back({timeGetTime(), e.peRed, e.peGreen, e.peBlue});
    inner_.Wait(ms);
  }
  bool IsVirtual() const override { return inner_.IsVirtual(); }

  struct Sample {
    DWORD time;
    BYTE red, green, blue;
  };
  std::vector<Sample> samples;

 private:
  platform::Clock& inner_;
};

class FixtureApp : public XApplication {
 public:
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override {
    if (id == kFirst) {
      auto made = std::make_unique<FirstModule>(window);
      first = made.get();
      return made;
    }
    if (id == kSecond) return std::make_unique<SecondModule>(window);
    if (id == kBroken) return std::make_unique<BrokenModule>(window);
    return nullptr;
  }
  // The resource manager's messages are noted instead of shown.
  int Alert(const XString& text) override {
    alerts.push_back(text);
    return IDOK;
  }
  FirstModule* first = nullptr;
  std::vector<std::string> alerts;
};

// The colour of a palette index in the current module's colour table (the machine's colour
// multipliers brighten the art's colours as they are loaded).
platform::Rgb ModuleColour(BYTE index) {
  const XColorQuad& q = GetCurrentModule()->GetPalette()->GetEntry(index);
  return platform::Rgb{q.red, q.green, q.blue};
}

class FixtureModuleTest : public platform::testing::HeadlessTest {
 protected:
  FixtureModuleTest() : HeadlessTest({.quitWhenIdle = false, .captureTrace = true}) {}
  void SetUp() override {
    HeadlessTest::SetUp();
    backend = &HeadlessTest::backend();
    clock = std::make_unique<SamplingClock>(backend->GetClock());
    platform::SetClock(clock.get());
    Log().clear();
    SetCommandTarget(nullptr);
    XModule::ResetFirstModuleOfRun();
    shell.postOpenModule = [this](LONG id) { return frame.PostOpenModule(id); };
    shell.postAppExit = [this] { frame.PostAppExit(); };
    SetShellServices(&shell);
    ASSERT_TRUE(frame.CreateFrame(RECT{0, 0, 640, 480}, "nebrix"));
    shell.mainWindow = &frame;
    loop = std::make_unique<XMessageLoop>(frame);
    app.Startup();
  }
  void TearDown() override {
    app.Shutdown();
    loop.reset();
    if (frame.IsCreated()) frame.Destroy();
    SetShellServices(nullptr);
    SetPixelMapPalette(nullptr);
    SetImageColorRemap(true);
    SetCommandTarget(nullptr);
    DrainPostedCallbacks();
    platform::SetClock(&backend->GetClock());
    XModule::ResetFirstModuleOfRun();
    HeadlessTest::TearDown();
  }

  // Asks for the module and runs the loop until `shown` (the module asked for by default)
  // has been shown, then `settle` more milliseconds.
  void SwitchTo(ModuleId id, DWORD settle = 100, ModuleId shown = 0) {
    ASSERT_EQ(app.RequestModule(id), 1);
    const std::string mark = std::to_string(shown != 0 ? shown : id) + " shown";
    const std::size_t seen = Log().size();
    const DWORD start = timeGetTime();
    auto isShown = [&] {
      return std::any_of(Log().begin() + std::ptrdiff_t(std::min(seen, Log().size())), Log().end(),
                         [&](const std::string& s) { return s.rfind(mark, 0) == 0; });
    };
    while (!isShown() && timeGetTime() - start < 3000) loop->RunFor(10);
    ASSERT_TRUE(isShown()) << mark;
    if (settle > 0) loop->RunFor(settle);
  }
  void RunUntil(DWORD time) {
    const DWORD now = timeGetTime();
    if (platform::TimeDiff(time, now) > 0) loop->RunFor(time - now);
  }
  BYTE At(int x, int y) const { return backend->PixelIndex(x, y); }
  // The trace lines of one kind.
  static std::vector<std::string> TraceOf(const std::string& kind) {
    std::vector<std::string> lines;
    for (const std::string& line : platform::Trace::Captured())
      if (line.rfind(kind + " ", 0) == 0) lines.push_back(line);
    return lines;
  }
  // A field of a trace line as a number.
  static long Field(const std::string& line, const std::string& key) {
    const auto at = line.find(" " + key + "=");
    if (at == std::string::npos) return -1;
    return std::stol(line.substr(at + key.size() + 2));
  }
  static bool Has(const std::vector<std::string>& log, const std::string& prefix) {
    return std::any_of(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  }

  platform::ScopedTestMachine machine{NEBRIX_FIXTURE_DIR};
  platform::HeadlessBackend* backend = nullptr;
  std::unique_ptr<SamplingClock> clock;
  PaletteShell shell;
  XMainFrame frame;
  std::unique_ptr<XMessageLoop> loop;
  FixtureApp app;
};

// The device palette's sky entry over a stretch of time: the times it was first seen at each
// value while the value kept going one way.
struct Ramp {
  DWORD start = 0;  // the last sample at the value the ramp leaves
  DWORD end = 0;    // the first sample at the value it reaches
  bool monotonic = true;
};

Ramp FindRamp(const std::vector<SamplingClock::Sample>& samples, DWORD from, BYTE leave, BYTE reach) {
  Ramp r;
  bool left = false;
  int last = leave;
  for (const auto& s : samples) {
    if (platform::TimeDiff(s.time, from) < 0) continue;
    if (!left) {
      if (s.red == leave) {
        r.start = s.time;
        continue;
      }
      left = true;
    }
    if ((reach > leave && s.red < last) || (reach < leave && s.red > last)) r.monotonic = false;
    last = s.red;
    if (s.red == reach) {
      r.end = s.time;
      return r;
    }
  }
  r.monotonic = false;
  return r;
}

TEST_F(FixtureModuleTest, TheFirstModuleIsShownWithItsBackgroundAfterOneFadeIn) {
  const DWORD asked = timeGetTime();
  SwitchTo(kFirst);
  ASSERT_EQ(GetCurrentModule(), app.first);
  ASSERT_TRUE(app.first->IsOpened());
  EXPECT_EQ(TraceOf("module"), (std::vector<std::string>{"module id=880000 result=open"}));

  const BYTE skyRed = ModuleColour(kSky).r;
  ASSERT_NE(skyRed, 0);
  // No fade to black before it: nothing was ever shown. One fade in of about 500 ms.
  const auto fades = TraceOf("fade");
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_NE(fades[0].find("fade module=880000 to=colours"), std::string::npos) << fades[0];
  const long took = Field(fades[0], "end") - Field(fades[0], "start");
  EXPECT_GE(took, 490);
  EXPECT_LE(took, 530);
  // The sky entry only ever rose, from the black it had when the program started to its
  // colour, and took the fade's time doing so.
  const Ramp in = FindRamp(clock->samples, asked, 0, skyRed);
  EXPECT_TRUE(in.monotonic);
  EXPECT_GE(in.end - in.start, 480u);
  EXPECT_LE(in.end - in.start, 530u);

  // The background on the screen, in the first palette's colours.
  EXPECT_EQ(At(10, 10), kSky);
  EXPECT_EQ(At(630, 470), kGrass);
  EXPECT_EQ(backend->PixelRgb(10, 10), ModuleColour(kSky));
  EXPECT_EQ(backend->PixelRgb(630, 470), ModuleColour(kGrass));
  // The module was built while the screen was black and shown once the fade had ended.
  EXPECT_TRUE(Has(Log(), "880000 open @"));
  EXPECT_TRUE(Has(Log(), "880000 shown @"));

  // A screenshot of the headless display.
  const auto folder = std::filesystem::temp_directory_path() / ("nebrix-fixture-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  backend->SaveScreenshot((folder / "first.png").string());
  EXPECT_GT(std::filesystem::file_size(folder / "first.png"), 0u);
  std::filesystem::remove_all(folder);
}

TEST_F(FixtureModuleTest, TheBallRollsAndTheSequenceShowsItsFramesOnTime) {
  SwitchTo(kFirst, 40);
  Hopper* hopper = app.first->hopper;
  RollingBall* ball = app.first->ball;
  ASSERT_NE(hopper, nullptr);
  ASSERT_FALSE(hopper->events.empty());
  // The sequence began when the screen had faded in: its first frame is on the screen.
  const auto firstFrame = std::find_if(hopper->events.begin(), hopper->events.end(),
                                       [](const Hopper::Event& e) { return e.code == 1; });
  ASSERT_NE(firstFrame, hopper->events.end()) << [&] {
    std::string all;
    for (const auto& e : hopper->events) all += std::to_string(e.code) + "@" + std::to_string(e.time) + " ";
    return all;
  }();
  const DWORD t0 = firstFrame->time;

  struct Expect {
    DWORD at;        // after the first frame
    LONG starX;      // where the star shows, from the origin
    BYTE starIndex;  // which picture
    bool diamond;    // track 1 still shows under the start
  };
  const Expect frames[] = {{125, 0, kStarAIndex, true},
                           {375, 40, kStarBIndex, true},
                           {625, 80, kStarAIndex, false},
                           {875, 120, kStarBIndex, false},
                           // The sequence is queued again when it ends: the star is back.
                           {1125, 0, kStarAIndex, true}};
  LONG ballBefore = ball->GetPosition().x;
  DWORD ballSince = timeGetTime();
  for (const Expect& e : frames) {
    SCOPED_TRACE(e.at);
    RunUntil(t0 + e.at);
    // The star's picture at its key's place; the sky where it stood before.
    EXPECT_EQ(At(kHopX + e.starX + 8, kHopY + 8), e.starIndex);
    if (e.starX != 0) {
      EXPECT_EQ(At(kHopX + 8, kHopY + 8), kSky);
    }
    EXPECT_EQ(At(kHopX + 8, kHopY + 48), e.diamond ? kStarBIndex : kSky);
    // The ball is where it has rolled to by now, the grass where it was.
    const XRect bounds = ball->GetBounds();
    EXPECT_EQ(At(bounds.left + 12, bounds.top + 12), kBallIndex);
    EXPECT_EQ(At(kBallX - 2, kBallY + 12), kGrass);
    const LONG rolled = ball->GetPosition().x - ballBefore;
    const LONG expected = LONG(timeGetTime() - ballSince) / kBallEveryMs * kBallStep;
    EXPECT_NEAR(rolled, expected, 2 * kBallStep);
    ballBefore = ball->GetPosition().x;
    ballSince = timeGetTime();
  }

  // Frames followed each other every 250 ms, their events in order; the sequence ended with
  // its last frame, and the one queued again began once that frame's time had run.
  std::vector<int> codes;
  std::vector<DWORD> times;
  for (const auto& e : hopper->events) {
    if (platform::TimeDiff(e.time, t0) < 0) continue;
    codes.push_back(e.code);
    times.push_back(e.time - t0);
  }
  ASSERT_GE(codes.size(), 6u);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 6),
            (std::vector<int>{1, 2, 3, 4, XSequenceAnimation::kSequenceEnded, 1}));
  const DWORD due[] = {0, 250, 500, 750, 750, 1000};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_GE(times[i], due[i]) << i;
    EXPECT_LE(times[i], due[i] + 50) << i;
  }
}

TEST_F(FixtureModuleTest, ASwitchFadesOutAndInOverHalfASecondEachAndBack) {
  SwitchTo(kFirst);
  const BYTE skyRed1 = ModuleColour(kSky).r;
  RunUntil(timeGetTime() + 2000);  // two seconds of the first module
  platform::Trace::StopCapture();
  platform::Trace::StartCapture();

  const DWORD asked = timeGetTime();
  SwitchTo(kSecond);
  ASSERT_NE(GetCurrentModule(), nullptr);
  EXPECT_EQ(GetCurrentModule()->GetModuleId(), kSecond);
  EXPECT_EQ(TraceOf("module"), (std::vector<std::string>{"module id=890000 result=open"}));
  const auto fades = TraceOf("fade");
  ASSERT_EQ(fades.size(), 2u);
  EXPECT_NE(fades[0].find("fade module=890000 to=black"), std::string::npos) << fades[0];
  EXPECT_NE(fades[1].find("fade module=890000 to=colours"), std::string::npos) << fades[1];
  for (const std::string& f : fades) {
    EXPECT_GE(Field(f, "end") - Field(f, "start"), 490) << f;
    EXPECT_LE(Field(f, "end") - Field(f, "start"), 530) << f;
  }
  // The first module was closed before the second began to fade, built while black and
  // shown after the fade in; the first was deleted only once the second was open.
  const auto& log = Log();
  auto find = [&](const char* what) {
    return std::find_if(log.begin(), log.end(), [&](const std::string& s) { return s.rfind(what, 0) == 0; });
  };
  auto time = [](const std::string& line) { return std::stol(line.substr(line.find('@') + 1)); };
  const auto closed = find("880000 close"), built = find("890000 open"), shown = find("890000 shown"),
             deleted = find("880000 deleted");
  ASSERT_NE(closed, log.end());
  ASSERT_NE(built, log.end());
  ASSERT_NE(shown, log.end());
  ASSERT_NE(deleted, log.end());
  EXPECT_LE(time(*closed), Field(fades[0], "start"));
  EXPECT_GE(time(*built), Field(fades[0], "end"));
  EXPECT_LE(time(*built), Field(fades[1], "start"));
  EXPECT_GE(time(*shown), Field(fades[1], "end"));
  EXPECT_LT(shown, deleted);
  const BYTE skyRed2 = ModuleColour(kSky).r;
  ASSERT_NE(skyRed1, skyRed2);

  // On the device palette: the first sky faded to black, then the second rose from black.
  const Ramp out = FindRamp(clock->samples, asked, skyRed1, 0);
  EXPECT_TRUE(out.monotonic);
  EXPECT_GE(out.end - out.start, 480u);
  EXPECT_LE(out.end - out.start, 530u);
  const Ramp in = FindRamp(clock->samples, out.end, 0, skyRed2);
  EXPECT_TRUE(in.monotonic);
  EXPECT_GE(in.end - in.start, 480u);
  EXPECT_LE(in.end - in.start, 530u);

  // The second module's stripes and its still ball, in its own colours.
  EXPECT_EQ(At(40, 10), kSand);
  EXPECT_EQ(At(120, 10), kViolet);
  EXPECT_EQ(At(kStillX + 12, kStillY + 12), kBallIndex);
  EXPECT_EQ(backend->PixelRgb(40, 10), ModuleColour(kSand));

  // And back: the first module opens anew with its sky and its sequence from the start.
  platform::Trace::StopCapture();
  platform::Trace::StartCapture();
  SwitchTo(kFirst);
  EXPECT_EQ(GetCurrentModule(), app.first);
  EXPECT_EQ(TraceOf("module"), (std::vector<std::string>{"module id=880000 result=open"}));
  EXPECT_EQ(TraceOf("fade").size(), 2u);
  EXPECT_EQ(At(10, 10), kSky);
  EXPECT_EQ(backend->PixelRgb(10, 10).r, skyRed1);
  EXPECT_EQ(At(kHopX + 8, kHopY + 8), kStarAIndex);
}

TEST_F(FixtureModuleTest, AModuleWhoseOpenFailsRollsBackToTheOldOneWhichShowsAgain) {
  SwitchTo(kFirst);
  FirstModule* before = app.first;
  platform::Trace::StopCapture();
  platform::Trace::StartCapture();
  Log().clear();

  SwitchTo(kBroken, 100, kFirst);
  // The missing sequence was reported, the broken module went and the first is open again.
  ASSERT_EQ(app.alerts.size(), 1u);
  EXPECT_NE(app.alerts[0].find("Unable to find or load a resource!"), std::string::npos);
  EXPECT_EQ(shell.reports.size(), 1u);
  EXPECT_EQ(GetCurrentModule(), before);
  EXPECT_TRUE(before->IsOpened());
  EXPECT_EQ(TraceOf("module"), (std::vector<std::string>{"module id=870000 result=failed"}));
  EXPECT_TRUE(Has(Log(), "880000 close"));
  EXPECT_TRUE(Has(Log(), "870000 close"));
  EXPECT_TRUE(Has(Log(), "870000 deleted"));
  EXPECT_TRUE(Has(Log(), "880000 shown"));
  // Only one archive of the fixture is still registered: the old module's.
  EXPECT_EQ(GetFetcherCount(), 1);

  // The old module shows again, in its own colours, and its animations run.
  EXPECT_EQ(At(10, 10), kSky);
  EXPECT_EQ(backend->PixelRgb(10, 10), ModuleColour(kSky));
  ASSERT_NE(before->ball, nullptr);
  const LONG x = before->ball->GetPosition().x;
  RunUntil(timeGetTime() + 500);
  EXPECT_GT(before->ball->GetPosition().x, x);
  const XRect bounds = before->ball->GetBounds();
  EXPECT_EQ(At(bounds.left + 12, bounds.top + 12), kBallIndex);
}

}  // namespace
