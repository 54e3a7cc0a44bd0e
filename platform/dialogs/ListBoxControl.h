// List boxes: single, multiple (a click toggles) and extended selection, sorted or in the
// order added (LB_INSERTSTRING never sorts), prefix search without regard to case, tab stops in
// dialog units, owner-drawn fixed-height items, and a vertical scroll bar when the items do not
// fit. A list box also serves as the dropped list of a combo box.
#pragma once
#include "platform/dialogs/Control.h"

#include <vector>

namespace platform {

class ListBoxControl : public ControlWindow {
 public:
  struct Item {
    std::string text;
    std::uintptr_t data = 0;
    bool selected = false;
  };
  const std::vector<Item>& Items() const { return items_; }
  int Current() const { return current_; }
  int Top() const { return top_; }
  int ItemHeight();
  // The item under a client point, or -1.
  int ItemAt(POINT p);
  // Set by the combo box that owns the list: selections are reported to it, not to a parent.
  void SetOwnerCombo(Window* combo, ListBoxControl** holder) {
    combo_ = combo;
    holder_ = holder;
  }
  // A combo box's list tells its combo that it is gone before it ends.
  void PostNcDestroy() override {
    if (holder_) *holder_ = nullptr;
    ControlWindow::PostNcDestroy();
  }

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool Multi() const { return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
  RECT ItemArea() const;
  int Visible();
  bool HasBar();
  void Select(int index, bool notify);
  void EnsureVisible(int index);
  int FindPrefix(int after, const std::string& prefix, bool exact) const;
  int Insert(int at, std::string text);
  void Paint(HDC dc);
  void DrawItemText(HDC dc, const std::string& text, RECT r);
  void Notify(WORD code);

  std::vector<Item> items_;
  int current_ = -1;  // the selection (single) or the caret item (multiple)
  int top_ = 0;
  std::vector<int> tabStops_;  // dialog units; empty: every 32
  bool tracking_ = false;
  Window* combo_ = nullptr;
  ListBoxControl** holder_ = nullptr;
  int itemHeight_ = 0;
};

}  // namespace platform
