// The "avivideo" device end to end on the headless backend: clips made by hand, opened by
// path, placed in a window, played on the virtual clock with their frames painted over the
// window and their notifications posted, and the faults of damaged files.
#include "platform/audio/MixingStage.h"
#include "platform/base/Trace.h"
#include "platform/gdi/Palette.h"
#include "platform/media/AviClip.h"
#include "platform/media/ClipDecoderLibrary.h"
#include "platform/media/ClipColours.h"
#include "platform/media/Mci.h"
#include "platform/testing/TestAvi.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/testing/TestMachine.h"
#include "platform/windows/WindowDC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;
using namespace platform::media;
using namespace platform::testing;

// Built from the iterators, not from a C string, so the zero bytes inside an AVI file stay in the
// text.
std::string AsText(const std::vector<BYTE>& b) { return std::string(b.begin(), b.end()); }

// The tests put a clip on the test machine, send it commands, move the virtual clock with
// RunUntil, and read the results back as backend pixels, as messages `view` has recorded and as
// captured trace lines. A check at a given millisecond therefore does not depend on real time.
class MciTest : public platform::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    Trace::StartCapture();
    view.Create(nullptr, RECT{0, 0, 640, 480}, WS_VISIBLE);
  }
  // Devices are closed here because a test that fails an ASSERT leaves before its own MCI_CLOSE.
  // Installing the device again undoes OpeningMeetsEveryFaultWithItsError, which turns it off;
  // otherwise the opens of tests run later in the same process would be refused.
  void TearDown() override {
    CloseAllMciDevices();
    SetAviVideoInstalled(true);
    Trace::StopCapture();
    HeadlessTest::TearDown();
  }
  void Write(const std::string& path, const TestAvi& avi) { machine.WriteHostFile(path, AsText(MakeAvi(avi))); }
  // A null `type` leaves out MCI_OPEN_TYPE. `id` is overwritten even when the open fails, so
  // callers must judge by the returned error.
  MCIERROR Open(const std::string& path, MCIDEVICEID& id, const char* type = "avivideo") {
    MCI_DGV_OPEN_PARMS p{};
    p.lpstrDeviceType = type;
    p.lpstrElementName = path.c_str();
    const MCIERROR r = mciSendCommand(0, MCI_OPEN, (type ? MCI_OPEN_TYPE : 0) | MCI_OPEN_ELEMENT, reinterpret_cast<DWORD_PTR>(&p));
    id = p.wDeviceID;
    return r;
  }
  MCIERROR Send(MCIDEVICEID id, UINT msg, DWORD flags, void* p) { return mciSendCommand(id, msg, flags, reinterpret_cast<DWORD_PTR>(p)); }
  // Gives the clip a window and a destination of its own size. In these rectangles right and
  // bottom hold width and height: an 8 by 6 clip at 100, 50 gets {100, 50, 8, 6} and covers
  // columns 100 to 107. A failed ASSERT leaves only this helper; the calling test goes on.
  void Place(MCIDEVICEID id, int x, int y) {
    MCI_DGV_WINDOW_PARMS w{};
    w.hWnd = &view;
    ASSERT_EQ(Send(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND, &w), 0u);
    MCI_DGV_RECT_PARMS put{};
    put.rc = RECT{x, y, 0, 0};
    MCI_DGV_RECT_PARMS where{};
    ASSERT_EQ(Send(id, MCI_WHERE, MCI_DGV_WHERE_SOURCE, &where), 0u);
    put.rc.right = where.rc.right;
    put.rc.bottom = where.rc.bottom;
    ASSERT_EQ(Send(id, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_DESTINATION, &put), 0u);
  }
  DWORD Status(MCIDEVICEID id, DWORD item) {
    MCI_STATUS_PARMS s{};
    s.dwItem = item;
    EXPECT_EQ(Send(id, MCI_STATUS, MCI_STATUS_ITEM, &s), 0u);
    return DWORD(s.dwReturn);
  }
  // Runs the loop until the clock reaches `until` (timers and posted messages dispatched).
  void RunUntil(std::uint64_t until) {
    while (clock().NowMs() < until) {
      DispatchReady();
      TheScreen().Flush();
      const DWORD next = MessageQueue::Current().TimeToNextTimer();
      // With no timer, or the next one past `until`, a wait would not stop at `until`, so the
      // clock is set there directly. With a timer due in 100 ms and `until` 50 ms away, it stops
      // at 50 and the timer stays pending.
      if (next != 0 && (next == INFINITE_WAIT || clock().NowMs() + next > until)) {
        clock().AdvanceTo(until);
        break;
      }
      MessageQueue::Current().Wait();
    }
    // The loop ends once the clock stands at `until`, so what falls due at that very moment is
    // handled here: RunUntil(start + 400) sees the end of a 400 ms clip.
    DispatchReady();
    TheScreen().Flush();
  }
  // A palette of the entries, realised in the view's family (the caller deletes it).
  HPALETTE RealizeInView(const std::vector<PALETTEENTRY>& entries) {
    HPALETTE pal = CreatePalette(entries.data(), UINT(entries.size()));
    HDC dc = GetDC(&view);
    SelectPalette(dc, pal, FALSE);
    RealizePalette(dc);
    ReleaseDC(&view, dc);
    return pal;
  }
  int Notifications(WPARAM status) const {
    int n = 0;
    for (const auto& s : view.seen) n += s.msg == MM_MCINOTIFY && s.wParam == status;
    return n;
  }
  bool Traced(const std::string& text) const {
    for (const std::string& l : Trace::Captured())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  ScopedTestMachine machine;
  platform::testing::RecordingWindow view;
};

