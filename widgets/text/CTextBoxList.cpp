/*
 * Moves the keyboard focus among linked text boxes, telling the old and the new box, and hands
 * keys to the focused one.
 */
#include "widgets/text/CTextBoxList.h"

#include "widgets/text/CTextBox.h"

CTextBoxList::CTextBoxList(CTextBox* box) {
  if (box != nullptr) SetFocus(box);
}

CTextBoxList::~CTextBoxList() = default;

bool CTextBoxList::Contains(const CTextBox* box) const { return box != nullptr && Find(box) != nullptr; }

int CTextBoxList::SetFocus(CTextBox* box) {
  if (box == nullptr) return 0;
  if (!Contains(box)) Append(box, false);
  if (box == focused_) return 1;
  if (focused_ != nullptr) focused_->Unfocus();
  focused_ = box;
  box->Focus();
  return 1;
}

void CTextBoxList::RemoveBox(CTextBox* box) {
  if (!Contains(box)) return;
  if (box == focused_) {
    // The neighbour is looked up while the box is still linked. For a lone box the head is the box
    // itself, which leaves no focus.
    CLink* next = box->GetNext() != nullptr ? box->GetNext() : GetHead();
    focused_ = next != box ? static_cast<CTextBox*>(next) : nullptr;
    if (focused_ != nullptr) focused_->Focus();
  }
  Unlink(box);
}

int CTextBoxList::DispatchKey(XEvent& event) { return focused_ != nullptr ? focused_->OnKey(event) : 0; }
