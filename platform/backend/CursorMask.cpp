/*
 * Turns a Windows cursor's AND and XOR masks into data and mask bits, one bit per pixel; an image
 * without size or AND mask gives an empty cursor.
 */
#include "platform/backend/CursorMask.h"

#include <cstddef>

namespace platform {

DataMaskCursor ToDataAndMask(const CursorImage& image) {
  DataMaskCursor out;
  if (image.width <= 0 || image.height <= 0 || image.andMask.empty()) return out;
  // Width 20 takes 4 source bytes a row but 3 in the result.
  const int srcStride = ((image.width + 15) / 16) * 2;  // Windows rows are padded to 16 bits
  out.width = (image.width + 7) / 8 * 8;
  out.height = image.height;
  const int dstStride = out.width / 8;
  out.data.assign(static_cast<std::size_t>(dstStride) * static_cast<std::size_t>(image.height), 0);
  out.mask.assign(out.data.size(), 0);
  for (int y = 0; y < image.height; ++y) {
    for (int b = 0; b < dstStride; ++b) {
      const std::size_t s = static_cast<std::size_t>(y * srcStride + b);
      // Missing bytes count as transparent: data 0, mask 0.
      const BYTE a = s < image.andMask.size() ? image.andMask[s] : 0xFF;
      const BYTE x = s < image.xorMask.size() ? image.xorMask[s] : 0x00;
      const std::size_t d = static_cast<std::size_t>(y * dstStride + b);
      out.data[d] = static_cast<BYTE>(~(a ^ x));
      out.mask[d] = static_cast<BYTE>(~a);
    }
  }
  return out;
}

}  // namespace platform
