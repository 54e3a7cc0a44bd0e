// libFuzzer target: the 'ANIM' sequence reader in both byte orders, and every entry it answers.
#include "framework/formats/XAnimFormat.h"

#include "platform/base/Exceptions.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool swap : {false, true}) {
    // A new copy for each byte order, so whatever the calls do to the bytes in one pass cannot
    // reach the next.
    std::vector<BYTE> copy(data, data + size);
    try {
      const XAnimLayout l = swap ? SwapAnimSequence(copy.data(), copy.size())
                                 : ParseAnimLayout(copy.data(), copy.size());
      MarkFirstFrameKeys(copy.data(), l);
      // Adding up one field of each answer gives every read a use.
      long sum = 0;
      for (std::size_t i = 0; i < l.refCount; ++i) sum += ReadAnimRef(copy.data(), l, i).id;
      for (std::uint32_t f = 0; f < l.frameCount; ++f) {
        sum += ReadAnimFrame(copy.data(), l, f).event;
        for (std::uint32_t t = 0; t < l.trackCount; ++t) sum += ReadAnimKey(copy.data(), l, f, t).x;
      }
      (void)sum;
      // Decodes from the untouched input, since the copy may already have been converted and would
      // then be swapped twice.
      DecodeAnimSequence(data, size, swap);
    } catch (const CException&) {
    }
  }
  return 0;
}
