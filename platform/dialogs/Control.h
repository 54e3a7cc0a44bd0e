// The standard controls as windows of the layer: what they share (font, id, notifications to
// the parent, colours asked of the parent) and how each kind is made from a class name. Each
// kind lives in its own file (ButtonControl, StaticControl, EditControl, ListBoxControl,
// ComboBoxControl, ScrollBarControl); their messages are those of ControlStyles.h.
#pragma once
#include "platform/dialogs/ControlStyles.h"
#include "platform/gdi/Text.h"
#include "platform/windows/Window.h"

#include <memory>
#include <string>

namespace platform {

class ControlWindow : public Window {
 public:
  ControlWindow() = default;

  HFONT Font() const;
  // The notification WM_COMMAND (id, code) to the parent.
  void NotifyParent(WORD code);
  // Asks the parent for the background brush (WM_CTLCOLORxxx) and sets the context's text and
  // background colours; without an answer: the text colour and the given system colour.
  HBRUSH ControlColor(HDC dc, UINT ctlColorMessage, int defaultBackground);
  // The text with '&' marking the mnemonic: the mnemonic letter in upper case, or 0.
  static char Mnemonic(const std::string& text);

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Controls made by the dialog manager belong to the window tree, as the system's own do:
  // a control ends with its window.
  void PostNcDestroy() override { delete this; }

 protected:
  bool Focused() const { return WindowSystem::Focus() == this; }

 private:
  HFONT font_ = nullptr;
};

// Makes the control of a standard class ("Button", "Static", "Edit", "ListBox", "ComboBox",
// "ScrollBar"; any case) or of a class registered with RegisterControlClass. Null for an
// unknown class. The control is not yet created as a window.
ControlWindow* MakeControl(const std::string& className);
using ControlFactory = ControlWindow* (*)();
void RegisterControlClass(const std::string& className, ControlFactory factory);

// The classic look, drawn with the system colours.
namespace look {
void Fill(HDC dc, const RECT& r, COLORREF c);
// A raised push-button face; pushed: sunken. The rectangle is the whole button.
void ButtonFace(HDC dc, const RECT& r, bool pushed, bool isDefault);
// The two-pixel sunken edge of edits, lists and check boxes.
void SunkenEdge(HDC dc, const RECT& r);
// A group box's etched frame.
void Etched(HDC dc, const RECT& r);
// Text in the control's font, grey and embossed when disabled.
void Text(HDC dc, const std::string& text, RECT r, UINT format, bool enabled);
void CheckMark(HDC dc, int x, int y, COLORREF c);
// An arrow of a scroll bar or combo box in a square; dir 0 up, 1 down, 2 left, 3 right.
void Arrow(HDC dc, const RECT& r, int dir, bool enabled);
}  // namespace look

}  // namespace platform

// Plays the system sound of the kind (MB_OK, MB_ICONxxx, 0xFFFFFFFF); a trace line "beep".
BOOL MessageBeep(UINT type);
