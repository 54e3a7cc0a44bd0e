/*
 * Passes palette calls to the installed services, or to a base object that has no palette and
 * ignores the rest.
 */
#include "framework/services/XAppPaletteServices.h"

namespace {

XAppPaletteServices* g_installed = nullptr;

XAppPaletteServices& Services() {
  // Made at the first call without services and kept from then on, so callers need no null check.
  static XAppPaletteServices none;
  return g_installed ? *g_installed : none;
}

}  // namespace

CPalId* XAppPaletteServices::GetAppPalette() { return nullptr; }
void XAppPaletteServices::SelectPalette(HDC) {}
void XAppPaletteServices::SetPaletteColors(const RGBQUAD*, int, bool) {}

void SetAppPaletteServices(XAppPaletteServices* services) { g_installed = services; }

CPalId* GetAppPalette() { return Services().GetAppPalette(); }
void SelectAppPalette(HDC dc) { Services().SelectPalette(dc); }
void SetPaletteColors(const RGBQUAD* colors, int count, bool realize) {
  Services().SetPaletteColors(colors, count, realize);
}
