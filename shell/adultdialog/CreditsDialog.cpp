/*
 * Shows a picture with a line of version text over it and ends at the first key, click or loss of
 * focus or activation. The constructor loads picture and palette, OnInitDialog fits the window to
 * them, OnEraseBkgnd draws the picture and OnPaint adds only the text. Every way out meets in
 * Close.
 */
#include "shell/adultdialog/CreditsDialog.h"

#include "framework/core/XString.h"
#include "platform/gdi/Text.h"
#include "platform/windows/WindowDC.h"
#include "shell/adultdialog/AdultDialogIds.h"

CreditsDialog::CreditsDialog(CWnd* parent)
    : CDialog(adult_ids::kCreditsTemplate, parent), version_(LoadXString(adult_ids::kVersionText)) {
  picture_.Load(adult_ids::kCreditsPicture, palette_);
}

CreditsDialog::~CreditsDialog() = default;

BOOL CreditsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetCapture();
  if (picture_.IsLoaded()) {
    // Sized before centring, since the position depends on the final size. Without a picture the
    // template's size stays.
    SetWindowPos(nullptr, 0, 0, int(picture_.Width()), int(picture_.Height()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  CenterWindow();
  return TRUE;
}

BOOL CreditsDialog::PreTranslateMessage(MSG* msg) {
  // Every key, also those the dialog manager would take (Tab, Enter, Escape, the arrows).
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
    Close();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CreditsDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Another program coming to the front takes the focus away too.
  if (msg == WM_ACTIVATE && LOWORD(static_cast<DWORD>(wParam)) == WA_INACTIVE) {
    const LRESULT r = CDialog::WindowProc(msg, wParam, lParam);
    Close();
    return r;
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}

BOOL CreditsDialog::OnEraseBkgnd(HDC dc) {
  if (!picture_.IsLoaded()) return CDialog::OnEraseBkgnd(dc);
  HPALETTE old = SelectDialogPalette(dc, palette_);
  picture_.Draw(dc, 0, 0, palette_);
  if (old) SelectPalette(dc, old, FALSE);
  return TRUE;
}

void CreditsDialog::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hWnd, &ps);
  HPALETTE oldPalette = SelectDialogPalette(dc, palette_);
  HGDIOBJ oldFont = SelectObject(dc, GetFont());
  // Keeps the picture drawn by OnEraseBkgnd visible behind the letters.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kVersionColour);
  TextOut(dc, kVersionX, kVersionY, version_.c_str(), int(version_.size()));
  SelectObject(dc, oldFont);
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  EndPaint(m_hWnd, &ps);
}

void CreditsDialog::OnLButtonUp(UINT flags, POINT p) {
  CDialog::OnLButtonUp(flags, p);
  if (GetCapture() != nullptr) Close();
}

void CreditsDialog::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CDialog::OnKeyDown(key, repeat, flags);
  Close();
}

void CreditsDialog::OnKillFocus(CWnd* next) {
  CDialog::OnKillFocus(next);
  Close();
}

void CreditsDialog::Close() {
  // Letting go of the capture and ending the dialog can bring focus and activation messages that
  // call Close again; the flag, set before either step, makes those calls return at once.
  if (closing_ || !m_hWnd) return;
  closing_ = true;
  RECT client;
  GetClientRect(&client);
  if (HDC dc = GetDC()) {
    // Painted before EndDialog, while the window is still on the screen.
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(dc);
  }
  if (GetCapture() == this) ::ReleaseCapture();
  EndDialog(IDOK);
}
