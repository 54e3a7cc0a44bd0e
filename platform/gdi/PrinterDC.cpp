/*
 * Builds a printer context around an 8-bit page bitmap selected into it. The constructor limits
 * the page description, selects the bitmap, moves the drawing origin to the printable corner and
 * finds the lightest ink before it clears the page, since ClearPage fills with that ink. The
 * capability answers come from the same limited description.
 */
#include "platform/gdi/PrinterDC.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// The size must be limited first because the margins depend on it. A margin of at most (size - 1)
// / 2 leaves at least one printable pixel: width 850 allows 424, which leaves 2.
PrinterPageSpec Checked(PrinterPageSpec s) {
  s.width = std::clamp(s.width, 1, 32767);
  s.height = std::clamp(s.height, 1, 32767);
  s.dpi = std::clamp(s.dpi, 1, 9600);
  s.offsetX = std::clamp(s.offsetX, 0, (s.width - 1) / 2);
  s.offsetY = std::clamp(s.offsetY, 0, (s.height - 1) / 2);
  return s;
}

}  // namespace

std::array<RGBQUAD, 256> PrinterDC::DefaultInks() {
  std::array<RGBQUAD, 256> inks{};
  std::size_t n = 0;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) inks[n++] = RGBQUAD{BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0};
  // Greys between the cube's levels.
  for (int i = 0; n < inks.size(); ++i) {
    // The extra 3 after eight steps jumps over a cube level: i = 7 gives 48 and i = 8 gives 57,
    // passing 51. The last, i = 39, gives 252 and still fits a byte.
    const BYTE v = BYTE(6 + i * 6 + i / 8 * 3);
    inks[n++] = RGBQUAD{v, v, v, 0};
  }
  return inks;
}

PrinterDC::PrinterDC(const PrinterPageSpec& spec) : PrinterDC(spec, DefaultInks()) {}

PrinterDC::PrinterDC(const PrinterPageSpec& spec, const std::array<RGBQUAD, 256>& inks)
    : spec_(Checked(spec)) {
  page_ = Bitmap::MakeDibSection(spec_.width, spec_.height, true, inks, 256);
  Select(page_);
  DeleteObject(page_);  // freed when the context lets go of it
  SetSurfaceOrigin(POINT{spec_.offsetX, spec_.offsetY});
  int best = 1 << 30;
  for (int i = 0; i < 256; ++i) {
    const RGBQUAD& q = inks[std::size_t(i)];
    const int d = (255 - q.rgbRed) + (255 - q.rgbGreen) + (255 - q.rgbBlue);
    // Ties keep the lowest index; with the default inks this finds 215, pure white.
    if (d < best) best = d, white_ = BYTE(i);
  }
  ClearPage();
}

// Ends the job while the page and the context still exist.
PrinterDC::~PrinterDC() { job_.reset(); }

const RGBQUAD& PrinterDC::Ink(BYTE value) const { return page_->colors[value]; }

namespace {
PrinterDCMaker g_maker = nullptr;
}  // namespace

void SetPrinterDCMaker(PrinterDCMaker maker) { g_maker = maker; }
PrinterDCMaker CurrentPrinterDCMaker() { return g_maker; }

const Surface& PrinterDC::Page() const { return page_->Pixels(); }

void PrinterDC::ClearPage() { page_->Pixels().Fill(white_); }

RGBQUAD PrinterDC::ColorAt(int x, int y) const {
  // Margins count as page: with offsetX 10, x = -10 reads column 0.
  const int px = x + spec_.offsetX, py = y + spec_.offsetY;
  if (px < 0 || py < 0 || px >= spec_.width || py >= spec_.height) return RGBQUAD{255, 255, 255, 0};
  return page_->colors[page_->Pixels().Get(px, py)];
}

bool PrinterDC::OwnDeviceCap(int index, int& value) const {
  const int printableW = spec_.width - 2 * spec_.offsetX;
  const int printableH = spec_.height - 2 * spec_.offsetY;
  switch (index) {
    case TECHNOLOGY: value = DT_RASPRINTER; break;
    case HORZRES: value = printableW; break;
    case VERTRES: value = printableH; break;
    // Millimetres, rounded down: 850 pixels at 100 dpi give 850 * 254 / 1000 = 215.
    case HORZSIZE: value = int(std::int64_t(printableW) * 254 / (std::int64_t(spec_.dpi) * 10)); break;
    case VERTSIZE: value = int(std::int64_t(printableH) * 254 / (std::int64_t(spec_.dpi) * 10)); break;
    case LOGPIXELSX:
    case LOGPIXELSY: value = spec_.dpi; break;
    case PHYSICALWIDTH: value = spec_.width; break;
    case PHYSICALHEIGHT: value = spec_.height; break;
    case PHYSICALOFFSETX: value = spec_.offsetX; break;
    case PHYSICALOFFSETY: value = spec_.offsetY; break;
    case BITSPIXEL: value = 24; break;
    case NUMCOLORS: value = -1; break;
    case RASTERCAPS:
      value = RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
      break;
    case SIZEPALETTE:
    case NUMRESERVED: value = 0; break;
    case COLORRES: value = 24; break;
    default: return false;
  }
  return true;
}

}  // namespace platform
