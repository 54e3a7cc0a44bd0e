/*
 * Makes drawing contexts over the one screen surface and ends them again. A context gets its
 * origin from the window and a visible region worked out once, when it is made, so it must be
 * short-lived: take it, draw, give it back. BeginPaint goes with EndPaint and GetDC or GetWindowDC
 * with ReleaseDC; both ends delete the context and flush what was drawn.
 */
#include "platform/windows/WindowDC.h"

#include "platform/backend/Backend.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Screen.h"

#include <cstdlib>

namespace platform {

void EnsureDisplay(const std::string& title) {
  Screen& screen = TheScreen();
  Display& display = CurrentBackend().GetDisplay();
  // Once the backend's display is attached, later calls return here, so the first caller's title
  // stays.
  if (screen.AttachedDisplay() == &display) return;
  const char* full = std::getenv("NEBRIX_FULLSCREEN");
  const bool fullscreen = full && full[0] == '1';
  display.OpenDisplay(kScreenWidth, kScreenHeight, fullscreen, title.empty() ? "nebrix" : title);
  screen.AttachDisplay(&display);
  screen.Present();
}

namespace {

DeviceContext* MakeWindowDC(Window& w, const RectList* limitClient) {
  Screen& screen = TheScreen();
  const RECT whole{0, 0, screen.Pixels().Width(), screen.Pixels().Height()};
  auto* dc = new DeviceContext(screen.Pixels(), w.ClientOriginOnScreen(), whole);
  RectList visible = w.VisibleScreenArea();
  if (limitClient) {
    // The limit comes in client coordinates and the visible area in screen ones: with the client
    // origin at (100, 50), an update rectangle 0,0,20,20 becomes 100,50,120,70.
    RectList limit = *limitClient;
    const POINT o = w.ClientOriginOnScreen();
    limit.Offset(o.x, o.y);
    RectList cut;
    // Intersect takes one rectangle, so a copy of the visible area is cut by each in turn and the
    // pieces are joined. An empty limit leaves nothing to draw on.
    for (const RECT& r : limit.Rects()) {
      RectList piece = visible;
      piece.Intersect(r);
      cut.Add(piece);
    }
    visible = cut;
  }
  dc->SetVisibleRegion(Region::FromRects(visible.Rects()));
  dc->SetOwnerWindow(&w);
  return dc;
}

}  // namespace
}  // namespace platform

using platform::WindowSystem;

HDC GetDC(HWND hwnd) {
  if (hwnd == nullptr) return CreateScreenDC();
  if (!WindowSystem::IsLive(hwnd)) return nullptr;
  return platform::MakeWindowDC(*hwnd, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (hwnd == nullptr) return CreateScreenDC();
  if (!WindowSystem::IsLive(hwnd)) return nullptr;
  platform::Screen& screen = platform::TheScreen();
  const RECT whole{0, 0, screen.Pixels().Width(), screen.Pixels().Height()};
  auto* dc = new platform::DeviceContext(screen.Pixels(), hwnd->WindowOriginOnScreen(), whole);
  dc->SetVisibleRegion(platform::Region::FromRects(hwnd->VisibleWindowArea().Rects()));
  dc->SetOwnerWindow(hwnd);
  return dc;
}

HWND WindowFromDC(HDC dc) {
  // The owner is checked for life first, since a context can outlast its window.
  if (!dc || !dc->OwnerWindow() || !WindowSystem::IsLive(dc->OwnerWindow())) return nullptr;
  return dc->OwnerWindow();
}

int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  delete dc;
  GdiFlush();
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!WindowSystem::IsLive(hwnd) || !ps) return nullptr;
  hwnd->PaintFrameIfNeeded();
  // The WM_NCPAINT handler just run may have destroyed the window.
  if (!WindowSystem::IsLive(hwnd)) return nullptr;
  // A copy, because Validate empties the window's own region.
  const platform::RectList update = hwnd->UpdateRegion();
  const bool erase = hwnd->NeedsErase();
  // Validated before WM_ERASEBKGND goes out, so what that handler invalidates stays for the next
  // paint.
  hwnd->Validate(nullptr);
  HDC dc = platform::MakeWindowDC(*hwnd, &update);
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  ps->rcPaint = update.Bounds();
  ps->fErase = FALSE;
  if (erase) ps->fErase = hwnd->Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  delete ps->hdc;
  GdiFlush();
  return TRUE;
}
