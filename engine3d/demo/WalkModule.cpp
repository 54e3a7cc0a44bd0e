/*
 * Lets the user walk through the test scene and logs what happens. Key events change the walker,
 * the view's timed Step advances it, and Render redraws the frame that Draw later copies out. The
 * module holds the scene content, walker and robot, while the view refers to them, so they must
 * outlive it. OnOpen builds the tables, the content and the view in that order, and OnAfterOpen
 * starts the stepping.
 */
#include "engine3d/demo/WalkModule.h"

#include "engine3d/RXFileStream.h"
#include "engine3d/maths/RFixedMath.h"
#include "framework/core/XFile.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XEvent.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XColors.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/VirtualKeys.h"

#include <array>
#include <cstdio>

namespace e3ddemo {

namespace {

// Null also tells both key handlers that the key is not a walking key.
const char* KeyName(int key) {
  switch (key) {
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    default: return nullptr;
  }
}

}  // namespace

void Say(const std::string& text) {
  std::printf("[%6u ms] %s\n", static_cast<unsigned>(timeGetTime()), text.c_str());
  // Flushing makes a line appear at once even when the output goes to a pipe or file.
  std::fflush(stdout);
}

// Fills the scene and renders once, so that a frame exists before the first timed step.
SceneView::SceneView(XAnimationHost* layer, const XRect& bounds, TestScene& scene, Walker& walker)
    : XAnimation(layer), bounds_(bounds), content_(scene), walker_(walker),
      scene_(std::make_unique<RStretchedScene>(bounds.Width(), bounds.Height(), false)) {
  content_.Populate(*scene_);
  Render();
}

void SceneView::Render() {
  content_.Render(*scene_, walker_.View());
  // Drawn after the room and with the view saved by ShowRobot, not the walker's present one, so
  // walking does not change the robot's view.
  if (robot_ != nullptr) robot_->Draw(*scene_, robotPlacement_, robotView_);
  // Comes last, when both the room and the robot are in the frame.
  scene_->PresentStretched();
  ++frames_;
  Invalidate(1);
}

void SceneView::Step() {
  // Renders when the walker reports a change; the next step is scheduled either way, since a later
  // key press relies on the stepping going on.
  if (walker_.Step()) Render();
  ScheduleIn(kFrameMs);
}

void SceneView::ToggleStretch() {
  if (scene_->IsStretching()) {
    scene_->DisableStretch();
  } else {
    scene_->EnableStretch();
  }
  // Redraws at once, because Step would not render while the walker stands still.
  Render();
}

// The robot is borrowed, and null hides it. The view is saved together with the placement, as the
// caller worked the placement out from that same view. Hiding leaves the depth buffer enabled.
void SceneView::ShowRobot(const SampleRobot* robot, const RMatrix& placement) {
  robot_ = robot;
  robotPlacement_ = placement;
  robotView_ = walker_.View();
  if (robot != nullptr) scene_->EnableDepthBuffer();
  Render();
}

void SceneView::Draw(XDrawer& drawer, const XRect& clip) {
  const XPixelMap* frame = scene_->GetPixelMap();
  if (frame == nullptr) return;
  drawer.DrawPixelMap(*frame, XRect(0, 0, bounds_.Width(), bounds_.Height()), bounds_, &clip, 0);
}

WalkModule::WalkModule(XWindow* window)
    : ArchiveModule(window, kWalkModule, "Sample", kArchive, kPalette), walker_(TestScene::StartView()) {}

void WalkModule::OnOpen() {
  // The renderer's tables from the module's own colours: its pictures are painted in them.
  std::array<BYTE, 768> rgb{};
  if (const XColors* colours = GetPalette()) {
    // Entry 2 goes to bytes 6, 7 and 8. Entries the palette lacks stay black, as does the whole
    // table when there is no palette.
    for (int i = 0; i < 256 && i < colours->GetCount(); ++i) {
      const XColorQuad& c = colours->GetEntry(i);
      rgb[std::size_t(i) * 3] = c.red, rgb[std::size_t(i) * 3 + 1] = c.green, rgb[std::size_t(i) * 3 + 2] = c.blue;
    }
  }
  PrepareRendererTables(rgb.data());
  content_ = std::make_unique<TestScene>();
  view_ = new SceneView(static_cast<XAnimationLayer*>(GetAnimationLayer()), XRect(0, 0, 640, 480), *content_, walker_);
}

void WalkModule::OnAfterOpen() {
  view_->Start();
  Say("the test scene is shown: arrow keys walk, S stretches, Escape quits");
  ReportView("start");
}

void WalkModule::OnClose() {
  // Cleared before the base class closes, so the null checks in OnKeyDown hold from here on.
  view_ = nullptr;  // goes with the layers
  ArchiveModule::OnClose();
}

void WalkModule::ReportView(const std::string& what) const {
  const S3DView& v = walker_.View();
  char line[200];
  std::snprintf(line, sizeof line, "view %s: x=%d y=%d z=%d heading=%d (%.2f, %.2f, %.2f facing %.2f)", what.c_str(),
                int(v.x), int(v.y), int(v.z), int(v.heading), FixedToDouble(v.x), FixedToDouble(v.y),
                FixedToDouble(v.z), FixedToDouble(v.heading));
  Say(line);
}

int WalkModule::OnKeyDown(XEvent& event) {
  const int key = int(event.where.y);
  if (const char* name = KeyName(key)) {
    // Called for its effect, with the result dropped, while the walker is still idle: the count
    // reported at key up then covers this walk alone.
    if (!walker_.IsWalking()) walker_.TakeSteps();
    // A key press that KeyDown answers with false is not logged, yet the event still counts as
    // handled.
    if (walker_.KeyDown(key)) Say(std::string("key down ") + name);
    return 1;
  }
  switch (key) {
    case 'S':
      if (view_ != nullptr) {
        view_->ToggleStretch();
        Say(view_->IsStretching() ? "stretched: drawn at 320 by 240 and doubled" : "full size");
      }
      return 1;
    case 'R':
      if (view_ != nullptr) ToggleRobot();
      return 1;
    case VK_ESCAPE:
      Say("Escape: quitting");
      if (XApplication* app = GetApplication()) app->QueryQuit();
      return 1;
    default:
      return 0;
  }
}

int WalkModule::OnKeyUp(XEvent& event) {
  const int key = int(event.where.y);
  const char* name = KeyName(key);
  if (name == nullptr) return 0;
  if (walker_.KeyUp(key)) {
    Say(std::string("key up ") + name);
    // The summary waits until the walker has stopped, so releasing one key while another still
    // drives it logs just the key up.
    if (!walker_.IsWalking()) {
      Say("walked " + std::to_string(walker_.TakeSteps()) + " steps");
      ReportView("after " + std::string(name));
    }
  }
  return 1;
}

// Hides the robot if it is shown; otherwise loads it on first use and places it before the current
// view. The loaded robot is kept in robot_, so later toggles do not read the file again.
void WalkModule::ToggleRobot() {
  if (view_->IsShowingRobot()) {
    view_->ShowRobot(nullptr, RMatrix{});
    Say("the robot is hidden");
    return;
  }
  if (!robot_) {
    auto robot = std::make_unique<SampleRobot>();
    // Stays false when opening or loading throws, so the general message below follows the
    // exception's own.
    bool read = false;
    try {
      XFile file(SampleRobot::kFile);
      file.Open(XFile::kModeRead);
      RXFileStream stream(file);
      read = robot->Load(stream);
      file.Close();
    } catch (const CException& e) {
      Say("the robot cannot be opened: " + e.GetErrorMessage());
    }
    if (!read) {
      Say(std::string("the robot cannot be read from ") + SampleRobot::kFile);
      return;
    }
    // Stored after a successful read; a failed one leaves robot_ null and the next press tries
    // again.
    robot_ = std::move(robot);
  }
  view_->ShowRobot(robot_.get(), SampleRobot::PlacementFor(walker_.View()));
  Say("the sample robot stands in front, drawn by the lit road");
  ReportView("robot");
}

// Answers null for an id other than the walk module's.
std::unique_ptr<XModule> Engine3DDemoApp::CreateModule(XWindow* window, ModuleId id) {
  if (id == kWalkModule) return std::make_unique<WalkModule>(window);
  return nullptr;
}

int Engine3DDemoApp::Alert(const XString& text) {
  // Copies the alert to stderr, where it can be seen in a headless run too; the answer still comes
  // from the base class.
  std::fprintf(stderr, "engine3d_demo: %s\n", std::string(text).c_str());
  return XApplication::Alert(text);
}

}  // namespace e3ddemo