TEST_F(MciTest, ClipPlaysItsFramesAtTheirTimesOverTheWindowAndNotifiesItsEnd) {
  Write("D:\\DATA\\EXTRA\\5.AVI", SolidClip(4));
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open("D:\\DATA\\EXTRA\\5.AVI", id), 0u);
  EXPECT_NE(id, 0u);
  Place(id, 100, 50);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 4u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  const std::uint64_t start = clock().NowMs();
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(&view);
  ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  // Without a palette from MCI_SETVIDEO the frames take the device palette's nearest colours.
  for (int n = 0; n < 4; ++n) {
    // Each frame lasts 100 ms and is looked at in its middle: frame 2 shows from 200 to 300 and is
    // checked at 250.
    RunUntil(start + 100 * std::uint64_t(n) + 50);
    const Palette256& pal = backend().FramePalette();
    const Rgb c = pal[backend().PixelIndex(103, 52)];
    // Frame n is filled with index i = 10 + n, whose clip colour is red i, green 255 - i and blue
    // i / 2: for frame 2 that is 12, 243, 6, taken to the nearest device entry.
    const Rgb want = pal[TheScreen().NearestEntry(BYTE(10 + n), BYTE(245 - n), BYTE((10 + n) / 2))];
    EXPECT_EQ(c.r, want.r) << "frame " << n;
    EXPECT_EQ(c.g, want.g) << "frame " << n;
    // The clip covers columns 100 to 107, so 99 and 108 are the first ones outside it and still
    // hold the window's 0.
    EXPECT_EQ(backend().PixelIndex(99, 52), 0) << "left of the clip";
    EXPECT_EQ(backend().PixelIndex(108, 52), 0) << "right of the clip";
    EXPECT_EQ(Notifications(MCI_NOTIFY_SUCCESSFUL), 0);
  }
  RunUntil(start + 400);
  EXPECT_EQ(Notifications(MCI_NOTIFY_SUCCESSFUL), 1);
  for (const auto& s : view.seen) {
    if (s.msg == MM_MCINOTIFY) {
      EXPECT_EQ(LOWORD(DWORD(s.lParam)), id);
    }
  }
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 4u);
  // The trace doubles each backslash of the path, hence four in this source for each one in the
  // name.
  EXPECT_TRUE(Traced("clip event=open device=" + std::to_string(id) + " file=\"D:\\\\DATA\\\\EXTRA\\\\5.AVI\" width=8 height=6 frames=4 length=400"));
  EXPECT_TRUE(Traced("clip event=play device=" + std::to_string(id) + " from=0 to=4"));
  EXPECT_TRUE(Traced("clip event=end device=" + std::to_string(id) + " position=4 reason=done time=" + std::to_string(start + 400)));
  ASSERT_EQ(Send(id, MCI_CLOSE, 0, nullptr), 0u);
  EXPECT_TRUE(Traced("clip event=close device=" + std::to_string(id)));
  EXPECT_EQ(OpenMciDeviceCount(), 0);
}

