// The dialog and widget tests: an activity pane with an activity background under one animation
// layer on a top pane, pictures in memory, the machine's speed and memory as each test sets
// them, a 3-D engine double (a warp fill that records each call and paints the quadrilateral's
// box, and FLIC animations that step through numbered frames), a sound double that records the
// pooled sounds, and a pane that logs the commands reaching it. Input goes to the pane as the
// window gives it; time is the headless backend's virtual clock.
#pragma once
#include "KitFixture.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XPostedCallback.h"
#include "framework/display/XTimerMgr.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XTracker.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/services/XEngine3DServices.h"
#include "framework/services/XMachineServices.h"
#include "platform/base/Clock.h"
#include "platform/windows/VirtualKeys.h"
#include "widgets/kit/SBackgroundLayer.h"
#include "widgets/kit/SKindaDialog.h"
#include "widgets/kit/SKindaPane.h"
#include "widgets/text/PixelMapLines.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace dialogtest {

using kittest::CommandText;
using kittest::Log;

// A command target that notes each command it is sent, with the time it arrived.
class CommandTarget : public XCmdTarget {
 public:
  int OnCommand(LONG id, LPARAM) override {
    got.push_back(CommandText(id));
    times.push_back(timeGetTime());
    return 1;
  }
  Log got;
  std::vector<DWORD> times;
};

// The activity pane of the tests: logs every command that reaches it.
class CommandPane : public SKindaPane {
 public:
  CommandPane(XPane* parent, Log& log) : SKindaPane(parent, XRect(0, 0, 640, 480)), log_(log) {}
  int OnPaneCommand(LONG id, LPARAM) override {
    log_.push_back(CommandText(id));
    return 1;
  }
  int OnKeyDownUnhandled(XEvent&) override {
    log_.push_back("unhandled key");
    return 0;
  }
  int OnMouseDownUnhandled(const XEvent& e) override {
    log_.push_back("unhandled press " + std::to_string(e.where.x) + "," + std::to_string(e.where.y));
    return 0;
  }

 private:
  Log& log_;
};

class Machine : public XMachineServices {
 public:
  int GetSystemSpeed() override { return speed; }
  bool IsLowMemoryMode() override { return lowMemory; }
  int speed = 4;
  bool lowMemory = false;
};

// Pooled sounds are recorded with the time they were asked for.
class RecordingSound : public kittest::SwitchSound {
 public:
  void PlayPooledSound(LONG id) override { pooled.push_back(id); }
  int PlayPooled(XPooledChannel&, LONG id, int) override {
    onChannel.push_back(id);
    return 1;
  }
  std::vector<LONG> pooled;
  std::vector<LONG> onChannel;
};

// A FLIC animation of `frames` numbered frames of a size, one frame every `delay` ms.
class FakeFlic : public XAnimation, public XFlicAnimation {
 public:
  FakeFlic(XAnimationLayer& layer, XPoint at, int frames, XSize size, LONG delay, std::vector<int>& shown)
      : XAnimation(&layer), at_(at), frames_(frames), size_(size), delay_(delay), shown_(shown) {}
  void Play(int from, int to) override {
    current_ = from == -1 ? 1 : from;
    last_ = to == -1 ? frames_ : to;
    atEnd_ = false;
    XAnimation::Start();
  }
  void Stop() override {
    XAnimation::Stop();
    if (observer_ != nullptr) observer_->OnFlicStopped(*this);
  }
  void Step() override {
    if (observer_ != nullptr) observer_->OnFlicStep(*this);
    shown_.push_back(current_);
    if (current_ >= last_) {
      atEnd_ = true;
      Stop();
      return;
    }
    ++current_;
    ScheduleIn(delay_);
  }
  XRect GetBounds() override { return XRect(at_, size_); }
  int GetFrameCount() override { return frames_; }
  bool IsAtEnd() override { return atEnd_; }
  XAnimation& GetAnimation() override { return *this; }
  void SetObserver(XFlicAnimationObserver* observer) override { observer_ = observer; }
  int OnMouseDown(const XEvent&) override { return observer_ != nullptr && observer_->TakesFlicPress(*this) ? 1 : 0; }

 private:
  XPoint at_;
  int frames_;
  XSize size_;
  LONG delay_;
  std::vector<int>& shown_;
  int current_ = 1;
  int last_ = 1;
  bool atEnd_ = true;
  XFlicAnimationObserver* observer_ = nullptr;
};

// The engine's two services, recorded.
class EngineDouble : public XEngine3DServices {
 public:
  struct Fill {
    DWORD time;
    std::array<XPoint, 4> corners;
    XRect clip;
  };
  // Paints the box of the destination quadrilateral (inside the clip) with the source's pixel
  // at its centre.
  void FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip, const XPoint* points, int count,
                             const XPoint* source, XPixelMap& picture) override;
  XFlicAnimation* NewFlicAnimation(XAnimationLayer& layer, XPoint position, LONG flicId, bool) override {
    if (flicId != kFlicId) throw CResourceException("no such flic");
    return new FakeFlic(layer, position, flicFrames, XSize(64, 48), 50, flicShown);
  }

  static constexpr LONG kFlicId = 999132;
  std::vector<Fill> fills;
  int flicFrames = 12;
  std::vector<int> flicShown;
};

