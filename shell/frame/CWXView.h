// The main view bound to the framework: its mouse and key messages become XEvents for the
// framework window over it (the key presses with their US-layout characters), and it paints
// through that window. The video clips over it see every message first (sound/CMciAvi.h).
#pragma once
#include "shell/frame/CBaseView.h"

class XWindow;

class CWXView : public CBaseView {
 public:
  CWXView();
  ~CWXView() override;

  // Paints the device context's clip box through the framework window (nothing before the
  // first module switch gives it one, or while drawing is disabled).
  void OnDraw(HDC dc) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  XWindow* GetFrameworkWindow() const { return window_; }
  void SetFrameworkWindow(XWindow* window) { window_ = window; }

 protected:
  // The message as an event of the framework: the window's message, its time and the cursor.
  MSG CurrentMessage(UINT msg, WPARAM wParam, LPARAM lParam) const;

 private:
  LRESULT OnInput(UINT msg, WPARAM wParam, LPARAM lParam);

  XWindow* window_ = nullptr;
  bool drawingDisabled_ = false;
};
