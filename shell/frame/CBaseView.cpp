/*
 * Sets up the view's window class before creation and passes a wanted size on to whichever frame
 * is its parent.
 */
#include "shell/frame/CBaseView.h"

#include "shell/frame/CBaseSDIMainFrame.h"

CBaseView::CBaseView() = default;
CBaseView::~CBaseView() = default;

BOOL CBaseView::PreCreateWindow(platform::CREATESTRUCT& cs) {
  cs.style &= ~WS_BORDER;
  if (!CView::PreCreateWindow(cs)) return FALSE;
  // Cleared a second time because the base call gets cs by reference and may put the border back.
  cs.style &= ~WS_BORDER;
  DWORD style = 0;
  int background = 0;
  if (cs.lpszClass != nullptr && GetWindowClassInfo(cs.lpszClass, &style, nullptr, &background)) {
    style |= CS_BYTEALIGNCLIENT;
    if (!doubleClicks_) style &= ~CS_DBLCLKS;
    // No cursor of its own: the program sets the pointer on every WM_SETCURSOR.
    RegisterWindowClass(kClassName, style, nullptr, background);
    cs.lpszClass = kClassName;
  }
  return TRUE;
}

void CBaseView::ResizeParentFrame(int width, int height) {
  CWnd* parent = GetParent();
  // This test must come first: a CBaseSDIMainFrame is also a CFrameWnd, and the second branch
  // drops the size.
  if (auto* full = dynamic_cast<CBaseSDIMainFrame*>(parent)) {
    full->ResizeToView(width, height);
  } else if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
    frame->RecalcLayout(TRUE);
  }
}
