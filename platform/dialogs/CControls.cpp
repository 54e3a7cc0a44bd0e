/*
 * Creates the standard controls by their class names and wraps the messages that return text or
 * lists through a caller's buffer. List and combo box texts take two messages: one for the length,
 * then one to fill a buffer of that size.
 */
#include "platform/dialogs/CControls.h"

#include <algorithm>
#include <cstring>
#include <vector>

BOOL CButton::Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(platform::kButtonClass, text.c_str(), style, rect, parent, id);
}

BOOL CStatic::Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(platform::kStaticClass, text.c_str(), style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(platform::kEditClass, "", style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const {
  // The positions come back through pointers, because the packed result has only 16 bits for each.
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}

int CEdit::GetLine(int line, char* buffer, int max) const {
  if (!buffer || max <= 0) return 0;
  // EM_GETLINE reads the buffer's capacity from its first WORD, so even a max of 1 needs two
  // bytes; this gives it four.
  std::vector<char> buf(static_cast<std::size_t>(std::max(max, 2)) + 2);
  const WORD size = static_cast<WORD>(std::min(max, 0xFFFF));
  std::memcpy(buf.data(), &size, sizeof size);
  const int n = static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buf.data())));
  // Copies the characters alone; the caller gets no terminating zero and must use the returned
  // count.
  std::memcpy(buffer, buf.data(), static_cast<std::size_t>(n));
  return n;
}

std::string CEdit::GetLine(int line) const {
  const int start = LineIndex(line);
  if (start < 0) return {};
  // LineLength wants a character index, not a line number, hence the LineIndex call before it.
  const int n = LineLength(start);
  std::vector<char> buf(static_cast<std::size_t>(n) + 2);
  // The extra one keeps the size positive for an empty line.
  const int got = GetLine(line, buf.data(), n + 1);
  return std::string(buf.data(), static_cast<std::size_t>(got));
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(platform::kListBoxClass, "", style, rect, parent, id);
}

std::vector<int> CListBox::GetSelItems() const {
  const int n = GetSelCount();
  // A single-selection list answers with an error of -1, which also ends as an empty result.
  if (n <= 0) return {};
  std::vector<int> out(static_cast<std::size_t>(n));
  // Cut down to the number of entries really filled in.
  out.resize(static_cast<std::size_t>(GetSelItems(n, out.data())));
  return out;
}

int CListBox::GetText(int index, std::string& out) const {
  const int n = GetTextLen(index);
  out.clear();
  // A bad index returns the negative error code and leaves the text empty.
  if (n < 0) return n;
  // One more byte for the terminator the control writes; it is left out of the string below.
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
  out.assign(buf.data(), static_cast<std::size_t>(n));
  return n;
}

// An empty result can mean an empty item or a bad index; the overload with the int result tells
// them apart.
std::string CListBox::GetText(int index) const {
  std::string s;
  GetText(index, s);
  return s;
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(platform::kComboBoxClass, "", style, rect, parent, id);
}

// Same steps and same error result as CListBox::GetText, with the combo box's messages.
int CComboBox::GetLBText(int index, std::string& out) const {
  const int n = GetLBTextLen(index);
  out.clear();
  if (n < 0) return n;
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf.data()));
  out.assign(buf.data(), static_cast<std::size_t>(n));
  return n;
}

std::string CComboBox::GetLBText(int index) const {
  std::string s;
  GetLBText(index, s);
  return s;
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(platform::kScrollBarClass, "", style, rect, parent, id);
}
