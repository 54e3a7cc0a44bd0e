// The engine demo's module: the test scene drawn into a 640 by 480 pane of a module on the
// sample archive (its palette, Sample.elf), with a camera walking through it on the arrow keys.
// Every step of the scene view applies the held keys to the walker and, when the view changed,
// renders a frame. S switches between full size and the stretched half size; R shows or hides
// the sample robot (read from the CD image) drawn lit in front of the viewer; Escape quits.
#pragma once
#include "engine3d/demokit/SampleRobot.h"
#include "engine3d/demokit/TestScene.h"
#include "engine3d/demokit/Walker.h"
#include "engine3d/scene/RStretchedScene.h"
#include "framework/demokit/ArchiveModule.h"
#include "framework/display/XAnimation.h"
#include "framework/display/XApplication.h"

#include <memory>
#include <string>

namespace e3ddemo {

constexpr LONG kWalkModule = 940000;
constexpr const char* kArchive = "D:\\Data\\Sample.elf";
constexpr LONG kPalette = 999100;
constexpr LONG kFrameMs = 40;

// The scene on the animation layer: a frame rendered at each step the view changed in.
class SceneView : public XAnimation {
 public:
  SceneView(XAnimationHost* layer, const XRect& bounds, TestScene& scene, Walker& walker);

  void Step() override;
  void Draw(XDrawer& drawer, const XRect& clip) override;
  XRect GetBounds() override { return bounds_; }

  void ToggleStretch();
  // The robot drawn lit at the placement after the scene (the depth buffer turned on), or none.
  void ShowRobot(const SampleRobot* robot, const RMatrix& placement);
  bool IsShowingRobot() const { return robot_ != nullptr; }
  bool IsStretching() const { return scene_->IsStretching(); }
  // Renders now, whatever the view.
  void Render();
  int GetFramesRendered() const { return frames_; }

 private:
  XRect bounds_;
  TestScene& content_;
  Walker& walker_;
  std::unique_ptr<RStretchedScene> scene_;
  const SampleRobot* robot_ = nullptr;
  RMatrix robotPlacement_;
  S3DView robotView_;
  int frames_ = 0;
};

class WalkModule : public demokit::ArchiveModule {
 public:
  explicit WalkModule(XWindow* window);

  void OnOpen() override;
  void OnAfterOpen() override;
  void OnClose() override;
  int OnKeyDown(XEvent& event) override;
  int OnKeyUp(XEvent& event) override;

 private:
  // Says where the viewer stands, in 16.16 and in units.
  void ReportView(const std::string& what) const;
  // Shows the sample robot in front of the viewer (read from the CD image the first time), or
  // hides it.
  void ToggleRobot();

  std::unique_ptr<TestScene> content_;
  std::unique_ptr<SampleRobot> robot_;
  Walker walker_;
  SceneView* view_ = nullptr;   // owned by the animation layer
};

// The demo's application: the factory of its one module.
class Engine3DDemoApp : public XApplication {
 public:
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override;
  int Alert(const XString& text) override;
};

// A line on the standard output with the virtual time.
void Say(const std::string& text);

}  // namespace e3ddemo
