// A colour of three bytes stored blue, green, red, and the program's named colours.
#pragma once
#include "platform/base/WinTypes.h"

// The member order is the memory layout, which the size check below holds to three bytes without
// padding.
struct XRGB {
  BYTE blue = 0;
  BYTE green = 0;
  BYTE red = 0;

  constexpr XRGB() = default;
  // Takes blue first, so XRGB(255, 0, 0) is blue; FromRGB takes red first and swaps.
  constexpr XRGB(BYTE b, BYTE g, BYTE r) : blue(b), green(g), red(r) {}
  static constexpr XRGB FromRGB(BYTE r, BYTE g, BYTE b) { return XRGB(b, g, r); }

  friend constexpr bool operator==(const XRGB&, const XRGB&) = default;

  // Only declared here, because the type is still incomplete inside its own body; the constexpr
  // definitions follow the struct.
  static const XRGB Black;
  static const XRGB White;
  static const XRGB Red;
  static const XRGB Yellow;
  static const XRGB Blue;
  static const XRGB Green;
  static const XRGB LightGrey;
  static const XRGB Grey;
};
static_assert(sizeof(XRGB) == 3, "XRGB is three bytes, blue first");

inline constexpr XRGB XRGB::Black{0, 0, 0};
inline constexpr XRGB XRGB::White{255, 255, 255};
// The values run blue, green, red, so red has its 255 last.
inline constexpr XRGB XRGB::Red{0, 0, 255};
inline constexpr XRGB XRGB::Yellow{0, 255, 255};
inline constexpr XRGB XRGB::Blue{255, 0, 0};
inline constexpr XRGB XRGB::Green{0, 255, 0};
inline constexpr XRGB XRGB::LightGrey{197, 197, 197};
inline constexpr XRGB XRGB::Grey{128, 128, 128};
