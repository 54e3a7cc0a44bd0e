// Any bytes as a RIFF WAVE image: the chunks are found within the image or refused with a
// reason, and the data chunk a device would play lies inside the bytes.
#include "framework/formats/XWaveFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> image(data, size);
  XWaveChunks c;
  std::string why;
  if (ReadWaveChunks(image, c, &why) == MMSYSERR_NOERROR) {
    if (c.dataOffset > size || c.dataSize > size - c.dataOffset || c.formatSize < 16) std::abort();
  } else if (why.empty() || why.find('\n') != std::string::npos) {
    std::abort();
  }
  const std::span<const BYTE> played = WaveDataOrWhole(image);
  if (played.size() > size || (size && (played.data() < data || played.data() + played.size() > data + size))) std::abort();
  return 0;
}
