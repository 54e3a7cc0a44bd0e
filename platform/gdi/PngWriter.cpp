/*
 * Expands palette indices to RGB triples in memory and then hands the rows to libpng.
 * WritePalettedPng checks the arguments, opens the file and turns failures into CFileException,
 * while WriteRows holds the libpng calls and reports only success or failure.
 */
#include "platform/gdi/PngWriter.h"

#include "platform/base/Exceptions.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace platform {
namespace {

struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

// libpng reports errors by longjmp; keep every C++ object with a destructor outside the
// function that sets the jump point.
bool WriteRows(std::FILE* f, png_bytep* rows, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // An error in the calls below returns here with a nonzero value. png and info are not changed
  // after this point, so both are still valid to free.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void WritePalettedPng(const std::string& path, const BYTE* pixels, int pitch, int width, int height,
                      const Palette256& palette) {
  if (!pixels || width <= 0 || height <= 0 || pitch < width) {
    throw CFileException(CFileException::genericException, -1, path);
  }
  std::vector<BYTE> rgb(static_cast<size_t>(width) * height * 3);
  // The row pointers point into rgb, which therefore must not be resized before WriteRows is done.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const BYTE* src = pixels + static_cast<size_t>(y) * pitch;
    BYTE* dst = &rgb[static_cast<size_t>(y) * width * 3];
    for (int x = 0; x < width; ++x) {
      const Rgb& c = palette[src[x]];
      dst[3 * x] = c.r;
      dst[3 * x + 1] = c.g;
      dst[3 * x + 2] = c.b;
    }
    rows[static_cast<size_t>(y)] = dst;
  }
  FileCloser file{std::fopen(path.c_str(), "wb")};
  if (!file.f) CFileException::ThrowErrno(errno, path);
  if (!WriteRows(file.f, rows.data(), width, height)) {
    throw CFileException(CFileException::hardIO, -1, path);
  }
  // FileCloser ignores the result of fclose, so flushing here is what turns a late write error,
  // such as a full disk, into an exception.
  if (std::fflush(file.f) != 0) CFileException::ThrowErrno(errno, path);
}

}  // namespace platform