TEST_F(MciTest, FramesInTheGivenPaletteKeepTheirIndices) {
  // The program's palette is the clip's brightened (as the module's colours are): the frames
  // still draw their indices in it.
  TestAvi avi = SolidClip(2);
  std::vector<PALETTEENTRY> entries(256);
  // Integer arithmetic with a ceiling: 100 becomes 115, while 230 would give 264 and stays at 255.
  const auto bright = [](BYTE c) { return BYTE(std::min(255, c * 115 / 100)); };
  for (int i = 0; i < 256; ++i) {
    entries[std::size_t(i)] = PALETTEENTRY{bright(avi.palette[i][0]), bright(avi.palette[i][1]), bright(avi.palette[i][2]), 0};
  }
  HPALETTE pal = RealizeInView(entries);
  Write("C:\\CLIP.AVI", avi);
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open("C:\\CLIP.AVI", id), 0u);
  Place(id, 0, 0);
  MCI_DGV_SETVIDEO_PARMS sv{};
  sv.dwItem = MCI_DGV_SETVIDEO_PALHANDLE;
  sv.dwValue = reinterpret_cast<DWORD_PTR>(pal);
  ASSERT_EQ(Send(id, MCI_SETVIDEO, MCI_DGV_SETVIDEO_ITEM | MCI_DGV_SETVIDEO_VALUE, &sv), 0u);
  ASSERT_EQ(Send(id, MCI_REALIZE, MCI_DGV_REALIZE_BKGD, nullptr), 0u);
  MCI_PLAY_PARMS play{};
  ASSERT_EQ(Send(id, MCI_PLAY, 0, &play), 0u);
  const std::uint64_t start = clock().NowMs();
  RunUntil(start + 20);
  // Frame 0 holds index 10 and frame 1 index 11. ToDevice gives the device palette's index for a
  // palette entry, which need not be the same number.
  EXPECT_EQ(backend().PixelIndex(2, 2), pal->ToDevice(10));
  RunUntil(start + 120);
  EXPECT_EQ(backend().PixelIndex(2, 2), pal->ToDevice(11));
  DeleteObject(pal);
}

