// The main program's view: the only window the framework draws into. Its three input filters
// (set by the activity base around each module) drop queued input as a message arrives: a
// burst of mouse moves reaches the framework as one, queued press and release pairs behind a
// press go, and queued keys go. While blacked out it paints nothing (around the adult dialog on
// palette displays, and for good once the program closes, after its fade to black).
#pragma once
#include "shell/frame/CWXView.h"

class WView : public CWXView {
 public:
  WView();
  ~WView() override;

  BOOL PreCreateWindow(platform::CREATESTRUCT& cs) override;
  void OnDraw(HDC dc) override;
  // The clip box filled with black.
  BOOL OnEraseBkgnd(HDC dc) override;
  // The current pointer is set again, then the default handling.
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  // The input filters, then the framework's handling.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // A 300 ms fade to black of the current module's screen (when fade on close is set); the
  // view black and blacked out in every case, and the fade left at black.
  void FadeOut();

  bool dropQueuedMouseMoves = false;
  bool dropQueuedClicks = false;
  bool dropQueuedKeys = false;
  bool blackout = false;
  bool fadeOnClose = true;
};

// The program's one view (null before it is made and after it goes).
WView* GetMainView();
// Fills the window's client area with black; 0 when that could not be done.
int BlackenWindow(HWND window);
