/*
 * Builds the demo's two modules, a playground and a gallery, and the application that creates them
 * by id. Opening fills the layers through each module's BuildContent, which queues the animations
 * that must wait; OnAfterOpen then starts them, plays the chime and counts the opening. Space or
 * the arrow button leads to the other module, and Escape asks the application to quit.
 */
#include "framework/demo/DemoModules.h"

#include "framework/demo/DemoIds.h"
#include "framework/demo/DemoLog.h"
#include "framework/demo/DemoSprites.h"
#include "framework/demokit/DemoSound.h"
#include "framework/display/XAnimationLayer.h"
#include "framework/display/XBackgroundLayer.h"
#include "framework/display/XEvent.h"
#include "framework/display/XSpriteAnimation.h"
#include "framework/display/XStaticLayer.h"
#include "framework/resources/XImageResource.h"
#include "framework/services/XSoundServices.h"
#include "platform/windows/VirtualKeys.h"

#include <cstdio>

namespace demo {

DemoModule::DemoModule(XWindow* window, ModuleId id, std::string title, LONG other)
    : ArchiveModule(window, id, "Sample", kArchive, kPalette), title_(std::move(title)), other_(other) {}

void DemoModule::OnOpen() {
  // The art is drawn in the sample palette's own indices.
  SetImageColorRemap(false);
  // The casts here and below are unchecked, so the module's layers must really be of these
  // classes.
  static_cast<XBackgroundLayer*>(GetBackgroundLayer())->SetBackgroundId(GetBackgroundId());
  BuildContent(*static_cast<XAnimationLayer*>(GetAnimationLayer()), *static_cast<XStaticLayer*>(GetStaticLayer()));
}

void DemoModule::OnAfterOpen() {
  // Emptying the list afterwards keeps a later opening from starting these animations a second
  // time.
  for (XAnimation* a : toStart_) a->Start();
  toStart_.clear();
  PlayPooledSound(kChime);
  ++GetTally().modulesOpened;
  Say(title_ + " is shown");
}

void DemoModule::OnClose() {
  // A module closed before OnAfterOpen still has queued pointers; they are dropped before the base
  // class closes.
  toStart_.clear();
  ArchiveModule::OnClose();
}

void DemoModule::StartLater(XAnimation* animation) { toStart_.push_back(animation); }

int DemoModule::OnKeyDown(XEvent& event) {
  // For key events the key code travels in where.y. The result is 1 for a key acted on and 0 for
  // the rest.
  switch (event.where.y) {
    case VK_SPACE:
      RequestSwitch(other_, "Space");
      return 1;
    case VK_ESCAPE:
      Say("Escape: quitting");
      if (XApplication* app = GetApplication()) app->QueryQuit();
      return 1;
    default:
      return 0;
  }
}

PlaygroundModule::PlaygroundModule(XWindow* window)
    : DemoModule(window, kPlayground, "the playground", kGallery) {}

LONG PlaygroundModule::GetBackgroundId() const { return kBackground; }

void PlaygroundModule::BuildContent(XAnimationLayer& animations, XStaticLayer&) {
  StartLater(new BouncingBall(&animations, 60, 250, 10));
  new DraggableStar(&animations, kStarX, kStarY, 20);
  StartLater(new Parade(&animations, kParadeX, kParadeY));
  new SwitchButton(&animations, kButtonX, kButtonY, kGallery);
}

GalleryModule::GalleryModule(XWindow* window) : DemoModule(window, kGallery, "the gallery", kPlayground) {}

LONG GalleryModule::GetBackgroundId() const { return 0; }

void GalleryModule::BuildContent(XAnimationLayer& animations, XStaticLayer& stills) {
  // The stills in a row, left to right, drawn once into the static layer's buffer.
  LONG x = 60;
  // With a step of 110 the five pictures stand at x = 60, 170, 280, 390 and 500.
  for (LONG id : {kBall, kStar, kArrow, kBadge, kBadgePcx}) {
    auto* still = new XStaticSprite(&stills);
    still->SetSpriteId(id);
    still->MoveTo(x, 40);
    x += 110;
  }
  StartLater(new CirclingBall(&animations, 464, 200, 80, 10));
  auto* parade = new Parade(&animations, 20, 280);
  parade->SetUniformScale(XFixed::FromDouble(1.5));
  StartLater(parade);
  new SwitchButton(&animations, kButtonX, kButtonY, kPlayground);
}

void GalleryModule::OnAfterOpen() {
  DemoModule::OnAfterOpen();
  // The music starts after the base class has played the chime, and OnClose undoes this in
  // reverse, stopping the music before the module closes.
  music_.Play(kTune, 1);
}

void GalleryModule::OnClose() {
  music_.Stop();
  DemoModule::OnClose();
}

std::unique_ptr<XModule> DemoApplication::CreateModule(XWindow* window, ModuleId id) {
  if (id == kPlayground) return std::make_unique<PlaygroundModule>(window);
  if (id == kGallery) return std::make_unique<GalleryModule>(window);
  // An id that belongs to neither module gives a null pointer.
  return nullptr;
}

void DemoApplication::OnIdle() { demokit::ServiceDemoSound(); }

int DemoApplication::Alert(const XString& text) {
  // The temporary string lives until the call ends, so its c_str() stays valid while printing. The
  // alert reaches the terminal before the base class handles it.
  std::fprintf(stderr, "framework_demo: %s\n", std::string(text).c_str());
  return XApplication::Alert(text);
}

}  // namespace demo