// A clip drawn into a destination of another size shows, at each destination pixel, the
// source pixel nearest to it: column left + x * width / destination width (rows the same),
// whether the destination is the picture's size, larger, smaller or of no whole ratio, and from
// a part of the picture; nothing around the destination changes.
TEST_F(MciTest, ADestinationOfAnySizeShowsTheNearestSourcePixels) {
  TestAvi avi = SolidClip(1);
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i) entries[std::size_t(i)] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
  for (int i = 0; i < 256; ++i) avi.palette[std::size_t(i)] = {entries[std::size_t(i)].peRed, entries[std::size_t(i)].peGreen, entries[std::size_t(i)].peBlue};
  for (int i = 0; i < avi.width * avi.height; ++i) avi.frames[0][std::size_t(i)] = BYTE(20 + i);  // every pixel its own
  HPALETTE pal = RealizeInView(entries);
  Write("C:\\GRID.AVI", avi);
  struct Case {
    RECT source;  // left, top, width, height
    RECT dest;
  } cases[] = {
      {{0, 0, 8, 6}, {30, 20, 8, 6}},    // its own size
      {{0, 0, 8, 6}, {31, 21, 16, 12}},  // doubled
      {{0, 0, 8, 6}, {30, 20, 5, 4}},    // smaller
      {{0, 0, 8, 6}, {33, 22, 13, 7}},   // no whole ratio
      {{2, 1, 5, 4}, {30, 20, 11, 9}},   // a part, enlarged
      {{3, 2, 4, 3}, {30, 20, 4, 3}},    // a part at its own size
      {{1, 0, 6, 6}, {30, 20, 3, 2}},    // a part, smaller
  };
  int next = 0;
  for (Case c : cases) {
    // `c` is a copy, so the shift leaves the table alone. The widest destination is 16 columns, so
    // with steps of 40 the one-pixel border read below never touches an earlier picture.
    c.dest.left += 40 * next++;  // apart from the cases before, whose pictures stay
    SCOPED_TRACE(::testing::Message() << "source " << c.source.left << "," << c.source.top << " " << c.source.right << "x"
                                      << c.source.bottom << ", destination " << c.dest.right << "x" << c.dest.bottom);
    MCIDEVICEID id = 0;
    ASSERT_EQ(Open("C:\\GRID.AVI", id), 0u);
    MCI_DGV_WINDOW_PARMS w{};
    w.hWnd = &view;
    ASSERT_EQ(Send(id, MCI_WINDOW, MCI_DGV_WINDOW_HWND, &w), 0u);
    MCI_DGV_RECT_PARMS source{};
    source.rc = c.source;
    ASSERT_EQ(Send(id, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_SOURCE, &source), 0u);
    MCI_DGV_RECT_PARMS dest{};
    dest.rc = c.dest;
    ASSERT_EQ(Send(id, MCI_PUT, MCI_DGV_RECT | MCI_DGV_PUT_DESTINATION, &dest), 0u);
    MCI_DGV_SETVIDEO_PARMS sv{};
    sv.dwItem = MCI_DGV_SETVIDEO_PALHANDLE;
    sv.dwValue = reinterpret_cast<DWORD_PTR>(pal);
    ASSERT_EQ(Send(id, MCI_SETVIDEO, MCI_DGV_SETVIDEO_ITEM | MCI_DGV_SETVIDEO_VALUE, &sv), 0u);
    MCI_PLAY_PARMS play{};
    ASSERT_EQ(Send(id, MCI_PLAY, 0, &play), 0u);
    RunUntil(clock().NowMs() + 20);
    const RECT& d = c.dest;
    for (int y = d.top - 1; y <= d.top + d.bottom; ++y) {
      for (int x = d.left - 1; x <= d.left + d.right; ++x) {
        const bool inside = x >= d.left && x < d.left + d.right && y >= d.top && y < d.top + d.bottom;
        if (!inside) {
          ASSERT_EQ(backend().PixelIndex(x, y), 0) << "outside, at " << x << "," << y;
          continue;
        }
        // Multiplying comes first, as 5 / 11 alone would be 0. In the fifth case, 5 by 4 from
        // column 2, row 1 into 11 by 9, the last pixel gives 2 + 10 * 5 / 11 = 6 and 1 + 8 * 4 / 9
        // = 4, the part's last column and row; its index is 20 + 4 * 8 + 6 = 58.
        const int sx = c.source.left + (x - d.left) * c.source.right / d.right;
        const int sy = c.source.top + (y - d.top) * c.source.bottom / d.bottom;
        ASSERT_EQ(backend().PixelIndex(x, y), pal->ToDevice(UINT(20 + sy * avi.width + sx))) << "at " << x << "," << y;
      }
    }
    ASSERT_EQ(Send(id, MCI_CLOSE, 0, nullptr), 0u);
  }
  DeleteObject(pal);
}

