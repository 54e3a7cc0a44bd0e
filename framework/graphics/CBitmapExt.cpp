/*
 * Loads an 8-bit bitmap resource into a DIB section that the object owns. The resource passes
 * through CDibGX, which checks it, and a plain CDibG, whose rows and palette then fill the
 * section. The old bitmap is deleted before loading starts, so a failed load leaves the object
 * empty.
 */
#include "framework/graphics/CBitmapExt.h"

#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "platform/base/Exceptions.h"

#include <cstring>
#include <string>
#include <vector>

CBitmapExt::~CBitmapExt() { DeleteObject(); }

void CBitmapExt::DeleteObject() {
  if (m_hBitmap) ::DeleteObject(m_hBitmap);
  m_hBitmap = nullptr;
}

bool CBitmapExt::LoadBitmap(UINT id) {
  DeleteObject();
  // The bitmap is read and checked as the DIBs read it, then given to a DIB section.
  CDibG dib;
  CPalId palette;
  try {
    CDibGX placed;
    placed.LoadFromResourceId(int(id), palette);
    dib.CopyFrom(placed, false);
  } catch (const CException&) {
    return false;
  }
  BITMAPINFO256 info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = dib.GetWidth();
  info.bmiHeader.biHeight = -dib.GetHeight();  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 8;
  info.bmiHeader.biCompression = BI_RGB;
  XColorQuad quads[256] = {};
  palette.GetQuads(quads);
  // Colours go into the section as real RGB values, matching DIB_RGB_COLORS below.
  for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{quads[i].blue, quads[i].green, quads[i].red, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
  // The member is not set yet, so a bitmap that came without bits has to be deleted here.
  if (!bmp || !bits) {
    if (bmp) ::DeleteObject(bmp);
    return false;
  }
  BYTE* rows = static_cast<BYTE*>(bits);
  // GetRowPtr() gives rows in picture order whatever the DIB's own orientation, which suits the
  // top-down section.
  for (LONG y = 0; y < dib.GetHeight(); ++y)
    std::memcpy(rows + std::size_t(y) * std::size_t(dib.GetStride()), dib.GetRowPtr(y), std::size_t(dib.GetStride()));
  m_hBitmap = bmp;
  return true;
}

bool CBitmapExt::GetBitmap(BITMAP* out) const {
  return m_hBitmap && GetObject(m_hBitmap, int(sizeof(BITMAP)), out) > 0;
}
