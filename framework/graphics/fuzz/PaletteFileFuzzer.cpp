// libFuzzer target: the BMP and PCX palette readers and the bitmap-resource loader.
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"

#include "platform/base/Exceptions.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    CPalId::ParseBmpPalette(data, size);
  } catch (const CException&) {
  }
  try {
    CPalId::ParsePcxPalette(data, size);
  } catch (const CException&) {
  }
  try {
    CPalId pal;
    CDibG dib;
    dib.LoadBitmapBytes(data, size, pal);
  } catch (const CException&) {
  }
  return 0;
}
