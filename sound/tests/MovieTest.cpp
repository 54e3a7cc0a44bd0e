// Video clips in the sound layer: XMovie's file names and back ends, CMciAvi's failures, events
// and notifications routed from the view, XMoviePane's play, stop and reset, and the sounds
// stopped while a clip plays.
#include "framework/display/XTopPane.h"
#include "framework/display/XWindow.h"
#include "framework/core/XMemory.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Screen.h"
#include "platform/media/Mci.h"
#include "platform/testing/TestAvi.h"
#include "platform/testing/TestMachine.h"
#include "platform/windows/MessageQueue.h"
#include "sound/CMciAvi.h"
#include "sound/MovieFolder.h"
#include "sound/WQTMovie.h"
#include "sound/XMoviePane.h"
#include "sound/XSoundChannel.h"
#include "sound/SoundDeviceChoice.h"
#include "sound/tests/SoundFixture.h"

#include <string>

namespace soundtest {
namespace {

using platform::testing::MakeAvi;
using platform::testing::SolidClip;

// The main view as the shell's is: every message passes the movie router first.
class RoutingView : public platform::Window {
 public:
  // The notification is counted before the router sees it, because a message the router takes
  // returns 0 here and never reaches DefWindowProc.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == MM_MCINOTIFY) ++notifications;
    if (sound::RouteWindowMessage(this, msg, wParam, lParam)) return 0;
    return DefWindowProc(msg, wParam, lParam);
  }
  int notifications = 0;
};

// Records the events in the order they arrive. In the tests below, 1 follows a Play that starts
// the clip, and 2 follows its end, whether Stop ended it or its frames ran out.
class CountingMovie : public XMovie {
 public:
  using XMovie::XMovie;
  void OnMovieEvent(int event) override { events.push_back(event); }
  std::vector<int> events;
};

// Records in place of the pane's own handler, so the tests can compare a pane's events with those
// of a bare movie.
class RecordingPane : public XMoviePane {
 public:
  using XMoviePane::XMoviePane;
  void OnMovieEvent(int event) override { events.push_back(event); }
  std::vector<int> events;
};

class MovieTest : public SoundTest {
 protected:
  // Capture starts before a test opens its clip, so the open line can be searched for. The queue
  // is emptied first, or RunUntil would dispatch messages left by an earlier test.
  void SetUp() override {
    SoundTest::SetUp();
    platform::MessageQueue::Current().Clear();
    platform::Trace::StartCapture();
    view.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE);
    window = std::make_unique<XWindow>(&view);
    sound::SetMovieFolder("D:\\DATA\\Extra");
  }
  // The XWindow holds a pointer to the view, so it goes before the view is destroyed. The AVI
  // support, the movie folder and the trace capture outlive a test. They are put back here, since
  // the test of failing opens switches AVI support off and leaves it off.
  void TearDown() override {
    window.reset();
    view.Destroy();
    platform::CloseAllMciDevices();
    platform::SetAviVideoInstalled(true);
    platform::Trace::StopCapture();
    sound::SetMovieFolder("");
    platform::MessageQueue::Current().Clear();
    SoundTest::TearDown();
  }
  void WriteClip(const std::string& path, int frames) {
    const std::vector<BYTE> bytes = MakeAvi(SolidClip(frames));
    machine.WriteHostFile(path, std::string(bytes.begin(), bytes.end()));
  }
  // Dispatches messages until the clock has passed `until`.
  void RunUntil(std::uint64_t until) {
    // Alternates between emptying the queue and moving the test clock, so no real time has to
    // pass. Clip ends arrive as window messages, so a test that only advanced the clock would not
    // see them.
    MSG m;
    while (clock().NowMs() < until) {
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      const DWORD next = platform::MessageQueue::Current().TimeToNextTimer();
      // With no timer, or with the next one due after `until`, the clock jumps straight to
      // `until`. A timer due at 300 is therefore left alone by a run until 299. The last loop
      // below then dispatches what the jump made ready.
      if (next == INFINITE_WAIT || clock().NowMs() + next > until) {
        clock().AdvanceTo(until);
        break;
      }
      platform::MessageQueue::Current().Wait();
    }
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // Matches a part of any line captured since the last StartCapture, so a test that repeats an
  // action must restart the capture to tell the two apart.
  bool Traced(const std::string& text) const {
    for (const std::string& l : platform::Trace::Captured())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  platform::ScopedTestMachine machine;
  RoutingView view;
  std::unique_ptr<XWindow> window;
};

TEST_F(MovieTest, AClipIsItsNumberInTheMovieFolderUpperCased) {
  WriteClip("D:\\DATA\\EXTRA\\5.AVI", 3);
  CountingMovie movie(5, window.get(), XPoint(0, 0), XSize(0, 0), 0);
  EXPECT_EQ(movie.GetPath(), "D:\\DATA\\EXTRA\\5.AVI");
  // The trace doubles the backslashes inside its quotes, so this literal needs four for each one
  // in the path.
  EXPECT_TRUE(Traced("clip event=open device=1 file=\"D:\\\\DATA\\\\EXTRA\\\\5.AVI\""));
  auto* avi = dynamic_cast<sound::CMciAvi*>(movie.GetBackEnd());
  ASSERT_NE(avi, nullptr);
  EXPECT_EQ(avi->GetSize(), XSize(8, 6)) << "no size given: the clip's own";
  EXPECT_EQ(avi->GetPaletteMode(), 3);
  EXPECT_EQ(sound::CountClipsOfWindow(&view), 1);
}

// Covers three ways an open can fail: a missing file, a file the player rejects, and a machine
// without AVI support. The first two differ only in m_cause, as both carry -1 as the system error.
TEST_F(MovieTest, FailuresToOpenBecomeTheClassLibrarysExceptions) {
  try {
    CountingMovie movie(7, window.get(), XPoint(0, 0), XSize(0, 0), 0);
    FAIL() << "a missing clip opened";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_lOsError, -1);
  }
  machine.WriteHostFile("D:\\DATA\\EXTRA\\8.AVI", "RIFF\x04\x00\x00\x00" "AVI junk");
  try {
    CountingMovie movie(8, window.get(), XPoint(0, 0), XSize(0, 0), 0);
    FAIL() << "a damaged clip opened";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::hardIO);
    EXPECT_EQ(e.m_lOsError, -1);
    // The player's own reason, not a hardware fault.
    EXPECT_EQ(e.GetErrorMessage(),
              "The video clip D:\\DATA\\EXTRA\\8.AVI cannot be played: The specified file cannot be played on the "
              "specified MCI device.");
  }
  WriteClip("D:\\DATA\\EXTRA\\9.AVI", 1);
  platform::SetAviVideoInstalled(false);
  EXPECT_THROW(CountingMovie(9, window.get(), XPoint(0, 0), XSize(0, 0), 0), CNotSupportedException);
  // All three constructors threw, so a count above 0 would mean that a failed open had left its
  // clip open.
  EXPECT_EQ(sound::CountOpenClips(), 0);
}