TEST_F(MciTest, StopAbortsThePlayAndKeepsThePositionSeekRewinds) {
  Write("C:\\CLIP.AVI", SolidClip(10));
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open("C:\\CLIP.AVI", id), 0u);
  Place(id, 0, 0);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(&view);
  const std::uint64_t start = clock().NowMs();
  ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  RunUntil(start + 350);
  MCI_GENERIC_PARMS g{};
  ASSERT_EQ(Send(id, MCI_STOP, MCI_WAIT, &g), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 3u);
  // The stop came in frame 3, at 350 ms, and the clip would have ended at 1000. Running on to 2000
  // shows that no success follows the aborted notification.
  RunUntil(start + 2000);
  EXPECT_EQ(Notifications(MCI_NOTIFY_ABORTED), 1);
  EXPECT_EQ(Notifications(MCI_NOTIFY_SUCCESSFUL), 0);
  MCI_SEEK_PARMS seek{};
  ASSERT_EQ(Send(id, MCI_SEEK, MCI_SEEK_TO_START, &seek), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 0u);
  // A second play with a notification supersedes the first one's.
  ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  DispatchReady();
  EXPECT_EQ(Notifications(MCI_NOTIFY_SUPERSEDED), 1);
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
  ASSERT_EQ(Send(id, MCI_SET, MCI_SET_TIME_FORMAT, &set), 0u);
  // Ten frames of 100 ms. Until the format is set, lengths and positions are in frames.
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 1000u);
  set.dwTimeFormat = 7;
  EXPECT_EQ(Send(id, MCI_SET, MCI_SET_TIME_FORMAT, &set), MCIERR_BAD_TIME_FORMAT);
}

TEST_F(MciTest, APlayFromALateFrameEarlyInTheRunStartsThere) {
  // The run's clock is at 1 s; frame 30 lies 3 s into the clip.
  Write("C:\\CLIP.AVI", SolidClip(40));
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open("C:\\CLIP.AVI", id), 0u);
  Place(id, 0, 0);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(&view);
  // The number counts frames, as the time format has not been changed. A start reckoned as now
  // minus 3000 ms would fall below zero with the clock at 1 s, the case this play covers.
  play.dwFrom = 30;
  const std::uint64_t start = clock().NowMs();
  ASSERT_EQ(Send(id, MCI_PLAY, MCI_FROM | MCI_NOTIFY, &play), 0u);
  RunUntil(start + 50);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 30u);
  const Palette256& pal = backend().FramePalette();
  EXPECT_EQ(pal[backend().PixelIndex(2, 2)].r, pal[TheScreen().NearestEntry(40, 215, 20)].r);
  // Ten frames are left, 1000 ms in all; looking at 999 and then at 1000 pins the end to the
  // millisecond.
  RunUntil(start + 999);
  EXPECT_EQ(Notifications(MCI_NOTIFY_SUCCESSFUL), 0);
  RunUntil(start + 1000);
  EXPECT_EQ(Notifications(MCI_NOTIFY_SUCCESSFUL), 1);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 40u);
}

TEST_F(MciTest, TheClipsSoundPlaysThroughTheMixingStage) {
  TestAvi avi = SolidClip(5);
  // Unsigned 8-bit sound rests at 128, so 228 lies 100 above it. The constant level lets samples
  // be compared wherever in the clip they were taken.
  avi.sound.assign(22050 / 2, 228);  // half a second of a constant +100
  Write("C:\\CLIP.AVI", avi);
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open("C:\\CLIP.AVI", id), 0u);
  MCI_PLAY_PARMS play{};
  ASSERT_EQ(Send(id, MCI_PLAY, 0, &play), 0u);
  // A mixed frame is four bytes, two 16-bit samples with the left one first, so 400 bytes are 100
  // frames and byte 200 begins the left sample of frame 50.
  const std::vector<BYTE> out = backend().PullAudio(400);
  ASSERT_EQ(out.size(), 400u);
  std::int16_t left = 0;
  std::memcpy(&left, &out[200], 2);
  EXPECT_NE(left, 0) << "the clip's sound is in the mix";
  MCI_GENERIC_PARMS g{};
  ASSERT_EQ(Send(id, MCI_STOP, 0, &g), 0u);
  // A stopped clip fades out over 5 ms (110 frames) instead of falling silent in one sample,
  // then is silent.
  const std::vector<BYTE> after = backend().PullAudio(4 * 400);
  const auto leftAt = [&](std::size_t frame) {
    std::int16_t v = 0;
    std::memcpy(&v, &after[4 * frame], 2);
    return int(v);
  };
  // These bounds take `left` as positive, as a constant +100 gives. An even fade over 110 frames
  // drops about 0.9 % a frame, which keeps under the 2 % limit.
  EXPECT_GT(leftAt(0), left * 9 / 10) << "the fade starts at the clip's level";
  for (std::size_t f = 1; f < 110; ++f) {
    EXPECT_LE(leftAt(f), leftAt(f - 1)) << "frame " << f;
    EXPECT_LT(leftAt(f - 1) - leftAt(f), left / 50) << "no step of more than 2 % at frame " << f;
  }
  EXPECT_LT(leftAt(109), left / 50) << "the fade ends next to silence";
  for (std::size_t f = 110; f < 400; ++f) ASSERT_EQ(leftAt(f), 0) << "silent after the fade, frame " << f;
  // Played again, it starts at its full level.
  ASSERT_EQ(Send(id, MCI_PLAY, 0, &play), 0u);
  const std::vector<BYTE> again = backend().PullAudio(400);
  std::int16_t resumed = 0;
  std::memcpy(&resumed, &again[200], 2);
  // The sample is again that of frame 50; a fade-in as long as the fade-out would stand at only
  // about 45 % there.
  EXPECT_EQ(resumed, left);
  MixingStage::Get().Shutdown();
}

