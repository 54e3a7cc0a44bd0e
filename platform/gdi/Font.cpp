/*
 * Finds font files on disk and builds Font objects from them. CreateFont only packs its arguments
 * into a LOGFONT for CreateFontIndirect, which asks FontFace::ForLogFont for a shared face; that
 * function calls back into FindFontFile to locate the file. The caller owns the returned Font and
 * gives it up through DeleteObject.
 */
#include "platform/gdi/Font.h"

#include "platform/gdi/FontFace.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform {

std::string FindFontFile(const std::string& fileName) {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("NEBRIX_FONT_DIR"); env && *env) dirs.emplace_back(env);
  for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                        "/usr/share/fonts/TTF", "/usr/share/fonts/truetype",
                        "/usr/local/share/fonts", "/usr/share/fonts"})
    dirs.emplace_back(d);
  std::error_code ec;
  for (const auto& d : dirs) {
    const std::filesystem::path p = std::filesystem::path(d) / fileName;
    // The error_code form makes a folder that is missing or cannot be read count as no match
    // instead of throwing, so the search moves on.
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

}  // namespace platform

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto face = platform::FontFace::ForLogFont(*lf);
  if (!face) return nullptr;
  return new platform::Font(*lf, std::move(face));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Copies at most 31 characters. The array starts zeroed, so a longer name is cut but still ends
  // in 0.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirect(&lf);
}
