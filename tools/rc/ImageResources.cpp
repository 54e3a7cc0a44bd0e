#include "tools/rc/ImageResources.h"

#include "tools/png/PngFile.h"
#include "tools/rc/RcScript.h"

#include <cstdint>
#include <vector>

namespace rc {
namespace {

void Put16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

tools::PngPicture Decode(const std::string& png, const std::string& name) {
  try {
    return tools::DecodePng(std::vector<BYTE>(png.begin(), png.end()), name);
  } catch (const tools::PngError& e) {
    throw RcFailure{0, e.what()};
  }
}

// Bytes in one row, rounded up to a multiple of four as the bitmap format requires: 5 pixels at 8
// bits are 40 bits, (40 + 31) / 32 = 2 units of four, so 8 bytes.
std::size_t Stride(std::size_t width, int bits) { return (width * static_cast<std::size_t>(bits) + 31) / 32 * 4; }

// The file header and the 40-byte info header of a bitmap of `height` rows (negative: none of
// the file header, as in a cursor, whose height counts both masks).
std::string InfoHeader(LONG width, LONG height, int bits, std::uint32_t colours, std::size_t pixelBytes) {
  std::string h;
  Put32(h, 40);
  Put32(h, static_cast<std::uint32_t>(width));
  Put32(h, static_cast<std::uint32_t>(height));
  Put16(h, 1);
  Put16(h, static_cast<unsigned>(bits));
  Put32(h, 0);  // uncompressed
  Put32(h, static_cast<std::uint32_t>(pixelBytes));
  Put32(h, 2835);  // 72 dots an inch
  Put32(h, 2835);
  Put32(h, colours);
  Put32(h, 0);
  return h;
}

std::string BitmapFile(const std::string& info, const std::string& table, const std::string& pixels) {
  std::string out = "BM";
  // The pixels start after the 14-byte file header, the info header and the colour table: 14 + 40
  // + 1024 = 1078 for an 8-bit file, 54 for a 24-bit one without a table.
  const std::uint32_t dataAt = static_cast<std::uint32_t>(14 + info.size() + table.size());
  Put32(out, static_cast<std::uint32_t>(dataAt + pixels.size()));
  Put32(out, 0);
  Put32(out, dataAt);
  return out + info + table + pixels;
}

std::string EightBitFile(const tools::PngPicture& p) {
  std::string table;
  // The info header announces 256 colours, so a shorter palette is filled up with default entries;
  // otherwise the pixel offset and the table would disagree.
  for (std::size_t i = 0; i < 256; ++i) {
    const XPcxRgb c = i < p.palette.size() ? p.palette[i] : XPcxRgb{};
    table += static_cast<char>(c.blue);
    table += static_cast<char>(c.green);
    table += static_cast<char>(c.red);
    table += '\0';
  }
  const std::size_t width = static_cast<std::size_t>(p.width), stride = Stride(width, 8);
  std::string pixels(stride * static_cast<std::size_t>(p.height), '\0');
  for (LONG y = 0; y < p.height; ++y) {
    // The picture's top row goes last, since a positive height means bottom-up rows. With height
    // 4, y = 0 lands in row 3.
    const std::size_t row = stride * static_cast<std::size_t>(p.height - 1 - y);
    for (std::size_t x = 0; x < width; ++x) pixels[row + x] = static_cast<char>(p.pixels[static_cast<std::size_t>(y) * width + x]);
  }
  return BitmapFile(InfoHeader(p.width, p.height, 8, 256, pixels.size()), table, pixels);
}

void CheckIconSize(const tools::PngPicture& p, const std::string& name, const char* what) {
  if (p.width > 256 || p.height > 256) throw RcFailure{0, name + ": " + what + " larger than 256 by 256"};
}

}  // namespace

bool IsPng(const std::string& bytes) { return tools::LooksLikePng(std::vector<BYTE>(bytes.begin(), bytes.end())); }

std::string BitmapFromPng(const std::string& png, const std::string& name) {
  const tools::PngPicture p = Decode(png, name);
  if (!p.indexed) throw RcFailure{0, name + ": a bitmap must be an indexed PNG (at most 256 colours)"};
  return EightBitFile(p);
}

std::string IconFromPng(const std::string& png, const std::string& name) {
  const tools::PngPicture p = Decode(png, name);
  CheckIconSize(p, name, "an icon");
  if (p.indexed) return EightBitFile(p);
  const std::size_t width = static_cast<std::size_t>(p.width), stride = Stride(width, 24);
  std::string pixels(stride * static_cast<std::size_t>(p.height), '\0');
  for (LONG y = 0; y < p.height; ++y) {
    const std::size_t row = stride * static_cast<std::size_t>(p.height - 1 - y);
    for (std::size_t x = 0; x < width; ++x) {
      const BYTE* rgba = &p.pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      // A 24-bit bitmap has no alpha, so each pixel is either kept whole or dropped: alpha 127
      // becomes magenta, 128 keeps its colour. Bytes are stored blue, green, red.
      const bool clear = rgba[3] < 128;
      pixels[row + 3 * x] = static_cast<char>(clear ? 255 : rgba[2]);
      pixels[row + 3 * x + 1] = static_cast<char>(clear ? 0 : rgba[1]);
      pixels[row + 3 * x + 2] = static_cast<char>(clear ? 255 : rgba[0]);
    }
  }
  return BitmapFile(InfoHeader(p.width, p.height, 24, 0, pixels.size()), std::string(), pixels);
}

std::string CursorFromPng(const std::string& png, const std::string& name, int hotX, int hotY) {
  const tools::PngPicture p = Decode(png, name);
  CheckIconSize(p, name, "a cursor");
  // The hot spot counts from zero, so a 32-pixel width allows 0 to 31.
  if (hotX < 0 || hotY < 0 || hotX >= p.width || hotY >= p.height) {
    throw RcFailure{0, name + ": the hot spot lies outside the cursor"};
  }
  const std::size_t width = static_cast<std::size_t>(p.width), height = static_cast<std::size_t>(p.height);
  const std::size_t stride = Stride(width, 1);
  // Both masks start at zero, which stands for opaque black; the loop sets at most one mask's bit
  // for a pixel, and the padding bits stay zero.
  std::string xorMask(stride * height, '\0'), andMask(stride * height, '\0');
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t row = stride * (height - 1 - y);
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t i = y * width + x;
      BYTE r, g, b, a;
      if (p.indexed) {
        const XPcxRgb c = p.pixels[i] < p.palette.size() ? p.palette[p.pixels[i]] : XPcxRgb{};
        r = c.red, g = c.green, b = c.blue;
        a = (r == 255 && g == 0 && b == 255) ? 0 : 255;  // magenta is clear, as in icons
      } else {
        r = p.pixels[4 * i], g = p.pixels[4 * i + 1], b = p.pixels[4 * i + 2], a = p.pixels[4 * i + 3];
      }
      // The leftmost pixel is the high bit of its byte: x = 10 is byte 1, bit 0x80 >> 2 = 0x20.
      const char bit = static_cast<char>(0x80 >> (x % 8));
      // A set AND bit with a clear XOR bit leaves the screen as it is; a set XOR bit alone draws
      // white. Grey 128 sums to 384 and is white, grey 127 sums to 381 and stays black.
      if (a < 128) {
        andMask[row + x / 8] |= bit;
      } else if (r + g + b >= 3 * 128) {
        xorMask[row + x / 8] |= bit;
      }
    }
  }
  const std::string table = std::string("\0\0\0\0", 4) + std::string("\xFF\xFF\xFF\0", 4);
  // The XOR mask must come before the AND mask, and the header's height covers both, so a cursor
  // of 32 rows states 64.
  const std::string image = InfoHeader(p.width, 2 * p.height, 1, 2, xorMask.size() + andMask.size()) + table + xorMask + andMask;
  std::string out;
  Put16(out, 0);
  Put16(out, 2);  // a cursor
  Put16(out, 1);
  // The directory entry has one byte for each side, in which 256 is written as 0.
  out += static_cast<char>(p.width == 256 ? 0 : p.width);
  out += static_cast<char>(p.height == 256 ? 0 : p.height);
  out += static_cast<char>(2);
  out += '\0';
  // In a cursor's directory entry these two words hold the hot spot, where an icon's would hold
  // planes and bit depth.
  Put16(out, static_cast<unsigned>(hotX));
  Put16(out, static_cast<unsigned>(hotY));
  Put32(out, static_cast<std::uint32_t>(image.size()));
  // The image follows the 6-byte directory header and its single 16-byte entry, at offset 22.
  Put32(out, 6 + 16);
  return out + image;
}

}  // namespace rc
