// libFuzzer target: animc's decompiler input, an 'ANIM' resource in either byte order. Every
// sequence the reader accepts must give a description that compiles back to it.
#include "tools/animc/AnimC.h"

#include "framework/formats/XAnimFormat.h"
#include "platform/base/Exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool big : {false, true}) {
    XAnimSequence seq;
    try {
      seq = DecodeAnimSequence(data, size, big);
    } catch (const CException&) {
      continue;
    }
    const std::string text = animc::FormatDescription(seq);
    XAnimSequence back;
    try {
      back = animc::ParseDescription(text);
    } catch (const animc::Failure&) {
      std::abort();  // the decompiled description does not compile
    }
    if (animc::FormatDescription(back) != text) std::abort();
  }
  return 0;
}
