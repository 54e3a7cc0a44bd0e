/*
 * Supplies the shared stock brushes, pens, palette and fonts, and creates pens and brushes for
 * callers. GetStockObject builds a stock object on its first request and returns the same pointer
 * afterwards. What MakeStock builds passes through Stock, which marks it, whereas the Create
 * functions return new, unmarked objects.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Screen.h"

#include <array>
#include <memory>

using namespace platform;

namespace {

template <class T>
T* Stock(T* obj) {
  obj->MarkStock();
  return obj;
}

GdiObject* MakeStock(int which) {
  switch (which) {
    case WHITE_BRUSH: return Stock(new Brush(BS_SOLID, RGB(255, 255, 255)));
    case LTGRAY_BRUSH: return Stock(new Brush(BS_SOLID, RGB(192, 192, 192)));
    case GRAY_BRUSH: return Stock(new Brush(BS_SOLID, RGB(128, 128, 128)));
    case DKGRAY_BRUSH: return Stock(new Brush(BS_SOLID, RGB(64, 64, 64)));
    case BLACK_BRUSH: return Stock(new Brush(BS_SOLID, RGB(0, 0, 0)));
    case NULL_BRUSH: return Stock(new Brush(BS_NULL, 0));
    case WHITE_PEN: return Stock(new Pen(PS_SOLID, 1, RGB(255, 255, 255)));
    case BLACK_PEN: return Stock(new Pen(PS_SOLID, 1, RGB(0, 0, 0)));
    case NULL_PEN: return Stock(new Pen(PS_NULL, 1, 0));
    case DEFAULT_PALETTE: {
      std::vector<PALETTEENTRY> e(Screen::StaticColors().begin(), Screen::StaticColors().end());
      // The table is filled by hand, so this palette works without going through Realize: colour
      // 12 maps to 236 + 12 = 248. It owns no device entries.
      auto* pal = Stock(new Palette(std::move(e)));
      for (int k = 0; k < 20; ++k) pal->xlat[static_cast<std::size_t>(k)] =
          static_cast<BYTE>(k < 10 ? k : 236 + k);
      pal->realized = true;
      return pal;
    }
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: {
      LOGFONT lf;
      // A positive height means the cell height, a negative one the character height.
      lf.lfHeight = which == SYSTEM_FONT ? 16 : -12;
      lf.lfWeight = which == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
      const bool fixed = which == OEM_FIXED_FONT || which == ANSI_FIXED_FONT ||
                         which == SYSTEM_FIXED_FONT;
      const char* face = fixed ? "Courier" : "MS Sans Serif";
      for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
      HFONT f = CreateFontIndirect(&lf);
      // A null result would leave the slot empty and repeat the attempt on each request.
      if (!f) f = new Font(lf, nullptr);  // draws nothing; the reason was reported
      return Stock(f);
    }
    // Unlisted numbers give null, and their slot stays empty.
    default: return nullptr;
  }
}

}  // namespace

HGDIOBJ GetStockObject(int which) {
  // Stock objects live for the whole run.
  static std::array<GdiObject*, 18> objects{};
  // Valid numbers are 0 to 17; this check must come before the array is indexed.
  if (which < 0 || which >= static_cast<int>(objects.size())) return nullptr;
  auto& slot = objects[static_cast<std::size_t>(which)];
  if (!slot) slot = MakeStock(which);
  return slot;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
  return new Pen(style, width, color);
}
HPEN CreatePenIndirect(const LOGPEN* lp) {
  // Only the x part of the width is used.
  return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}
HBRUSH CreateSolidBrush(COLORREF color) { return new Brush(BS_SOLID, color); }
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  // Other styles, such as hatched or pattern brushes, are refused with null.
  if (!lb || (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL)) return nullptr;
  return new Brush(lb->lbStyle, lb->lbColor);
}
