// Pens and brushes: solid colours or nothing at all.
#pragma once
#include "platform/gdi/GdiObject.h"

constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
              PS_NULL = 5, PS_INSIDEFRAME = 6;
constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = BS_NULL;

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth{};
  COLORREF lopnColor = 0;
};
struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  std::uintptr_t lbHatch = 0;
};

namespace platform {

class Pen final : public GdiObject {
 public:
  Pen(int style, int width, COLORREF color)
      : GdiObject(GdiKind::Pen), style(style), width(width < 1 ? 1 : width), color(color) {}
  bool IsNull() const { return style == PS_NULL; }
  int style;
  int width;
  COLORREF color;
};

class Brush final : public GdiObject {
 public:
  Brush(UINT style, COLORREF color) : GdiObject(GdiKind::Brush), style(style), color(color) {}
  bool IsNull() const { return style == BS_NULL; }
  UINT style;
  COLORREF color;
};

}  // namespace platform

// Dashed styles draw solid. A width above 1 draws a square pen of that size.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
