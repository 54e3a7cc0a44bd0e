// Pictures of the resource script given as PNG files, turned into the forms the program reads:
// a BITMAP becomes an uncompressed 8-bit Windows bitmap file (its 256-entry colour table, rows
// bottom-up), an ICON a bitmap file the icons read (8-bit from an indexed PNG; 24-bit from any
// other, its transparent pixels magenta, the icons' transparent colour), a CURSOR a Windows
// cursor file of one monochrome image with its hot spot (from the PNG's alpha and brightness:
// clear where transparent, else black or white).
#pragma once
#include <string>

namespace rc {

// Each throws RcFailure{0, reason} for a PNG it cannot read or use; `name` names it.
std::string BitmapFromPng(const std::string& png, const std::string& name);
std::string IconFromPng(const std::string& png, const std::string& name);
std::string CursorFromPng(const std::string& png, const std::string& name, int hotX, int hotY);

// True when the bytes are a PNG file (the script's pictures are converted only then).
bool IsPng(const std::string& bytes);

}  // namespace rc
