/*
 * Carries values between a dialog's controls and its members, in the direction m_bSaveAndValidate
 * gives. The DDX functions prepare their control first, which records it as the last one; a
 * failure uses that record to place the focus, and DDV_MaxChars uses it to find the edit. A check
 * must therefore come right after the DDX call for its value. Failures leave by exception, so
 * members read before the failing one keep their new values and later ones are not touched.
 */
#include "platform/dialogs/DataExchange.h"

#include "platform/dialogs/ButtonControl.h"
#include "platform/dialogs/CControls.h"
#include "platform/dialogs/DialogWindow.h"
#include "platform/windows/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// A missing control throws directly instead of through Fail, so the focus stays where it is and
// the previous control remains the recorded one.
HWND CDataExchange::PrepareCtrl(int id) {
  HWND c = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  if (!c) {
    std::fprintf(stderr, "data exchange: the dialog has no control %d\n", id);
    throw DataExchangeFailure{};
  }
  last_ = c;
  lastIsEdit_ = false;
  return c;
}

HWND CDataExchange::PrepareEditCtrl(int id) {
  HWND c = PrepareCtrl(id);
  // Must follow PrepareCtrl, which clears the flag.
  lastIsEdit_ = true;
  return c;
}

// Throws in both directions, but moves the focus only when saving. The control is checked for
// being alive because the callers show a message box first, and messages handled meanwhile may end
// it.
void CDataExchange::Fail() {
  if (m_bSaveAndValidate && last_ && platform::WindowSystem::IsLive(last_)) {
    platform::WindowSystem::SetFocus(last_);
    if (lastIsEdit_) last_->Send(EM_SETSEL, 0, -1);
  }
  throw DataExchangeFailure{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // An object that already has a window is left alone, so the exchange can run again and again for
  // the same dialog.
  if (control.m_hWnd) return;
  HWND c = dx->PrepareCtrl(id);
  if (!control.SubclassWindow(c)) {
    std::fprintf(stderr, "data exchange: control %d is held by another object\n", id);
    throw DataExchangeFailure{};
  }
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND c = dx->PrepareEditCtrl(id);
  CWnd* w = CWnd::FromHandle(c);
  if (dx->m_bSaveAndValidate) {
    w->GetWindowText(value);
  } else {
    w->SetWindowText(value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  HWND c = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    BOOL ok = FALSE;
    const UINT v = ::GetDlgItemInt(c->Parent(), id, &ok, TRUE);
    // Text that is no number leaves the member as it was. The message has to come before Fail,
    // which does not return.
    if (!ok) {
      AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
      dx->Fail();
    }
    // The cast brings the sign back: -5 comes as the UINT 4294967291 and becomes -5 again.
    value = static_cast<int>(v);
  } else {
    ::SetDlgItemInt(c->Parent(), id, static_cast<UINT>(value), TRUE);
  }
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  HWND c = dx->PrepareEditCtrl(id);
  if (dx->m_bSaveAndValidate) {
    BOOL ok = FALSE;
    const UINT v = ::GetDlgItemInt(c->Parent(), id, &ok, FALSE);
    if (!ok) {
      AfxMessageBox("Please enter a positive integer.", MB_ICONEXCLAMATION);
      dx->Fail();
    }
    value = v;
  } else {
    ::SetDlgItemInt(c->Parent(), id, value, FALSE);
  }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = static_cast<int>(c->Send(BM_GETCHECK));
  } else {
    // Only 0, 1 and 2 are check states; any other value is shown as unchecked.
    c->Send(BM_SETCHECK, static_cast<WPARAM>(value < 0 || value > 2 ? 0 : value));
  }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  HWND parent = first->Parent();
  // The group: from this button to the next control with WS_GROUP.
  const auto& kids = parent->Children();
  std::size_t k = 0;
  while (k < kids.size() && kids[k] != first) ++k;
  // Other controls between the buttons are passed over and take no index. With radio A, radio B, a
  // static and radio C before the next WS_GROUP, value 2 means C. The first button may carry
  // WS_GROUP itself, hence the test i > k.
  std::vector<HWND> group;
  for (std::size_t i = k; i < kids.size(); ++i) {
    if (i > k && (kids[i]->Style() & WS_GROUP)) break;
    auto* b = dynamic_cast<platform::ButtonControl*>(kids[i]);
    if (b && b->IsRadio()) group.push_back(kids[i]);
  }
  if (dx->m_bSaveAndValidate) {
    value = -1;
    for (std::size_t i = 0; i < group.size(); ++i) {
      if (group[i]->Send(BM_GETCHECK)) value = static_cast<int>(i);
    }
  } else {
    // Every button is set, so a value of -1 or one past the group clears them all.
    for (std::size_t i = 0; i < group.size(); ++i) {
      group[i]->Send(BM_SETCHECK, static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
    }
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  HWND c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(c->Send(LB_GETCURSEL));
  } else {
    c->Send(LB_SETCURSEL, static_cast<WPARAM>(index));
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    index = static_cast<int>(c->Send(CB_GETCURSEL));
  } else {
    c->Send(CB_SETCURSEL, static_cast<WPARAM>(index));
  }
}

void DDX_LBString(CDataExchange* dx, int id, std::string& value) {
  HWND c = dx->PrepareCtrl(id);
  auto* lb = dynamic_cast<CListBox*>(CWnd::FromHandle(c));
  // Fail is declared noreturn, so lb is not null below this line.
  if (!lb) dx->Fail();
  if (dx->m_bSaveAndValidate) {
    const int i = lb->GetCurSel();
    value = i >= 0 ? lb->GetText(i) : std::string();
  } else {
    // The search starts from the top (-1); when nothing matches, the old selection is cleared
    // rather than kept.
    if (lb->SelectString(-1, value) < 0) lb->SetCurSel(-1);
  }
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
  HWND c = dx->PrepareCtrl(id);
  auto* cb = dynamic_cast<CComboBox*>(CWnd::FromHandle(c));
  if (!cb) dx->Fail();
  if (dx->m_bSaveAndValidate) {
    const int i = cb->GetCurSel();
    value = i >= 0 ? cb->GetLBText(i) : std::string();
  } else {
    if (cb->SelectString(-1, value) < 0) cb->SetCurSel(-1);
  }
}

void DDX_Scroll(CDataExchange* dx, int id, int& value) {
  HWND c = dx->PrepareCtrl(id);
  if (dx->m_bSaveAndValidate) {
    value = GetScrollPos(c, SB_CTL);
  } else {
    SetScrollPos(c, SB_CTL, value, TRUE);
  }
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int count) {
  if (!dx->m_bSaveAndValidate) {
    if (HWND c = dx->LastControl(); c && platform::WindowSystem::IsLive(c)) c->Send(EM_LIMITTEXT, static_cast<WPARAM>(count));
  } else {
    // The limit itself is allowed: with a count of 5, "abcde" passes and "abcdef" is refused. The
    // size is in bytes.
    if (static_cast<int>(value.size()) > count) {
      AfxMessageBox("Enter no more than " + std::to_string(count) + " characters.", MB_ICONEXCLAMATION);
      dx->Fail();
    }
  }
}

// Both bounds are allowed values. Nothing is checked on loading, so a member outside the range is
// still shown.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min, int max) {
  if (dx->m_bSaveAndValidate && (value < min || value > max)) {
    AfxMessageBox("Please enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".",
                  MB_ICONEXCLAMATION);
    dx->Fail();
  }
}
