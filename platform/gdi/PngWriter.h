// Screenshots: an 8-bit frame written as a true-colour PNG through its palette.
#pragma once
#include "platform/backend/Display.h"

#include <string>

namespace platform {

// Writes width x height pixels (rows `pitch` bytes apart, top row first) as 8-bit RGB.
// Throws CFileException when the file cannot be written.
void WritePalettedPng(const std::string& path, const BYTE* pixels, int pitch, int width, int height,
                      const Palette256& palette);

}  // namespace platform
