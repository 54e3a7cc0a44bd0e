// A module is one screen of the program: the introduction movie, the Plaza, each activity.
// The application makes modules through its factory, opens, closes and deletes them; exactly
// one is open at a time. A module owns the pane tree shown in the framework window and its
// colour table, and, through its layer pane, the chain of layers that draws it. This class
// fixes the order in which a module is built (with the screen faded to black) and torn down,
// and leaves the content to the hooks.
#pragma once
#include "framework/core/XRect.h"
#include "framework/display/XCmdTarget.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <string>

// Module ids: 200000, 300000, 400000, 500000 (the Plaza), 500001 (the introduction movie),
// 600000 and 700000; the application's factory decides which class each id makes.
using ModuleId = LONG;

class XWindow;
class XTopPane;
class XLayerPane;
class XLayer;
class XBufferedLayer;
class XColors;
class XScreenFade;

class XModule : public XCmdTarget {
 public:
  // Next target: the application; the window's next target becomes this module, so the chain
  // top pane -> window -> module -> application is whole as soon as the module exists.
  XModule(XWindow* window, ModuleId id);
  // Forgets the layers. A module that was opened is closed first, which deletes its panes and
  // its palette.
  ~XModule() override;

  // Opens the module (called by the application's switch): fades the screen to black (not for
  // the first module of the run), registers the resources, sizes the window and installs the
  // palette, builds the panes and layers, lets the module build its content, draws everything
  // once and fades in. Any exception on the way runs Close and passes on. The module's
  // resource sources are registered by the first Open only: they stay registered until the
  // module is deleted, so a module opened again (the switch's roll-back after the next module
  // failed) does not register them twice.
  virtual void Open();
  // Closes the module (switch and shutdown). Each step is guarded on its own: a class-library
  // exception in one step is swallowed and the later steps still run, so the root pane is
  // always cleared, the top pane (with its layers and their timers) always deleted and the
  // palette always freed. Any other exception passes on once every step has run. The module
  // counts as closed afterwards whatever happened.
  virtual void Close();
  // May the module open; may it close (asked before any switch or quit). Both 1 here.
  virtual int CanOpen();
  virtual int CanClose();
  // The module builds its content; it already is the current command target.
  virtual void OnOpen();
  // The module saves or restores what it changed.
  virtual void OnClose();
  // The last hook before the screen is shown; the hook after it has faded in.
  virtual void OnBeforeFadeIn();
  virtual void OnAfterOpen();
  // The size of the module's screen for the window's current client size. Here: unchanged.
  virtual XSize GetLayoutSize(const XSize& current);
  // A new top pane of kind 'TopP' on the window, (0, 0) and the layout size of the window's
  // client size. Null without a window.
  virtual std::unique_ptr<XTopPane> CreateTopPane(XWindow* window);
  // The layer pane the module's layers belong to (each activity makes its main pane here).
  // Here: none.
  virtual XLayerPane* GetLayerPane(XTopPane* topPane);
  // A new colour table for the module (an activity loads its 'PAL ' resource). Here: none.
  virtual std::unique_ptr<XColors> CreatePalette();
  // Registers the module's resource sources (archives). Nothing here.
  virtual void OpenResources();
  // The module's name (the activity base names its archive after it). Here: empty.
  virtual std::string GetName();
  // Opens the layer pane (GetLayerPane), has the chain made (MakeLayerChain) and hangs it
  // under the pane, which owns it from then on. Nothing without a layer pane.
  virtual void CreateLayers();
  // colours null: nothing. Without fade, a table equal to the current one is dropped and
  // nothing changes. Otherwise the module takes colours in place of its old table and installs
  // them: with fade through a 500 ms screen fade, else at once.
  virtual void SetPalette(std::unique_ptr<XColors> colours, int fade);
  // Two hooks that no module gives behaviour: right after OnOpen, and first in Close.
  virtual void AfterOnOpen();
  virtual void BeforeClose();
  // Makes the palette and installs it, points new pixel maps at the application palette and
  // sizes the window to the layout.
  virtual void SizeWindowToLayout();
  // Deletes the colour table.
  virtual void FreePalette();
  // Loads the colour table into the application palette (no colours for a count of 0 or less).
  virtual void InstallPalette();

  int CanBecomeTarget() override;

  // True until the first module of the run has opened: that module is built without a fade
  // to black, since the screen was never shown. A first module whose Open fails leaves it set.
  static bool IsFirstModuleOfRun();
  // Sets the flag again (tests that run several programs in one process).
  static void ResetFirstModuleOfRun();

  ModuleId GetModuleId() const { return moduleId_; }
  XWindow* GetWindow() const { return window_; }
  XTopPane* GetTopPane() const { return topPane_.get(); }
  XColors* GetPalette() const { return palette_.get(); }
  XLayer* GetBackgroundLayer() const { return backgroundLayer_; }
  XLayer* GetStaticLayer() const { return staticLayer_; }
  XLayer* GetAnimationLayer() const { return animationLayer_; }
  bool IsOpened() const { return opened_ != 0; }
  bool AreResourcesOpen() const { return resourcesOpen_; }

 protected:
  // The screen fade of opening and of SetPalette with fade. Start: the application palette
  // fades to black over 500 ms and the window is blanked (a screen fade on the window's view).
  // Finish: the window is updated and the palette fades in from black to `target` (null: back
  // to the colours it had). Without a palette to fade, Finish only updates the window.
  virtual void StartScreenFade();
  virtual void FinishScreenFade(const XColors* target);
  // Makes the module's layer chain on the opened layer pane, records it with SetLayers and
  // answers its top layer (null: no chain). The framework's own set-up is a background layer
  // without picture under a static layer under the animation layer on the shared screen
  // buffer (the animation layer is the top).
  virtual XBufferedLayer* MakeLayerChain(XLayerPane& pane);
  // Resizes the view so that its client area is `size`: a view in a frame asks the shell to
  // fit the frame; a view of its own is resized where it stands.
  virtual void ResizeView(const XSize& size);

  // The layer set-up records what it made; Close and the destructor forget them.
  void SetLayers(XLayer* background, XLayer* still, XLayer* animation);

 private:
  void ForgetLayers();
  // The screen fade to black, and back to the module's colours, each traced ("fade") when a
  // palette faded.
  void FadeOut();
  void FadeIn();
  bool IsFadeRunning() const;
  // The layer pane of the animation layer, or null.
  XLayerPane* AnimationLayerPane() const;

  ModuleId moduleId_;
  XWindow* window_;  // not owned: one window serves every module of the run
  int opened_ = 0;
  bool resourcesOpen_ = false;
  std::unique_ptr<XTopPane> topPane_;
  std::unique_ptr<XColors> palette_;
  XLayer* backgroundLayer_ = nullptr;  // not owned: the layer pane owns its chain
  XLayer* staticLayer_ = nullptr;
  XLayer* animationLayer_ = nullptr;
  std::unique_ptr<XScreenFade> fade_;  // while the screen is faded to black
};
