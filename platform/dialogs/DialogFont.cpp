/*
 * Supplies shared dialog fonts by face, size, weight and slant, and measures a font to turn dialog
 * units into pixels.
 */
#include "platform/dialogs/DialogFont.h"

#include "platform/dialogs/DialogWindow.h"
#include "platform/gdi/Text.h"

#include <cstring>
#include <map>
#include <tuple>

namespace platform {

// Points to pixels at 96 per inch, rounded to the nearest: 8 points give (1536 + 72) / 144 = 11,
// returned as -11. The minus sign asks for character height rather than cell height.
int PointsToPixelHeight(int points) { return -((points * 96 * 2 + 72) / (72 * 2)); }

HFONT CreateDialogFont(const std::string& face, int points, int weight, bool italic) {
  // Fonts are shared: a dialog's font lives for the run, as the system's own would (the table
  // is never destroyed, so the fonts stay reachable to the end).
  static auto* made = new std::map<std::tuple<std::string, int, int, bool>, HFONT>;
  const auto key = std::make_tuple(face, points, weight, italic);
  // A null from a failed creation is stored too, so the same request is not tried again.
  if (auto it = made->find(key); it != made->end()) return it->second;
  LOGFONT lf;
  lf.lfHeight = PointsToPixelHeight(points);
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  HFONT f = CreateFontIndirect(&lf);
  if (f) f->MarkStock();
  (*made)[key] = f;
  return f;
}

HFONT DefaultDialogFont() {
  HFONT f = CreateDialogFont("MS Sans Serif", 8);
  return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

SIZE FontBaseUnits(HFONT font) {
  HDC dc = CreateScreenDC();
  HGDIOBJ old = SelectObject(dc, font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE s{};
  GetTextExtentPoint32(dc, kLetters, 52, &s);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The average width of the 52 letters, rounded: an extent of 312 gives 312 / 26 = 12, then 13 /
  // 2 = 6.
  SIZE base{(s.cx / 26 + 1) / 2, tm.tmHeight};
  if (base.cx <= 0) base.cx = 1;
  if (base.cy <= 0) base.cy = 1;
  return base;
}

RECT DialogUnitsToPixels(const RECT& u, SIZE base) {
  // Multiplies before dividing to keep precision: with a base of 6 by 13, 50 units across are 75
  // pixels and 14 down are 22.
  return RECT{u.left * base.cx / 4, u.top * base.cy / 8, u.right * base.cx / 4, u.bottom * base.cy / 8};
}

}  // namespace platform

LONG GetDialogBaseUnits() {
  static const SIZE base = platform::FontBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy)));
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
  auto* d = platform::DialogWindow::From(dialog);
  if (!d || !rect) return FALSE;
  *rect = platform::DialogUnitsToPixels(*rect, d->BaseUnits());
  return TRUE;
}
