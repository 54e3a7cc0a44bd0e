// The introduction movie (module 500001): clip 500001 full screen on background picture and
// palette 500001, from the Plaza's archive ("Plaza.elf", like the Plaza itself), then the
// Plaza (500000). A key anywhere, a press on the screen or the clip's own end asks for the
// Plaza; the pointer is hidden while the introduction shows.
#pragma once
#include "sound/XMoviePane.h"
#include "widgets/kit/FBaseModule.h"

#include "framework/display/XLayerPane.h"

class SBackgroundLayer;
class XAnimationLayer;

namespace plaza {

constexpr ModuleId kPlazaModule = 500000;
constexpr ModuleId kIntroModule = 500001;
constexpr LONG kIntroClip = 500001;
constexpr LONG kIntroBackground = 500001;
constexpr LONG kIntroPalette = 500001;
// The clip's top-left corner on the screen.
constexpr LONG kClipLeft = 160;
constexpr LONG kClipTop = 80;

// The module's commands: end the introduction now; the clip has ended; the viewer is going.
constexpr LONG kCmdGrok = LONG(MakeKind('G', 'r', 'o', 'k'));
constexpr LONG kCmdZugEnd = LONG(MakeKind('Z', 'u', 'g', ' '));
constexpr LONG kCmdZugGone = LONG(MakeKind(' ', 'Z', 'u', 'g'));

// The screen: the background picture in a layer pane of kind 'Zoop'; a press posts 'Grok'.
class PMoviePane : public XLayerPane {
 public:
  static constexpr uint32_t kKind = MakeKind('Z', 'o', 'o', 'p');
  PMoviePane(XPane* parent, const XRect& frame);
  ~PMoviePane() override;
  // Its chain once it is open: a new background layer under the buffered top layer.
  XAnimationLayer* MakeLayers();
  // The pane's background layer (owned by the pane's chain).
  SBackgroundLayer* GetBackground() const { return background_; }
  int OnMouseDown(const XEvent& event) override;

 private:
  SBackgroundLayer* background_ = nullptr;
};

// The clip's pane 'Vlad': its movie made at the first play (clip 500001 taking its own size);
// while its notify flag is set, the clip's end posts 'Zug ' to the current module. A clip that
// cannot be played is reported (the program's exception report) and ends as its end would.
class PMovieViewer : public XMoviePane {
 public:
  static constexpr uint32_t kKind = MakeKind('V', 'l', 'a', 'd');
  PMovieViewer(XPane* parent, const XRect& frame);
  // Tells the current module at once (' Zug') that the viewer goes.
  ~PMovieViewer() override;
  int Play() override;
  // A stop the program asks for never ends the module.
  void Stop() override;
  void OnMovieEvent(int event) override;
  int AcceptsClicks() override { return 0; }
  int AcceptsMouseMove() override { return 0; }

 private:
  int notify_ = 1;
};

class PMovieModule : public FBaseModule {
 public:
  explicit PMovieModule(XWindow* window);
  ~PMovieModule() override;

  // 'Grok': stop, hide the viewer, update the window, ask for the Plaza; 'Zug ': ask for the
  // Plaza; ' Zug': forget the viewer.
  int OnCommand(LONG id, LPARAM data) override;
  // Every key ends the introduction.
  int OnKeyDown(XEvent& event) override;
  void OnOpen() override;
  void OnClose() override;
  void OnAfterOpen() override;
  XLayerPane* GetLayerPane(XTopPane*) override { return nullptr; }
  std::unique_ptr<XColors> CreatePalette() override;
  std::string GetName() override { return "Plaza"; }
  // The movie pane and the viewer in place of the layer set-up.
  void CreateLayers() override;
  void SuspendForAdultDialog() override;
  void ResumeAfterAdultDialog() override;
  void OnAppDeactivate() override;
  // The panes repaint whole (the base's repaint, which would otherwise reach the restart of
  // ResumeAfterAdultDialog): activation never restarts the clip.
  void OnAppActivate() override;

  PMoviePane* GetMoviePane() const { return moviePane_; }
  PMovieViewer* GetViewer() const { return viewer_; }

 private:
  void StopMovie();

  PMoviePane* moviePane_ = nullptr;  // not owned: the top pane's tree owns the panes
  PMovieViewer* viewer_ = nullptr;
};

}  // namespace plaza
