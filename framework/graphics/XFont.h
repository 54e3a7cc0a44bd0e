// A GDI font made from a font description (face name, pixel height, style bits 1 bold,
// 2 italic, 4 underline), and the style drawer text is drawn with.
#pragma once
#include "framework/graphics/XRGB.h"
#include "platform/gdi/Font.h"

#include <string>

class XFont {
 public:
  static constexpr int kBold = 1;
  static constexpr int kItalic = 2;
  static constexpr int kUnderline = 4;

  // A description only: no GDI font is made.
  XFont() = default;
  XFont(std::string faceName, int pixelHeight, int style)
      : m_faceName(std::move(faceName)), m_height(pixelHeight), m_style(style) {}
  // Copies the description and makes the GDI font; CResourceException when it cannot be made.
  XFont(const XFont& description);
  XFont& operator=(const XFont&) = delete;
  ~XFont();

  // The LOGFONT the GDI font is made from.
  LOGFONT MakeLogFont() const;
  // Makes (again) the GDI font; CResourceException on failure.
  void Create();

  HFONT GetSafeHandle() const { return m_hFont; }
  operator HFONT() const { return m_hFont; }
  const std::string& GetFaceName() const { return m_faceName; }
  int GetPixelHeight() const { return m_height; }
  int GetStyle() const { return m_style; }

 private:
  std::string m_faceName;
  int m_height = 0;
  int m_style = 0;
  HFONT m_hFont = nullptr;
};

// What drawer text is drawn with: DrawText format flags, colour and font.
struct XTextStyle {
  UINT format = 0;
  XRGB color;
  XFont font;
};