TEST_F(MciTest, OpeningMeetsEveryFaultWithItsError) {
  Write("C:\\BAD.AVI", TestAvi{});  // no frames
  machine.WriteHostFile("C:\\TEXT.AVI", "RIFF....AVI not really");
  TestAvi huge = SolidClip(1);
  huge.claimedWidth = 30000;
  Write("C:\\HUGE.AVI", huge);
  // The last row names a damaged file together with another device type: the error of the type
  // must win over that of the file.
  struct Case {
    const char* path;
    const char* type;
    MCIERROR error;
  } cases[] = {
      {"C:\\MISSING.AVI", "avivideo", MCIERR_FILE_NOT_FOUND},
      {"C:\\NOFOLDER\\X.AVI", "avivideo", MCIERR_FILE_NOT_FOUND},
      {"C:\\BAD.AVI", "avivideo", MCIERR_INVALID_FILE},
      {"C:\\TEXT.AVI", "avivideo", MCIERR_INVALID_FILE},
      {"C:\\HUGE.AVI", "avivideo", MCIERR_INVALID_FILE},
      {"C:\\BAD.AVI", "waveaudio", MCIERR_INVALID_DEVICE_NAME},
  };
  for (const Case& c : cases) {
    MCIDEVICEID id = 99;
    EXPECT_EQ(Open(c.path, id, c.type), c.error) << c.path;
  }
  EXPECT_EQ(OpenMciDeviceCount(), 0);
  EXPECT_TRUE(Traced("clip event=refused file=\"C:\\\\HUGE.AVI\" error=296 reason=\"a picture of 30000 by 6 pixels\""));
  // Switched off only after the table, since it would hide the faults of the files. GOOD.AVI has a
  // frame and a plain size, so the refusal comes from the missing device.
  SetAviVideoInstalled(false);
  MCIDEVICEID id = 0;
  Write("C:\\GOOD.AVI", SolidClip(1));
  EXPECT_EQ(Open("C:\\GOOD.AVI", id), MCIERR_DEVICE_NOT_INSTALLED);
  EXPECT_EQ(mciSendCommand(42, MCI_PLAY, 0, 0), MCIERR_INVALID_DEVICE_ID);
  char text[128];
  EXPECT_TRUE(mciGetErrorString(MCIERR_FILE_NOT_FOUND, text, sizeof text));
  EXPECT_NE(std::string(text).find("Cannot find the specified file"), std::string::npos);
  EXPECT_FALSE(mciGetErrorString(12345, text, sizeof text));
}

