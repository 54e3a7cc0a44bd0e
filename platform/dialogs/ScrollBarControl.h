// Scroll-bar controls, across or up and down: arrows, track and thumb, sending WM_HSCROLL or
// WM_VSCROLL to the parent (lines on the arrows, pages on the track, repeated while held, the
// thumb's track and position, the end), with the range and position the parent sets.
#pragma once
#include "platform/dialogs/Control.h"

namespace platform {

class ScrollBarControl : public ControlWindow {
 public:
  bool Vertical() const { return (Style() & SBS_VERT) != 0; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Pos() const { return pos_; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int Length() const;
  int Arrow() const;
  RECT ThumbRect() const;
  void Scroll(WORD code, int pos = 0);
  void Paint(HDC dc);
  WORD HitCode(POINT p) const;

  int min_ = 0, max_ = 100, pos_ = 0;
  WORD held_ = SB_ENDSCROLL;  // what the held button repeats
  bool dragging_ = false;
  int grab_ = 0;
  int dragPos_ = 0;
};

}  // namespace platform

// The range and position of a scroll-bar control (SB_CTL) or of a window's own bar (not kept
// here: 0). SetScrollPos and SetScrollRange answer the old position and TRUE.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max);
