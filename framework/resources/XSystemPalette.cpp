/*
 * Fills a 256-entry palette from the screen device and falls back to the twenty static colours
 * when the device does not deliver all 256.
 */
#include "framework/resources/XSystemPalette.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Palette.h"

namespace {

constexpr XPaletteEntry kLowStatics[10] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0},
};
constexpr XPaletteEntry kHighStatics[10] = {
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
    {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
    {0, 255, 255, 0},   {255, 255, 255, 0},
};

}  // namespace

void StaticSystemColours(XPaletteEntry out[256]) {
  for (int i = 0; i < 256; ++i) out[i] = XPaletteEntry{};
  for (int i = 0; i < 10; ++i) {
    out[i] = kLowStatics[i];
    // The second ten fill the top of the table: 246 + 9 is 255, the last entry.
    out[246 + i] = kHighStatics[i];
  }
}

void ReadSystemPaletteEntries(XPaletteEntry out[256]) {
  HDC dc = CreateScreenDC();
  PALETTEENTRY e[256];
  UINT n = GetSystemPaletteEntries(dc, 0, 256, e);
  if (dc) DeleteDC(dc);
  // With any other count part of e is uninitialised, so none of it is copied.
  if (n != 256) {
    StaticSystemColours(out);
    return;
  }
  for (int i = 0; i < 256; ++i) out[i] = XPaletteEntry{e[i].peRed, e[i].peGreen, e[i].peBlue, 0};
}