// A clip larger than the program's heap pool (16 MB unless set) plays: its frames are read
// from the file as they are shown, never the whole file into the program's memory.
TEST_F(MovieTest, AClipLargerThanTheHeapPoolPlaysFromItsFile) {
  {
    // A frame is 320 * 240 = 76,800 bytes, so 230 of them take 17,664,000, above the ceiling of
    // 16,777,216. The enclosing block frees these buffers before the ceiling is set.
    platform::testing::TestAvi avi = SolidClip(230, 320, 240);  // 230 frames of 75 KB: 17.7 MB
    // Gives one pixel of the last frame another colour, so that this frame can be told from the
    // 229 before it.
    avi.frames.back()[0] = 7;
    const std::vector<BYTE> bytes = MakeAvi(avi);
    ASSERT_GT(bytes.size(), std::size_t(16) << 20);
    machine.WriteHostFile("D:\\DATA\\EXTRA\\6.AVI", std::string(bytes.begin(), bytes.end()));
  }
  // The destructor sets the ceiling back to 0 even when an ASSERT leaves the test early. It is
  // declared before the movie, so the movie is destroyed while the ceiling still holds.
  struct PoolCeiling {
    explicit PoolCeiling(std::uint64_t bytes) { set = GlobalAllocationCounter().SetPoolCeiling(bytes); }
    ~PoolCeiling() { GlobalAllocationCounter().SetPoolCeiling(0); }
    bool set;
  } pool(std::uint64_t(16) << 20);
  ASSERT_TRUE(pool.set);
  CountingMovie movie(6, window.get(), XPoint(0, 0), XSize(0, 0), 0);
  auto* avi = dynamic_cast<sound::CMciAvi*>(movie.GetBackEnd());
  ASSERT_NE(avi, nullptr);
  EXPECT_EQ(avi->GetSize(), XSize(320, 240));
  const std::uint64_t start = clock().NowMs();
  ASSERT_EQ(movie.Play(), 0);
  // Frames last 100 ms, so frame 229 shows from 22,900 to 23,000. At 22,950 it is on screen and
  // the end has not been reported; at 23,100 it has.
  RunUntil(start + 22950);
  EXPECT_EQ(movie.events, std::vector<int>{1});
  // The last frame shows: read from the file at its time.
  platform::TheScreen().Flush();
  EXPECT_NE(backend_->PixelIndex(0, 0), backend_->PixelIndex(1, 0)) << "frame 229's first pixel has its own colour";
  RunUntil(start + 23100);
  EXPECT_EQ(movie.events, (std::vector<int>{1, 2}));
}