// Without the clip decoder library (FFmpeg's libraries missing) a clip's open answers that the
// device is not installed, and the trace says why.
TEST_F(MciTest, WithoutTheDecoderLibraryAClipIsRefusedAsNotInstalled) {
  Write("C:\\GOOD.AVI", SolidClip(1));
  // No ASSERT stands between this line and the one that restores the usual places, so a failed
  // check cannot leave the wrong library chosen for later tests.
  ClipDecoderLibrary::UseFileForTests("/nonexistent/libnebrix_clips.so");
  ::testing::internal::CaptureStderr();
  MCIDEVICEID id = 0;
  EXPECT_EQ(Open("C:\\GOOD.AVI", id), MCIERR_DEVICE_NOT_INSTALLED);
  const std::string said = ::testing::internal::GetCapturedStderr();
  ClipDecoderLibrary::UseFileForTests("");
  EXPECT_NE(said.find("Video clips cannot play"), std::string::npos) << said;
  EXPECT_TRUE(Traced("clip event=refused file=\"C:\\\\GOOD.AVI\" error=" + std::to_string(MCIERR_DEVICE_NOT_INSTALLED) +
                     " reason=\"the clip decoder library cannot be loaded: /nonexistent/libnebrix_clips.so: cannot open shared object file"));
  EXPECT_EQ(OpenMciDeviceCount(), 0);
  EXPECT_EQ(Open("C:\\GOOD.AVI", id), 0u) << "the library found again";
}

TEST_F(MciTest, ARunWithAClipPlayingWaitsForItsEnd) {
  Write("C:\\CLIP.AVI", SolidClip(30));
  MCIDEVICEID id = 0;
  ASSERT_EQ(Open("C:\\CLIP.AVI", id), 0u);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(&view);
  const std::uint64_t start = clock().NowMs();
  ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  // Nothing else is left to happen: the backend's wait jumps to the clip's frame times instead
  // of ending the run.
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) {
    DispatchMessage(&m);
    if (m.message == MM_MCINOTIFY) break;
  }
  EXPECT_EQ(m.message, MM_MCINOTIFY);
  EXPECT_EQ(clock().NowMs(), start + 3000);
}

TEST(ClipColours, TablesAreMadeOncePerPaletteAndTarget) {
  ClipTarget target;
  // The device index is 255 minus the entry, so an output that skipped the device table would
  // show: 3 would stay 3 instead of becoming 252.
  for (int i = 0; i < 256; ++i) {
    target.colours.push_back(ClipRgb{BYTE(i), BYTE(i), BYTE(i)});
    target.device.push_back(BYTE(255 - i));
  }
  ClipColours colours;
  colours.SetTarget(target);
  ClipPicture pic;
  pic.width = 2;
  pic.height = 1;
  pic.indexed = true;
  pic.pixels = {3, 200};
  for (int i = 0; i < 256; ++i) pic.palette[std::size_t(i)] = ClipRgb{BYTE(i), BYTE(i), BYTE(i)};
  pic.palette[200] = ClipRgb{100, 102, 98};
  std::vector<BYTE> out;
  colours.Map(pic, out);
  // Index 200 is coloured 100, 102, 98. Grey 100 is the nearest, at a squared distance of 8, and
  // its device index is 255 - 100 = 155.
  EXPECT_EQ(out, (std::vector<BYTE>{252, 155}));  // 3 in place, 200 to grey 100
  target.keepIndices = true;
  colours.SetTarget(target);
  colours.Map(pic, out);
  EXPECT_EQ(out, (std::vector<BYTE>{252, 55})) << "in the given palette every index keeps its place";
  target.keepIndices = false;
  colours.Map(pic, out);
  colours.SetTarget(target);
  colours.Map(pic, out);
  // Four maps but three builds: one at first, one after each change of keepIndices reached
  // SetTarget. The map made before the last SetTarget reuses its table.
  EXPECT_EQ(colours.IndexTableBuilds(), 3);
  ClipPicture rgb;
  rgb.width = 1;
  rgb.height = 1;
  rgb.indexed = false;
  rgb.pixels = {40, 40, 40};
  colours.Map(rgb, out);
  // Each channel keeps its upper five bits: 40 falls into the cell 40 to 47, whose middle is 44,
  // and grey 44 has device index 211.
  EXPECT_EQ(out, std::vector<BYTE>{BYTE(255 - 44)});  // the middle of the 15-bit cell
  target.colours[44] = ClipRgb{0, 0, 0};
  colours.SetTarget(target);
  // Of four SetTarget calls only the last counts as a reset: it changes a colour after a
  // direct-colour picture was mapped, while the others came before any such picture.
  EXPECT_EQ(colours.ColourTableResets(), 1);
}

}  // namespace