inline void EngineDouble::FillTexturedPolygon2D(XPixelMap& dest, const XRect& clip, const XPoint* points, int count,
                                                const XPoint* source, XPixelMap& picture) {
  Fill fill{timeGetTime(), {}, clip};
  for (int i = 0; i < 4 && i < count; ++i) fill.corners[std::size_t(i)] = points[i];
  fills.push_back(fill);
  (void)source;
  XPixelMapBits from(picture, 0);
  XPixelMapBits to(dest, 0);
  if (count < 3 || !from.IsValid() || !to.IsValid()) return;
  const BYTE colour = from.Row(from.Height() / 2)[from.Width() / 2];
  XRect box(points[0].x, points[0].y, points[0].x + 1, points[0].y + 1);
  for (int i = 1; i < count; ++i) box = box.Union(XRect(points[i].x, points[i].y, points[i].x + 1, points[i].y + 1));
  box = box.Intersect(XRect(clip.left, clip.top, clip.right + 1, clip.bottom + 1))
            .Intersect(XRect(0, 0, to.Width(), to.Height()));
  for (LONG y = box.top; y < box.bottom; ++y)
    for (LONG x = box.left; x < box.right; ++x) to.Row(y)[x] = colour;
}

// Picture ids of the tests.
constexpr LONG kBackground = 700001;  // 101 by 51, colour 40; its top-left 10 by 10 corner transparent
constexpr LONG kShade = 700002;       // 8 by 8, every other pixel colour 2
constexpr LONG kUp = 700003;          // 20 by 10, colour 50
constexpr LONG kDown = 700004;        // 20 by 10, colour 51
constexpr LONG kDisabled = 700005;    // 20 by 10, colour 52
constexpr LONG kBigDown = 700006;     // 30 by 20, colour 53
constexpr LONG kOnUp = 700007;        // 20 by 10, colour 54
constexpr LONG kOnDown = 700008;      // 20 by 10, colour 55
constexpr LONG kMenuBack = 700009;    // 60 by 80, colour 60
constexpr LONG kPanel = 700010;       // 300 by 200, colour 45

class DialogTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    SetSoundServices(&sounds);
    SetMachineServices(&machine);
    SetEngine3DServices(&engine);
    AddPicture(kBackground, 101, 51, [](LONG x, LONG y) { return x < 10 && y < 10 ? BYTE(0) : BYTE(40); });
    AddPicture(kShade, 8, 8, [](LONG x, LONG y) { return (x + y) % 2 == 0 ? BYTE(2) : BYTE(0); });
    AddSolid(kUp, 20, 10, 50);
    AddSolid(kDown, 20, 10, 51);
    AddSolid(kDisabled, 20, 10, 52);
    AddSolid(kBigDown, 30, 20, 53);
    AddSolid(kOnUp, 20, 10, 54);
    AddSolid(kOnDown, 20, 10, 55);
    AddSolid(kMenuBack, 60, 80, 60);
    AddSolid(kPanel, 300, 200, 45);
    MakeTop();
    pane = new CommandPane(top.get(), log);
    auto* background = new SBackgroundLayer;
    layer = new XAnimationLayer(*pane, false, background, nullptr);
    pane->SetLayers(layer);
    DrainPostedCallbacks();
  }
  void TearDown() override {
    DeleteCurrentTracker();
    dialogs.clear();
    top.reset();
    DrainPostedCallbacks();
    SetEngine3DServices(nullptr);
    SetMachineServices(nullptr);
    KitTest::TearDown();
  }

  // A dialog of the pane, kept until the test ends.
  template <class T, class... A>
  T& Make(A&&... args) {
    auto dialog = std::make_unique<T>(std::forward<A>(args)...);
    T& made = *dialog;
    dialogs.push_back(std::move(dialog));
    return made;
  }

  static XEvent At(LONG x, LONG y) {
    XEvent e;
    e.where = XPoint(x, y);
    return e;
  }
  static XEvent Key(int virtualKey) {
    XEvent e;
    e.where = XPoint(0, virtualKey);
    return e;
  }
  // The window's part of a gesture: the press, the moves, the release.
  void Press(LONG x, LONG y) { pane->MouseDown(At(x, y)); }
  void MoveTo(LONG x, LONG y) { pane->MouseMove(At(x, y)); }
  void Release(LONG x, LONG y) { pane->MouseUp(At(x, y)); }
  void Click(LONG x, LONG y) {
    Press(x, y);
    Release(x, y);
    DrainPostedCallbacks();
  }
  // The pane's answer: 1 when something took the key.
  int PressKey(int virtualKey) {
    XEvent e = Key(virtualKey);
    return pane->OnKeyDown(e);
  }
  // Time moves on in steps of `tick` ms, each a tick of the timers (the layers step) and a drain
  // of the posted callbacks, as the message loop does.
  void Run(DWORD ms, DWORD tick = 10) {
    for (DWORD t = 0; t < ms; t += tick) {
      backend->Virtual().Advance(tick);
      TickAllTimers();
      DrainPostedCallbacks();
    }
  }
  // The colour index the pane's layers show at a point, after a tick.
  BYTE Shown(LONG x, LONG y) {
    pane->TickLayers();
    XPixelMapBits bits(layer->GetBuffer(), 1);
    return bits.Row(y)[x];
  }

  Log log;
  Machine machine;
  RecordingSound sounds;
  EngineDouble engine;
  CommandPane* pane = nullptr;  // the top pane's
  XAnimationLayer* layer = nullptr;
  std::vector<std::unique_ptr<SKindaDialog>> dialogs;
};

}  // namespace dialogtest