TEST_F(MovieTest, TheBackEndFollowsTheExtensionNotAMovInTheFolderName) {
  sound::SetMovieFolder("D:\\CLIPS.MOV\\Extra");
  WriteClip("D:\\CLIPS.MOV\\EXTRA\\4.AVI", 2);
  CountingMovie movie(4, window.get(), XPoint(0, 0), XSize(0, 0), 0);
  EXPECT_NE(dynamic_cast<sound::CMciAvi*>(movie.GetBackEnd()), nullptr);
  EXPECT_TRUE(sound::GetFollowActivation());
}

TEST_F(MovieTest, StopOnAClipThatDoesNotPlayAnswers0AndSendsNoEvent) {
  WriteClip("D:\\DATA\\EXTRA\\5.AVI", 3);
  CountingMovie movie(5, window.get(), XPoint(0, 0), XSize(0, 0), 0);
  EXPECT_EQ(movie.Stop(), 0);
  EXPECT_TRUE(movie.events.empty());
  ASSERT_EQ(movie.Play(), 0);
  EXPECT_EQ(movie.events, std::vector<int>{1});
  // Play answers 0 when it starts the clip and 1 when the clip already runs. The refused call
  // sends no event, as the list after Stop is still 1, 2.
  EXPECT_EQ(movie.Play(), 1) << "already playing";
  EXPECT_EQ(movie.Stop(), 0);
  EXPECT_EQ(movie.events, (std::vector<int>{1, 2}));
  EXPECT_EQ(movie.Stop(), 0);
  EXPECT_EQ(movie.events, (std::vector<int>{1, 2}));
}

TEST_F(MovieTest, AClipStopsTheSoundsWhileItPlaysAndReportsItsEndThroughTheView) {
  RecordingDevice& device = UseRecordingDevice();
  SetSoundActive(&device, TRUE, FALSE);
  AddSound(kWaveResType, 7, WaveImage({1, 2, 3}));
  XSoundChannel channel;
  channel.Play(7, 1);
  ASSERT_TRUE(device.IsPlaying(channel.GetIndex()));
  WriteClip("D:\\DATA\\EXTRA\\5.AVI", 3);
  CountingMovie movie(5, window.get(), XPoint(10, 20), XSize(0, 0), 0);
  const std::uint64_t start = clock().NowMs();
  ASSERT_EQ(movie.Play(), 0);
  EXPECT_FALSE(device.IsPlaying(channel.GetIndex())) << "the clip stopped the sound";
  // Three frames of 100 ms end at 300, so the checks at 299 and 301 stand on either side of the
  // end.
  RunUntil(start + 299);
  EXPECT_EQ(movie.events, std::vector<int>{1});
  RunUntil(start + 301);
  EXPECT_EQ(movie.events, (std::vector<int>{1, 2}));
  EXPECT_TRUE(GetSoundActive()) << "the sounds may play again";
  channel.Play(7, 1);
  EXPECT_TRUE(device.IsPlaying(channel.GetIndex()));
  EXPECT_FALSE(movie.IsPlaying());
}

