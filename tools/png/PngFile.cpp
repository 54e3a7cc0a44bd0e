/*
 * Reads and writes PNG pictures in memory through libpng. DecodePng and Encode own the buffers,
 * the PngIo state and the libpng structures, and call DecodeInto or EncodeFrom, which set the jump
 * point and do the libpng work. An error inside libpng goes to OnError, which stores the text in
 * PngIo and jumps back; the inner function then returns false and its caller throws PngError with
 * that text. Objects with destructors therefore belong in the outer functions, not in the ones
 * that call setjmp.
 */
#include "tools/png/PngFile.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace tools {
namespace {

constexpr LONG kMaxSide = 0x7FFF;
// Deflate packs at most 1032 bytes of data into one byte of its stream.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// What libpng's callbacks need. Kept apart from the functions that call setjmp so that no
// object with a destructor lives across a long jump.
struct PngIo {
  const std::vector<BYTE>* in = nullptr;
  std::size_t pos = 0;
  std::vector<BYTE>* out = nullptr;
  // A fixed array, so recording an error allocates nothing; longer messages are cut at 199
  // characters.
  char message[200] = {};
};

// libpng requires that an error handler does not return. The text is copied before the jump
// because msg may point into the stack frame that the jump abandons, as the why buffers in
// DecodeInto do.
void OnError(png_structp png, png_const_charp msg) {
  auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
  std::snprintf(io->message, sizeof io->message, "%s", msg ? msg : "libpng error");
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  // pos moves only after this check has passed, so it stays at or below the size and the
  // subtraction cannot wrap.
  if (io->in->size() - io->pos < length) png_error(png, "file ends inside the picture");
  std::memcpy(data, io->in->data() + io->pos, length);
  io->pos += length;
}

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
  // No exception may cross libpng's C code: a failure becomes libpng's error, raised once the
  // handler is left.
  bool full = false;
  try {
    io->out->insert(io->out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    full = true;
  }
  if (full) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// libpng's structures, owned by the caller of the function that calls setjmp: a long jump never
// skips this object, and every way out (a return, a long jump, a C++ exception such as a failed
// allocation) destroys them.
struct PngReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngReadStructs() = default;
  PngReadStructs(const PngReadStructs&) = delete;
  PngReadStructs& operator=(const PngReadStructs&) = delete;
  ~PngReadStructs() {
    // info may still be null when only the first of the two structures could be created.
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

struct PngWriteStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngWriteStructs() = default;
  PngWriteStructs(const PngWriteStructs&) = delete;
  PngWriteStructs& operator=(const PngWriteStructs&) = delete;
  ~PngWriteStructs() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

// The decode in C style: every buffer is owned by `result`, which outlives the jump.
bool DecodeInto(PngIo& io, PngReadStructs& s, PngPicture& result, std::vector<png_bytep>& rows) {
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  // info also stays null when png could not be created, so this one test covers both failures.
  if (!s.info) {
    std::snprintf(io.message, sizeof io.message, "out of memory");
    return false;
  }
  png_structp png = s.png;
  png_infop info = s.info;
  // Returns 0 when the jump point is set and a nonzero value when OnError jumps back here. Each
  // libpng call that can fail has to come after this line.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &io, ReadBytes);
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info);
  png_uint_32 h = png_get_image_height(png, info);
  int colorType = png_get_color_type(png, info);
  int bitDepth = png_get_bit_depth(png, info);
  // A file too short to hold the picture's data, even packed as tightly as deflate can, is
  // refused before its pixels are allocated (a few bytes may claim 32767 x 32767 pixels).
  const std::uint64_t dataBytes =
      (std::uint64_t(w) * h * png_get_channels(png, info) * std::uint64_t(bitDepth) + 7) / 8;
  // A file of 100 bytes may stand for at most 101 * 1032 = 104232 bytes of data: an 8-bit RGBA
  // picture of 161 x 161 (103684 bytes) passes, one of 162 x 162 (104976 bytes) is refused.
  if (dataBytes > (std::uint64_t(io.in->size()) + 1) * kMaxDeflateRatio) {
    char why[120];
    std::snprintf(why, sizeof why, "the file is too short to hold a picture of %u x %u pixels",
                  unsigned(w), unsigned(h));
    png_error(png, why);
  }
  // Needed besides the check above because pixels grow when unpacked: a 1-bit grey picture takes
  // one bit a pixel in the file but four bytes here. Exactly 8192 x 8192 is still accepted.
  if (std::uint64_t(w) * h > kMaxPicturePixels) {
    char why[120];
    std::snprintf(why, sizeof why, "a picture of %u x %u pixels, more than the %llu the tools take",
                  unsigned(w), unsigned(h), static_cast<unsigned long long>(kMaxPicturePixels));
    png_error(png, why);
  }
  result.width = LONG(w);
  result.height = LONG(h);
  result.indexed = colorType == PNG_COLOR_TYPE_PALETTE;
  if (result.indexed) {
    png_colorp plte = nullptr;
    int n = 0;
    if (png_get_PLTE(png, info, &plte, &n) != PNG_INFO_PLTE) png_error(png, "palette picture without a palette");
    result.palette.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) result.palette[std::size_t(i)] = {plte[i].red, plte[i].green, plte[i].blue};
    // Spreads indices of 1, 2 or 4 bits to one byte each without changing their values.
    if (bitDepth < 8) png_set_packing(png);
  } else {
    // Expanding brings small grey depths to 8 bits and turns a tRNS chunk into an alpha channel.
    // An opaque filler byte is therefore added only where the picture has neither alpha nor tRNS,
    // so each pixel ends up with four bytes.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
      png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  // The conversions have to be requested before png_read_update_info, which works out the row size
  // that results from them.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  std::size_t rowBytes = png_get_rowbytes(png, info);
  std::size_t expected = std::size_t(w) * (result.indexed ? 1 : 4);
  // The row pointers and the pixel buffer rest on this size: a row 10 pixels wide must be 10 bytes
  // when indexed and 40 otherwise.
  if (rowBytes != expected) png_error(png, "unexpected row layout");
  result.pixels.resize(rowBytes * h);
  rows.resize(h);
  // The rows point into result.pixels, which must not be resized until the image has been read.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = result.pixels.data() + rowBytes * y;
  png_read_image(png, rows.data());
  // Reads on to the end chunk, so a file cut off after its pixels is refused as well.
  png_read_end(png, nullptr);
  return true;
}

// Relies on the checks in Encode: the palette has 1 to 256 entries, so it fits plte, and there is
// one row pointer for each line of the picture.
bool EncodeFrom(PngIo& io, PngWriteStructs& s, LONG width, LONG height, bool indexed,
                const std::vector<XPcxRgb>* palette, bool transparentZero,
                std::vector<png_bytep>& rows) {
  s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
  if (s.png) s.info = png_create_info_struct(s.png);
  // Leaves the message empty unless OnError ran; Encode reports an empty one as out of memory.
  if (!s.info) return false;
  png_structp png = s.png;
  png_infop info = s.info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &io, WriteBytes, FlushNothing);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color plte[256];
  if (indexed) {
    for (std::size_t i = 0; i < palette->size(); ++i)
      plte[i] = {(*palette)[i].red, (*palette)[i].green, (*palette)[i].blue};
    png_set_PLTE(png, info, plte, int(palette->size()));
    // A tRNS chunk may be shorter than the palette, and the colours it does not list are opaque.
    // One entry of 0 thus affects index 0 alone.
    if (transparentZero) {
      png_byte alpha = 0;
      png_set_tRNS(png, info, &alpha, 1, nullptr);
    }
  }
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

std::vector<BYTE> Encode(const std::vector<BYTE>& pixels, LONG width, LONG height, bool indexed,
                         const std::vector<XPcxRgb>* palette, bool transparentZero) {
  const std::size_t bpp = indexed ? 1 : 4;
  // The pixel count must match exactly, since the row pointers below are computed from width and
  // height alone. It also guarantees at least one pixel for max_element.
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
      pixels.size() != std::size_t(width) * std::size_t(height) * bpp)
    throw PngError("picture of a size a PNG cannot hold");
  if (indexed) {
    if (palette->empty() || palette->size() > 256) throw PngError("a PNG palette holds 1 to 256 colours");
    BYTE top = *std::max_element(pixels.begin(), pixels.end());
    // With a palette of 16 colours, index 15 passes and index 16 is refused.
    if (top >= palette->size()) throw PngError("pixel index " + std::to_string(top) + " has no colour in the palette");
  }
  // A number does not convert to a pointer, so the braces give a vector of height null pointers
  // and not a list of one element.
  std::vector<png_bytep> rows{std::size_t(height)};
  for (LONG y = 0; y < height; ++y)
    rows[std::size_t(y)] = const_cast<png_bytep>(pixels.data() + std::size_t(y) * std::size_t(width) * bpp);
  PngIo io;
  std::vector<BYTE> out;
  io.out = &out;
  // Declared after io and out so that it is destroyed before them, as libpng holds a pointer to
  // io.
  PngWriteStructs structs;
  if (!EncodeFrom(io, structs, width, height, indexed, palette, transparentZero, rows))
    throw PngError(std::string("cannot write PNG: ") + (io.message[0] ? io.message : "out of memory"));
  return out;
}

}  // namespace

bool LooksLikePng(const std::vector<BYTE>& bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

PngPicture DecodePng(const std::vector<BYTE>& bytes, const std::string& name) {
  // This only looks at the signature; io.pos still starts at 0, because libpng reads those eight
  // bytes again itself.
  if (!LooksLikePng(bytes)) throw PngError(name + ": not a PNG file");
  PngIo io;
  io.in = &bytes;
  PngPicture result;
  std::vector<png_bytep> rows;
  PngReadStructs structs;
  if (!DecodeInto(io, structs, result, rows)) throw PngError(name + ": bad PNG: " + io.message);
  if (result.width < 1 || result.height < 1) throw PngError(name + ": PNG of no size");
  return result;
}

std::vector<BYTE> EncodeIndexedPng(const std::vector<BYTE>& pixels, LONG width, LONG height,
                                   const std::vector<XPcxRgb>& palette, bool transparentZero) {
  return Encode(pixels, width, height, true, &palette, transparentZero);
}

std::vector<BYTE> EncodeRgbaPng(const std::vector<BYTE>& rgba, LONG width, LONG height) {
  return Encode(rgba, width, height, false, nullptr, false);
}

}  // namespace tools
