// The eleven kinds of geometry model and the keywords that name them in page texts and in the
// definition tables. Keywords match whole and with their case: "angle" is a kind, "Angle" and
// "angle " are not.
#pragma once

#include <string_view>

enum KModelKind : int {
  kNoModelKind = -1,
  kAngleKind = 0,
  kTriangleKind = 1,
  kRightTriangleKind = 2,
  kCircle1Kind = 3,
  kCircle2Kind = 4,
  kCoordPlaneKind = 5,
  kTransformKind = 6,
  kQuadrilateralKind = 7,
  kParallelKind = 8,
  kTwoLinesKind = 9,
  kPolygonKind = 10,
};

inline constexpr int kModelKindCount = 11;

// The kind the keyword names, or kNoModelKind.
int KindFromKeyword(std::string_view keyword);
// The keyword of a kind 0-10; empty for any other number.
std::string_view KindKeyword(int kind);
// Whether the number is one of the eleven kinds.
constexpr bool IsModelKind(int kind) { return kind >= 0 && kind < kModelKindCount; }
