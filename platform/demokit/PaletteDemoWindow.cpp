/*
 * Shows vertical bands that name palette entries, not colours, then moves the colours by rewriting
 * those entries, so the bands need no repaint. WM_CREATE starts a timer; each tick calls Turn,
 * which loads palette_ with the wheel shifted by turns_. Painting selects that same palette, so a
 * repaint in mid-animation picks up the colours of the current turn. WM_DESTROY stops the timer
 * and posts the quit message that ends the program's message loop.
 */
#include "platform/demokit/PaletteDemoWindow.h"

#include "platform/gdi/Pen.h"
#include "platform/gdi/Text.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowDC.h"

#include <cstdio>

namespace platform::demo {

PaletteDemoWindow::PaletteDemoWindow() {
  for (int i = 0; i < kColours; ++i) wheel_.push_back(Wheel(i));
  palette_ = CreatePalette(wheel_.data(), kColours);
}

PaletteDemoWindow::~PaletteDemoWindow() {
  // Destroyed here, while virtual calls still reach this class's WindowProc and palette_ still
  // exists for it; the base destructor would be too late for both.
  if (IsCreated()) Destroy();
  DeleteObject(palette_);
}

PALETTEENTRY PaletteDemoWindow::Wheel(int i) {
  // Each of the six sectors spans 256 steps. Position 32 gives 32 * 1536 / 64 = 768, so sector 3
  // with f = 0: green and blue at 255, cyan. The largest value is 1512, so sector 6 is never
  // reached.
  const int h = (i % kColours) * 6 * 256 / kColours;  // 0 .. 6*256
  const int f = h % 256, sector = h / 256;
  BYTE r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = 255; g = static_cast<BYTE>(f); break;
    case 1: r = static_cast<BYTE>(255 - f); g = 255; break;
    case 2: g = 255; b = static_cast<BYTE>(f); break;
    case 3: g = static_cast<BYTE>(255 - f); b = 255; break;
    case 4: b = 255; r = static_cast<BYTE>(f); break;
    default: b = static_cast<BYTE>(255 - f); r = 255; break;
  }
  // AnimatePalette changes only entries marked PC_RESERVED; without the flag the picture would
  // stand still.
  return PALETTEENTRY{r, g, b, PC_RESERVED};
}

void PaletteDemoWindow::Turn() {
  ++turns_;
  std::vector<PALETTEENTRY> now(kColours);
  // Computed from the total of turns, not from the previous colours; Wheel wraps the sum at 64.
  for (int i = 0; i < kColours; ++i) now[static_cast<size_t>(i)] = Wheel(i + turns_);
  AnimatePalette(palette_, 0, kColours, now.data());
}

LRESULT PaletteDemoWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      SetTimer(this, kTimer, 40, nullptr);
      return 0;
    case WM_QUERYNEWPALETTE: {
      HDC dc = GetDC(this);
      HPALETTE old = SelectPalette(dc, palette_, FALSE);
      const UINT changed = RealizePalette(dc);
      SelectPalette(dc, old, FALSE);
      ReleaseDC(this, dc);
      // RealizePalette returns how many entries it had to change; with none changed the picture
      // needs no repaint.
      if (changed) Invalidate(nullptr);
      return TRUE;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(this, &ps);
      HPALETTE old = SelectPalette(dc, palette_, FALSE);
      RealizePalette(dc);
      const RECT c = ClientRect();
      for (int x = 0; x < c.right; x += 10) {
        // At x = 320 the band is 320 * 64 / 640 = 32; beyond 640 pixels the entries start over.
        HBRUSH b = CreateSolidBrush(PALETTEINDEX(static_cast<WORD>(BandAt(x))));
        const RECT band{x, 0, x + 10, c.bottom};
        FillRect(dc, &band, b);
        DeleteObject(b);
      }
      // The label in the static white and black, which no animation touches.
      SelectPalette(dc, old, FALSE);
      HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      const RECT label{200, 210, 440, 270};
      FillRect(dc, &label, white);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      RECT text = label;
      DrawText(dc, "nebrix platform", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      EndPaint(this, &ps);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kTimer) {
        Turn();
        // Tested after the turn, so a maxTurns of 0 still turns once.
        if (maxTurns >= 0 && turns_ >= maxTurns) PostMessage(this, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostMessage(this, WM_CLOSE, 0, 0);
      return 0;
    case WM_LBUTTONDOWN:
      if (verbose) {
        std::printf("press at %d,%d%s\n", GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                    (GetKeyState(VK_MENU) & 0x8000) ? " with Alt" : "");
        std::fflush(stdout);
      }
      return 0;
    case WM_DESTROY:
      KillTimer(this, kTimer);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(msg, wParam, lParam);
  }
}

}  // namespace platform::demo
