// The focus list: the editable text boxes of the module, of which the focused one takes the
// keys (through the text environment). The text boxes join it when they are made; this class
// holds the list and the focused box, and its key dispatch answers 0 until a box takes keys.
#pragma once
#include "widgets/text/CLink.h"

class XEvent;

class CTextBoxList : public CLinkList {
 public:
  CTextBoxList() = default;
  ~CTextBoxList() override;

  // Hands the key to the focused box; non-zero when a box took it.
  virtual int DispatchKey(XEvent& event);

  CLink* GetFocused() const { return focused_; }
  void SetFocused(CLink* box) { focused_ = box; }

 private:
  CLink* focused_ = nullptr;
};
