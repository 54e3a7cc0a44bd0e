// Text on device contexts, with the font selected into the context.
#pragma once
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"

// DrawText formats.
constexpr UINT DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
               DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20,
               DT_EXPANDTABS = 0x40, DT_TABSTOP = 0x80, DT_NOCLIP = 0x100,
               DT_EXTERNALLEADING = 0x200, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800,
               DT_INTERNAL = 0x1000, DT_EDITCONTROL = 0x2000, DT_END_ELLIPSIS = 0x8000,
               DT_HIDEPREFIX = 0x100000;

// Text at (x, y) as the text alignment says (TA_LEFT/TA_CENTER/TA_RIGHT,
// TA_TOP/TA_BASELINE/TA_BOTTOM, TA_UPDATECP). With OPAQUE the text's cell is filled with the
// background colour first. `length` -1: up to the terminating 0.
BOOL TextOut(HDC dc, int x, int y, const char* text, int length);
inline BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  return TextOut(dc, x, y, text, length);
}
constexpr UINT ETO_OPAQUE = 0x2, ETO_CLIPPED = 0x4;
// TextOut with options: ETO_OPAQUE fills `rect` with the background colour first,
// ETO_CLIPPED cuts the text to it. `dx` (per-character advances) may be null.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                UINT length, const INT* dx);
inline BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text,
                        UINT length, const INT* dx) {
  return ExtTextOut(dc, x, y, options, rect, text, length, dx);
}
// Formatted text in a rectangle: alignment, word breaks, single line, '&' prefixes (the next
// character underlined, "&&" for '&'), tab expansion, clipping to the rectangle unless
// DT_NOCLIP, DT_END_ELLIPSIS (a single line too long ends in "..."), and DT_CALCRECT to
// measure only (the rectangle takes the text's size).
// Returns the height of the text.
int DrawText(HDC dc, const char* text, int length, RECT* rect, UINT format);
inline int DrawTextA(HDC dc, const char* text, int length, RECT* rect, UINT format) {
  return DrawText(dc, text, length, rect, format);
}
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* out);
inline BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* out) {
  return GetTextExtentPoint32(dc, text, length, out);
}
inline BOOL GetTextExtentPoint(HDC dc, const char* text, int length, SIZE* out) {
  return GetTextExtentPoint32(dc, text, length, out);
}
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out);
inline BOOL GetTextMetricsA(HDC dc, TEXTMETRIC* out) { return GetTextMetrics(dc, out); }
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextFace(HDC dc, int size, char* out);
