/*
 * Turns a font description into a GDI font that the object owns and deletes.
 */
#include "framework/graphics/XFont.h"

#include "platform/base/Exceptions.h"
#include "platform/gdi/GdiObject.h"

#include <cstring>

XFont::XFont(const XFont& d) : m_faceName(d.m_faceName), m_height(d.m_height), m_style(d.m_style) { Create(); }

XFont::~XFont() {
  if (m_hFont) DeleteObject(m_hFont);
}

LOGFONT XFont::MakeLogFont() const {
  LOGFONT lf;
  // A negative height asks GDI for the character height without internal leading, not the cell
  // height.
  lf.lfHeight = -m_height;
  lf.lfWeight = (m_style & kBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (m_style & kItalic) ? 1 : 0;
  lf.lfUnderline = (m_style & kUnderline) ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  const std::size_t n = std::min(m_faceName.size(), sizeof lf.lfFaceName - 1);
  std::memcpy(lf.lfFaceName, m_faceName.data(), n);
  lf.lfFaceName[n] = '\0';
  return lf;
}

void XFont::Create() {
  // The old font goes first, so it must not still be selected into a device context; when creation
  // then fails, the handle is left null.
  if (m_hFont) DeleteObject(m_hFont);
  const LOGFONT lf = MakeLogFont();
  m_hFont = CreateFontIndirectA(&lf);
  if (!m_hFont) throw CResourceException("The font could not be made.");
}
