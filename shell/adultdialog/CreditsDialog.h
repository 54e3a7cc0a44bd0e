// The credits: the 640 x 480 picture 122 with the program's version written on it ("Version
// 1.02", string 20000, at (452, 138) in RGB(108, 64, 179) in the dialog's font), in a window
// without caption or border of the picture's size, centred on the screen. It holds the mouse
// capture, so that a click anywhere closes it; so do any key and the loss of the focus (also
// when the user switches to another program). Closing fills the window with black. The result
// is always OK.
#pragma once
#include "framework/graphics/CPalId.h"
#include "platform/dialogs/CDialog.h"
#include "shell/adultdialog/DialogPicture.h"

#include <string>

class CreditsDialog : public CDialog {
 public:
  static constexpr int kVersionX = 452, kVersionY = 138;
  static constexpr COLORREF kVersionColour = 0xB3406C;  // RGB(108, 64, 179)

  // The dialog on template 123, with the picture and its palette and the version text.
  explicit CreditsDialog(CWnd* parent);
  ~CreditsDialog() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override { Close(); }
  void OnCancel() override { Close(); }

  const std::string& VersionText() const { return version_; }
  bool HasPicture() const { return picture_.IsLoaded(); }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(HDC dc) override;
  void OnPaint() override;
  void OnLButtonUp(UINT flags, POINT p) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKillFocus(CWnd* next) override;

 private:
  // Black, the capture let go, the end with OK (once).
  void Close();

  DialogPicture picture_;
  CPalId palette_;
  std::string version_;
  bool closing_ = false;
};
