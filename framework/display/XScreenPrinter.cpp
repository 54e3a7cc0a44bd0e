/*
 * Prints a layer pane's picture: DrawPage brings the layers up to date, takes their pixel map and
 * draws the source rectangle where GetPlacement puts it. The printing flag and the shared colour
 * usage are changed only for the draw.
 */
#include "framework/display/XScreenPrinter.h"

#include "framework/graphics/XDibShared.h"
#include "framework/graphics/XPixelMap.h"

#include <algorithm>
#include <cmath>

XScreenPrinter::XScreenPrinter(XLayerPane* pane, const XRect* source) : pane_(pane) {
  if (source) {
    source_ = *source;
  } else if (pane_) {
    source_ = XRect(0, 0, pane_->GetFrame().Width(), pane_->GetFrame().Height());
  }
}

XScreenPrinter::~XScreenPrinter() { pane_ = nullptr; }

XRect XScreenPrinter::GetPlacement() {
  const XRect p = GetPrintableRect();
  const LONG sw = source_.Width(), sh = source_.Height();
  if (sw <= 0 || sh <= 0 || p.Width() <= 0 || p.Height() <= 0) return XRect();
  const double fit = std::min(double(p.Height()) / sh, double(p.Width()) / sw);
  LONG w = 0, h = 0;
  if (fit >= 1.0) {
    // Dropping the fraction keeps all pixels equally large: 640 x 480 on 2000 x 3000 fits 3.125
    // times, so the factor is 3, the size 1920 x 1440 and the margins 40 and 780.
    const LONG f = static_cast<LONG>(fit);
    w = sw * f;
    h = sh * f;
  } else {
    // Larger than the area: scaled down to fit rather than printed as a blank page.
    w = std::max<LONG>(1, static_cast<LONG>(std::floor(sw * fit)));
    h = std::max<LONG>(1, static_cast<LONG>(std::floor(sh * fit)));
  }
  const LONG left = p.left + (p.Width() - w) / 2, top = p.top + (p.Height() - h) / 2;
  return XRect(left, top, left + w, top + h);
}

bool XScreenPrinter::DrawPage(XDrawer& drawer, int) {
  if (!pane_) return false;
  pane_->TickLayers();
  XPixelMap* map = pane_->GetPixelMap();
  if (!map) return false;
  HDC dc = GetPrinterDC();
  const bool wasPrinting = dc->IsPrinting();
  dc->SetPrinting(true);
  // Pictures go to the printer with their colours, not as indices of a palette it lacks.
  XDibShared& shared = DibShared();
  const int usage = shared.colorUsage;
  shared.colorUsage = kDibRgbColors;
  try {
    drawer.DrawPixelMap(*map, source_, GetPlacement(), nullptr, 0);
  } catch (...) {
    // The colour usage is shared with other drawing, so it must be put back before the exception
    // passes on.
    shared.colorUsage = usage;
    dc->SetPrinting(wasPrinting);
    throw;
  }
  shared.colorUsage = usage;
  dc->SetPrinting(wasPrinting);
  return false;
}
