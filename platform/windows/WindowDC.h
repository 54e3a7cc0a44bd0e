// Device contexts on windows and the paint protocol. A window's context is a drawing context
// over the screen surface with the window's client origin, clipped to the part of the window
// that nothing covers; a paint context is further cut to the update region.
#pragma once
#include "platform/gdi/DeviceContext.h"
#include "platform/windows/Window.h"

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;  // the background still needs erasing (WM_ERASEBKGND did not)
  RECT rcPaint{};       // bounding box of the update region, client coordinates
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
};

namespace platform {
// Opens the display on the backend in force and sends the screen's frames there (the first
// top-level window shown does this; its title, or "nebrix" when it has none, is the display
// window's title).
void EnsureDisplay(const std::string& title = {});
}  // namespace platform

// hwnd null: a context on the whole screen.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// The window a context from GetDC, GetWindowDC or BeginPaint draws on; null for other
// contexts and once the window is gone.
HWND WindowFromDC(HDC dc);
// Gives a context from GetDC back and shows what was drawn.
int ReleaseDC(HWND hwnd, HDC dc);
// Starts painting: erases when asked (WM_ERASEBKGND), validates the update region and answers
// a context clipped to it. Null when the window is not a window.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
