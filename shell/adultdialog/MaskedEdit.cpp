/*
 * Filters what enters an edit control at the message level: refused characters typed are
 * swallowed, while pasted, set or replaced text is copied without them and passed on.
 */
#include "shell/adultdialog/MaskedEdit.h"

#include "platform/windows/Clipboard.h"

MaskedEdit::~MaskedEdit() {
  if (m_hWnd) UnsubclassWindow();
}

std::string MaskedEdit::Filter(const std::string& text) const {
  std::string out;
  for (char c : text) {
    if (!IsRefused(static_cast<unsigned char>(c))) out += c;
  }
  return out;
}

LRESULT MaskedEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CHAR:
      if (IsRefused(static_cast<UINT>(wParam))) return 0;
      break;
    case WM_PASTE: {
      // The paste becomes a replacement of the selection with the filtered text; TRUE lets the
      // user undo it.
      const std::string text = Filter(platform::ClipboardText().value_or(""));
      return DefWindowProc(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
    }
    case WM_SETTEXT:
    case EM_REPLACESEL:
      if (lParam != 0) {
        const std::string text = Filter(reinterpret_cast<const char*>(lParam));
        return DefWindowProc(msg, wParam, reinterpret_cast<LPARAM>(text.c_str()));
      }
      break;
    default:
      break;
  }
  return CEdit::WindowProc(msg, wParam, lParam);
}
