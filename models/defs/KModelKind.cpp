/*
 * Translates between kind numbers and keywords with one table, searched in order one way and
 * indexed the other.
 */
#include "models/defs/KModelKind.h"

#include <array>

namespace {

// The order must follow the KModelKind values, since a keyword's index is its kind.
constexpr std::array<std::string_view, kModelKindCount> kKeywords = {
    "angle", "triangle", "rightTriangle", "circle1", "circle2", "coordPlane",
    "transform", "quadrilateral", "parallel", "twoLines", "polygon"};

}  // namespace

int KindFromKeyword(std::string_view keyword) {
  for (int kind = 0; kind < kModelKindCount; ++kind)
    if (kKeywords[std::size_t(kind)] == keyword) return kind;
  return kNoModelKind;
}

std::string_view KindKeyword(int kind) { return IsModelKind(kind) ? kKeywords[std::size_t(kind)] : std::string_view(); }
