/*
 * Converts resource type codes to and from text, most significant byte first.
 */
#include "framework/formats/XResType.h"

std::string ResTypeToText(XResType type) {
  std::string s(4, ' ');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
  return s;
}

bool ResTypeFromText(const std::string& text, XResType& type) {
  if (text.size() != 4) return false;
  XResType t = 0;
  // The cast stops a negative char from setting the higher bits.
  for (char c : text) t = (t << 8) | static_cast<BYTE>(c);
  type = t;
  return true;
}
