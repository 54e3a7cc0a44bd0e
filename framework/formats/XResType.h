// Resource type codes: four characters, the first in the most significant byte, so that the
// multi-character literal 'PCX ' is the type value 0x50435820.
#pragma once
#include "platform/base/WinTypes.h"

#include <string>

using XResType = DWORD;

// The four characters of a type in text order ('PCX ' gives "PCX ").
std::string ResTypeToText(XResType type);
// The type of four characters in text order; false when the text is not four characters long.
bool ResTypeFromText(const std::string& text, XResType& type);
