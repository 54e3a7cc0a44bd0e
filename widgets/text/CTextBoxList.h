// The focus list: the editable text boxes of the module (not owned), of which the focused one
// shows its blinking caret and takes the keys (through the text environment). The first
// editable box of a module makes the list; later ones join it and take the focus when made,
// and a press in an editable box focuses it. The text environment deletes the list.
#pragma once
#include "widgets/text/CLink.h"

class CTextBox;
class XEvent;

class CTextBoxList : public CLinkList {
 public:
  // Empty; with a box, the box appended and focused.
  explicit CTextBoxList(CTextBox* box = nullptr);
  ~CTextBoxList() override;

  // Appends a box not yet in the list; unless it has the focus already, the focused box is
  // unfocused and this one focused. 1 when a box was given.
  int SetFocus(CTextBox* box);
  // A box going away: the focus passes to the box after it (the first when it is the last;
  // none when it is the only one), then it is unlinked. Nothing for a box not in the list.
  void RemoveBox(CTextBox* box);
  // The focused box's answer to the key; 0 without a focused box.
  virtual int DispatchKey(XEvent& event);

  CTextBox* GetFocused() const { return focused_; }
  bool Contains(const CTextBox* box) const;

 private:
  CTextBox* focused_ = nullptr;
};
