// The main program's frame: full screen unless the start-up preferences say otherwise, the
// display at 640 by 480 while the program is active (on the Windows 95 family with the
// resolution switcher on), the background picture 1016 tiled around the view, the adult
// dialog's command, the activity module told of the program's activation, and its close: the
// program-drawn dialogs closed and the view faded out first.
#pragma once
#include "shell/frame/CWXMainFrame.h"

class WPrefs;

class WFrame : public CWXMainFrame {
 public:
  static constexpr UINT kBackgroundBitmap = 1016;
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  explicit WFrame(const WPrefs& prefs);
  ~WFrame() override;

  UINT GetBackgroundBitmapId() const override { return kBackgroundBitmap; }
  // Index 1: 640 by 480 at the display's own depth.
  int GetDisplayMode(int index, SIZE& size, int& bitsPerPixel) const override;

  int OnCreate(platform::CREATESTRUCT* cs) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;

 protected:
  void OnActivateApp(bool active) override;
  // The program-drawn dialogs close before the program does, at once and without their
  // animations.
  virtual void CloseProgramDrawnDialogs();
};
