/*
 * Adds input filters, a black background and the closing fade to the framework's view. The
 * constructor records the view for GetMainView and the destructor withdraws it. WindowProc trims
 * the queue before handing the current message to the base, and FadeOut sets blackout, after which
 * OnDraw paints nothing.
 */
#include "shell/frame/WView.h"

#include "framework/display/XApplication.h"
#include "framework/display/XTopPane.h"
#include "framework/display/XWindow.h"
#include "framework/graphics/CPalAnim.h"
#include "framework/graphics/XCursorSaver.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/GdiObject.h"
#include "platform/windows/WindowDC.h"
#include "shell/frame/InputFlush.h"

#include <array>
#include <memory>

namespace {

WView* g_view = nullptr;

constexpr int kCloseFadeMs = 300;

// The same set that DropQueuedKeys removes; keep the two in step. Releases are left out, so they
// trigger no flush.
bool IsKeyInput(UINT msg) {
  return msg == WM_KEYDOWN || (msg >= WM_CHAR && msg <= WM_SYSKEYDOWN) || msg == WM_SYSCHAR || msg == WM_SYSDEADCHAR;
}

}  // namespace

WView* GetMainView() { return g_view; }

int BlackenWindow(HWND window) {
  if (!IsWindow(window)) return 0;
  try {
    HDC dc = GetDC(window);
    if (dc == nullptr) return 0;
    RECT client{};
    GetClientRect(window, &client);
    const int filled = FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(window, dc);
    return filled;
  } catch (const CException&) {
    return 0;
  }
}

WView::WView() { g_view = this; }

WView::~WView() {
  // If a newer view has taken the place, the going of an older one must not clear it.
  if (g_view == this) g_view = nullptr;
}

BOOL WView::PreCreateWindow(platform::CREATESTRUCT& cs) {
  cs.style &= ~WS_BORDER;
  return CWXView::PreCreateWindow(cs);
}

void WView::OnDraw(HDC dc) {
  // Erasing does not look at this flag, so uncovered parts still turn black.
  if (blackout) return;
  CWXView::OnDraw(dc);
}

BOOL WView::OnEraseBkgnd(HDC dc) {
  RECT box{};
  GetClipBox(dc, &box);
  FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  return TRUE;
}

BOOL WView::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (const int id = GetCurrentCursorId()) SetCursorById(id);
  return CWXView::OnSetCursor(window, hitTest, message);
}

LRESULT WView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The message in hand is already off the queue and goes on: with four more moves waiting, those
  // four go and this one is handled, its event reading the cursor's present place.
  if (dropQueuedMouseMoves && msg == WM_MOUSEMOVE) DropQueuedMouseMoves();
  // The press in hand keeps a release: with release, press, release queued behind it, one pair
  // goes and one release stays.
  if (dropQueuedClicks && msg == WM_LBUTTONDOWN) DropQueuedClickPairs();
  if (dropQueuedKeys && IsKeyInput(msg)) DropQueuedKeys();
  // The video clips' router and movie hooks come in here with the clips.
  return CWXView::WindowProc(msg, wParam, lParam);
}

void WView::FadeOut() {
  std::unique_ptr<XScreenFade> fade;
  XModule* module = GetCurrentModule();
  if (fadeOnClose && module != nullptr && module->GetTopPane() != nullptr && module->GetWindow() != nullptr) {
    // Made while the module's screen still shows, before the window is blackened; it is destroyed
    // on return, after the target colours are set.
    fade = std::make_unique<XScreenFade>(module->GetWindow()->GetView(), kCloseFadeMs);
  }
  BlackenWindow(m_hWnd);
  blackout = true;
  if (fade && fade->GetFader() != nullptr) {
    // It stays black: the fade's end fades back to black.
    const std::array<RGBQUAD, 256> black{};
    fade->GetFader()->SetTargetColors(black.data(), static_cast<int>(black.size()));
  }
}
