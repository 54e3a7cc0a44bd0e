// libFuzzer target: animc's description parser. Whatever it accepts must encode, read back and
// describe itself again as the same sequence.
#include "tools/animc/AnimC.h"

#include "framework/formats/XAnimFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  XAnimSequence seq;
  try {
    seq = animc::ParseDescription(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const animc::Failure& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();  // one line
    return 0;
  }
  for (bool big : {false, true}) {
    const std::vector<BYTE> bytes = EncodeAnimSequence(seq, big);
    if (DecodeAnimSequence(bytes.data(), bytes.size(), big) != seq) std::abort();
  }
  const std::string text = animc::FormatDescription(seq);
  if (animc::FormatDescription(animc::ParseDescription(text)) != text) std::abort();
  return 0;
}
