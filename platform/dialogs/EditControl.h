// Edit controls: one line (scrolled to the caret, or held to the field's width without
// ES_AUTOHSCROLL) or several (wrapped at words, lines read as they are shown), with a
// selection, the caret, a typing limit, read-only, password and number styles, cut, copy and
// paste through WM_PASTE (so that a subclass sees pasted text), and EN_CHANGE after every change.
#pragma once
#include "platform/dialogs/Control.h"

#include <vector>

namespace platform {

class EditControl : public ControlWindow {
 public:
  bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
  const std::string& Text() const { return Title(); }
  int SelStart() const { return std::min(anchor_, caret_); }
  int SelEnd() const { return std::max(anchor_, caret_); }
  // The lines as shown: start offset and length (line breaks left out).
  struct Line {
    int start = 0;
    int length = 0;
  };
  const std::vector<Line>& Lines();

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  RECT TextArea() const;
  int LineHeight();
  int TextWidth(const std::string& s);
  void Layout();
  void Changed(bool notify);
  // Puts `text` in place of the selection (filtered and cut to the limit); false when nothing
  // could be put (a beep).
  bool Replace(const std::string& text, bool byUser);
  void SetSel(int anchor, int caret);
  void MoveCaret(int to, bool extend);
  int LineOf(int offset);
  int OffsetAt(POINT p);
  POINT CaretPoint();
  void ScrollToCaret();
  void Key(int vk);
  void Char(char c);
  void Paint(HDC dc);
  std::string Shown(const std::string& s) const;

  int anchor_ = 0, caret_ = 0;
  int limit_ = 30000;
  bool modified_ = false;
  char passwordChar_ = '*';
  int scrollX_ = 0;   // one line: pixels scrolled left
  int topLine_ = 0;   // several lines: the first line shown
  bool layoutValid_ = false;
  int layoutWidth_ = -1;
  std::vector<Line> lines_;
  bool selecting_ = false;
};

}  // namespace platform
