/*
 * Holds the one state record that DIBs share and refills both its colour tables together.
 */
#include "framework/graphics/XDibShared.h"

#include "framework/graphics/CPalId.h"

#include <cstring>

void XDibInfo::SetIndexTable() {
  BYTE* table = reinterpret_cast<BYTE*>(colors);
  std::memset(table, 0, sizeof colors);
  for (int i = 0; i < 256; ++i) {
    // Low byte first, as in a little-endian WORD; the 256 pairs fill 512 of the table's 1024
    // bytes.
    table[2 * i] = BYTE(i & 0xFF);
    table[2 * i + 1] = BYTE(i >> 8);
  }
}

XDibShared& DibShared() {
  static XDibShared shared;
  return shared;
}

void UpdateSharedColorTables(const CPalId* palette) {
  XDibShared& s = DibShared();
  if (s.wingInUse && s.wingDC && palette && palette->IsValid()) {
    SelectPalette(s.wingDC, palette->GetSafeHandle(), FALSE);
    RealizePalette(s.wingDC);
  }
  if (palette) palette->GetQuads(s.rgbHeader.colors);
  s.indexHeader.SetIndexTable();
}
