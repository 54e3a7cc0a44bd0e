// Reads a PNG back as 8-bit RGB for the tests' pixel checks.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  bool ok = false;
  const std::uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// One pixel's colour, and the colour at (x, y) of an image.
struct Colour {
  std::uint8_t r, g, b;
  friend bool operator==(const Colour&, const Colour&) = default;
};

inline Colour At(const RgbImage& image, int x, int y) {
  const std::uint8_t* p = image.At(x, y);
  return Colour{p[0], p[1], p[2]};
}

inline RgbImage ReadPng(const std::string& path) {
  RgbImage out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return out;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.ok = true;
  return out;
}

}  // namespace platform::testing