TEST_F(MovieTest, ClipsInManyWindowsAllReportTheirEnds) {
  // Seven windows, each with a clip: every one of them hears its end (a table of five windows
  // left the sixth and seventh playing for ever).
  std::vector<std::unique_ptr<RoutingView>> views;
  std::vector<std::unique_ptr<XWindow>> windows;
  std::vector<std::unique_ptr<CountingMovie>> movies;
  WriteClip("D:\\DATA\\EXTRA\\5.AVI", 2);
  for (int i = 0; i < 7; ++i) {
    views.push_back(std::make_unique<RoutingView>());
    views.back()->Create(nullptr, RECT{0, 0, 64, 48}, WS_VISIBLE);
    windows.push_back(std::make_unique<XWindow>(views.back().get()));
    // All seven movies open the same file at once, each for its own window.
    movies.push_back(std::make_unique<CountingMovie>(5, windows.back().get(), XPoint(0, 0), XSize(0, 0), 0));
    ASSERT_EQ(movies.back()->Play(), 0);
  }
  RunUntil(clock().NowMs() + 250);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(movies[std::size_t(i)]->events, (std::vector<int>{1, 2})) << "window " << i;
    // Exactly one notification per view shows that each end went to the window of its own clip.
    EXPECT_EQ(views[std::size_t(i)]->notifications, 1);
  }
  // The movies go while their windows and views still exist, and the count is checked before the
  // views are destroyed.
  movies.clear();
  EXPECT_EQ(sound::CountOpenClips(), 0);
  for (auto& v : views) v->Destroy();
}

TEST_F(MovieTest, TheMoviePanePlaysFromTheStartOnlyWhenStopped) {
  WriteClip("D:\\DATA\\EXTRA\\5.AVI", 10);
  XTopPane top(MakeKind('T', 'o', 'p', 'P'), window.get(), XRect(0, 0, 640, 480));
  // The rectangle starts empty, with its right and bottom equal to its left and top. Fitting the 8
  // by 6 clip moves them to 168 and 86.
  auto* pane = new RecordingPane(MakeKind('V', 'l', 'a', 'd'), &top, XRect(160, 80, 160, 80));
  pane->SetMovie(std::make_unique<XPaneMovie>(5, pane, XMovie::kFitPane));
  EXPECT_EQ(pane->GetFrame(), XRect(160, 80, 168, 86)) << "the pane takes the clip's size";
  const std::uint64_t start = clock().NowMs();
  // The pane answers 1 when it starts, unlike XMovie::Play, which answers 0.
  EXPECT_EQ(pane->Play(), 1);
  RunUntil(start + 350);
  pane->Play();  // playing: nothing
  EXPECT_FALSE(Traced("clip event=end"));
  pane->Stop();
  // 350 ms at 100 ms a frame is inside frame 3, hence the position. Had the second Play rewound
  // the clip, the position would be 0.
  EXPECT_TRUE(Traced("clip event=end device=1 position=3 reason=stopped"));
  // Drops the lines of the first Play, so that the search below can be met only by the second.
  platform::Trace::StopCapture();
  platform::Trace::StartCapture();
  pane->Play();  // stopped: rewinds first
  EXPECT_TRUE(Traced("clip event=play device=1 from=0 to=10"));
  EXPECT_EQ(pane->events, (std::vector<int>{1, 2, 1}));
  pane->Stop();
  pane->Reset();
  EXPECT_FALSE(pane->IsPlaying());
  delete pane;  // the movie goes with it
  EXPECT_EQ(sound::CountOpenClips(), 0);
}

TEST_F(MovieTest, AQuickTimeStandInShowsNothingAndHoldsActivationFollowingOff) {
  RecordingDevice& device = UseRecordingDevice();
  SetSoundActive(&device, TRUE, FALSE);
  AddSound(kWaveResType, 7, WaveImage({1, 2, 3}));
  XSoundChannel channel;
  channel.Play(7, 1);
  ASSERT_TRUE(device.IsPlaying(channel.GetIndex()));
  {
    sound::WQTMovie qt(0, XPoint(5, 5));
    EXPECT_EQ(qt.Play(), 0);
    EXPECT_FALSE(sound::GetFollowActivation());
    EXPECT_FALSE(device.IsPlaying(channel.GetIndex())) << "the stand-in stopped the sound";
    EXPECT_EQ(qt.Play(), 1);
    EXPECT_EQ(sound::WQTMovie::First(), &qt);
    EXPECT_EQ(sound::RouteWindowMessage(&view, WM_KEYDOWN, 0, 0), 0);
    qt.Stop();
    EXPECT_TRUE(sound::GetFollowActivation());
    qt.Play();
  }
  EXPECT_TRUE(sound::GetFollowActivation());
  EXPECT_EQ(sound::WQTMovie::First(), nullptr);
}

}  // namespace
}  // namespace soundtest
