// The reusable base of the main view: a borderless child window of its own class
// "OrvnBaseView" (a copy of the class library's view class whose client area is aligned on
// bytes, without a cursor, and without double clicks unless asked for), which a second start
// of the program finds the first copy by; and the view asking its frame to fit it.
#pragma once
#include "platform/dialogs/CFrameWnd.h"

class CBaseView : public CView {
 public:
  static constexpr const char* kClassName = "OrvnBaseView";

  CBaseView();
  ~CBaseView() override;

  // No border; the class library's parameters; then the class copied under "OrvnBaseView".
  BOOL PreCreateWindow(platform::CREATESTRUCT& cs) override;
  // A full-screen frame centres the view at this size; another frame lays itself out again.
  virtual void ResizeParentFrame(int width, int height);

  bool DoubleClicks() const { return doubleClicks_; }

 protected:
  bool doubleClicks_ = true;
};
