// The class library's control objects: thin members over the standard controls' messages.
#pragma once
#include "platform/dialogs/CWnd.h"
#include "platform/dialogs/ScrollBarControl.h"

#include <string>
#include <vector>

// Holds no state of its own: check, push and style live in the control window, and each member
// reads or changes them by message. The window must therefore exist before the members are of use.
class CButton : public CWnd {
 public:
  BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  // Does not notify the parent, nor uncheck the other radio buttons of the group as a click does.
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  // Check state, pushed flag and focus flag in one value; mask it before comparing.
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
  // The low byte holds more than the type: BS_LEFTTEXT (0x20), for one, is in it too.
  UINT GetButtonStyle() const { return GetStyle() & 0xFF; }
  // The control takes only the type bits from this style, so a flag such as BS_LEFTTEXT cannot be
  // changed here.
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};

class CStatic : public CWnd {
 public:
  // The default id is -1 in 16 bits, the usual one for labels that are never looked up by id.
  BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  // The pointer itself travels in the message, with no copy made here; by the Win32 convention the
  // reply is the icon shown before.
  const platform::IconImage* SetIcon(const platform::IconImage* icon) {
    return reinterpret_cast<const platform::IconImage*>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
  }
  const platform::IconImage* GetIcon() const {
    return reinterpret_cast<const platform::IconImage*>(SendMessage(STM_GETICON));
  }
};

// Positions are character indexes counted from 0 over the whole text, while lines are counted as
// shown. LineIndex and LineFromChar convert between the two.
class CEdit : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // By the Win32 convention 0 asks for the largest limit the control allows, not for an empty
  // field.
  void LimitText(int chars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }
  UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
  void SetLimitText(UINT chars) { LimitText(static_cast<int>(chars)); }
  // By convention a start of 0 with an end of -1 selects everything. Unless noScroll is set, the
  // caret is scrolled into view as well.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  // The replacement cannot be undone by the user unless canUndo is passed as TRUE.
  void ReplaceSel(const std::string& text, BOOL canUndo = FALSE) {
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text.c_str()));
  }
  int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
  // The line as shown (wrapped lines separately), at most `max` characters.
  int GetLine(int line, char* buffer, int max) const;
  std::string GetLine(int line) const;
  // With -1 it means the line of the caret; a line past the end gives -1.
  int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
  int LineLength(int charIndex = -1) const {
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(charIndex)));
  }
  int LineFromChar(int charIndex = -1) const {
    return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(charIndex)));
  }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
  BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modified)); }
  void Cut() { SendMessage(WM_CUT); }
  void Copy() { SendMessage(WM_COPY); }
  void Paste() { SendMessage(WM_PASTE); }
  void Clear() { SendMessage(WM_CLEAR); }
  int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
  // Through unsigned char, so a character such as 0xB7 arrives as 183 and not as a negative
  // number.
  void SetPasswordChar(char c) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(c)); }
};

// Items are addressed by index from 0, and failures come back as negative numbers. Selection has
// two sets of calls: GetCurSel and SetCurSel for single-selection lists, GetSel, SetSel and
// GetSelItems for multiple ones.
class CListBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Use the returned index: in a sorted list the item need not land at the end.
  int AddString(const std::string& text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()))); }
  // -1: at the end. Never sorts.
  int InsertString(int index, const std::string& text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
  }
  // The items behind it move up by one, so delete several from the highest index down.
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  // An index of -1 clears the selection.
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
  // The message takes the flag first and the index second, the reverse of this signature. An index
  // of -1 applies the flag to all items.
  int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(select), index)); }
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  // The caller's array must have room for max entries; the result says how many were filled.
  int GetSelItems(int max, int* out) const { return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(out))); }
  std::vector<int> GetSelItems() const;
  int GetText(int index, std::string& out) const;
  std::string GetText(int index) const;
  int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
  // The search starts behind the item given and wraps round to the top; -1 searches from the first
  // item.
  int FindString(int after, const std::string& prefix) const {
    return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(prefix.c_str())));
  }
  int FindStringExact(int after, const std::string& text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text.c_str())));
  }
  // Finds by prefix as FindString does and selects the match; without one the selection stays as
  // it was.
  int SelectString(int after, const std::string& prefix) {
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(prefix.c_str())));
  }
  BOOL SetTabStops(const std::vector<int>& stops) {
    return static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data())));
  }
  // The error value -1 turns into the largest unsigned number here, so it looks the same as an
  // item storing that number.
  std::uintptr_t GetItemData(int index) const { return static_cast<std::uintptr_t>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
  int SetItemData(int index, std::uintptr_t data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
};

// The list part mirrors CListBox, but through CB_ messages, whose numbers differ; the LB_ ones
// would not work on this window.
class CComboBox : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(const std::string& text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()))); }
  int InsertString(int index, const std::string& text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  // Selecting from code sends the parent no selection notification, by the Win32 convention; code
  // that relies on one must do that work itself.
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  int GetLBText(int index, std::string& out) const;
  std::string GetLBText(int index) const;
  // Counts without the terminator; negative for a bad index, which GetLBText tests before it
  // allocates.
  int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
  int FindString(int after, const std::string& prefix) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(prefix.c_str())));
  }
  int FindStringExact(int after, const std::string& text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text.c_str())));
  }
  int SelectString(int after, const std::string& prefix) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(prefix.c_str())));
  }
  std::uintptr_t GetItemData(int index) const { return static_cast<std::uintptr_t>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
  int SetItemData(int index, std::uintptr_t data) { return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
};

// Unlike the other controls it goes through the window scroll functions, with SB_CTL saying that
// the window is itself the bar and not the owner of one at its edge.
class CScrollBar : public CWnd {
 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The leading :: is needed: without it the name would find this member, not the global function.
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
  void GetScrollRange(int* min, int* max) const { ::GetScrollRange(m_hWnd, SB_CTL, min, max); }
  void SetScrollRange(int min, int max, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, min, max, redraw); }
};
