// The cursor-file reader meets any bytes: a monochrome image of at most 256 by 256 pixels whose
// masks have the rows the image says, with its hot spot inside it, or nothing; an image read
// registers as the program's cursor and is set.
#include "platform/windows/Cursor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform;
  const std::optional<CursorImage> image = ReadCursorFile(data, size);
  if (!image) return 0;
  const std::size_t rowBytes = std::size_t(image->width + 15) / 16 * 2;
  if (image->width < 1 || image->width > 256 || image->height < 1 || image->height > 256 ||
      image->andMask.size() != rowBytes * std::size_t(image->height) || image->xorMask.size() != image->andMask.size() ||
      image->hotX < 0 || image->hotX >= image->width || image->hotY < 0 || image->hotY >= image->height) {
    __builtin_trap();
  }
  if (!RegisterProgramCursor(5000, *image)) __builtin_trap();
  if (LoadCursor(reinterpret_cast<HINSTANCE>(1), 5000) == nullptr) __builtin_trap();
  ForgetProgramCursors();
  return 0;
}
