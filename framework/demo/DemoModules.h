// The framework demo's two modules, built from Sample.elf the way an activity builds its
// screen: the archive registered from drive D:, the sample palette loaded, a full-screen layer
// pane with the framework's own chain (background, static layer, animation layer), content
// made while the screen is black and set going once it has faded in. Space or the arrow
// button switches to the other module (through the application, behind the 500 ms fades);
// Escape quits.
#pragma once
#include "framework/demokit/ArchiveModule.h"
#include "framework/services/XSoundServices.h"
#include "framework/display/XApplication.h"

#include <string>

class XAnimationLayer;
class XStaticLayer;
class XAnimation;

namespace demo {

class DemoModule : public demokit::ArchiveModule {
 public:
  DemoModule(XWindow* window, ModuleId id, std::string title, LONG other);

  void OnOpen() override;
  void OnAfterOpen() override;
  void OnClose() override;
  int OnKeyDown(XEvent& event) override;

 protected:
  // Made while the screen is black: the background picture (0: none) and the content.
  virtual LONG GetBackgroundId() const = 0;
  virtual void BuildContent(XAnimationLayer& animations, XStaticLayer& stills) = 0;
  // Animations started once the screen is shown.
  void StartLater(XAnimation* animation);

 private:
  std::string title_;
  LONG other_;
  std::vector<XAnimation*> toStart_;
};

// The sample background, a bouncing ball, a star to drag, the parade and the arrow button.
class PlaygroundModule : public DemoModule {
 public:
  explicit PlaygroundModule(XWindow* window);

 protected:
  LONG GetBackgroundId() const override;
  void BuildContent(XAnimationLayer& animations, XStaticLayer& stills) override;
};

// Every sample picture as a still on the static layer over black, a circling ball, the parade
// one and a half times its size and the arrow button back.
class GalleryModule : public DemoModule {
 public:
  explicit GalleryModule(XWindow* window);

 protected:
  LONG GetBackgroundId() const override;
  void BuildContent(XAnimationLayer& animations, XStaticLayer& stills) override;
  // The gallery's tune loops while it is open.
  void OnAfterOpen() override;
  void OnClose() override;

 private:
  XPooledChannel music_;
};

// The demo's application: the factory of the two modules; the resource manager's messages go
// to the standard error stream as well as to the message box.
class DemoApplication : public XApplication {
 public:
  std::unique_ptr<XModule> CreateModule(XWindow* window, ModuleId id) override;
  int Alert(const XString& text) override;
  // Services the sound device, as the program's idle handler does.
  void OnIdle() override;
};

}  // namespace demo
