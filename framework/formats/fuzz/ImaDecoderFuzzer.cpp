// Any bytes as an 'IMA ' sound: decoded into the program's format (8 and 16 bits) or refused
// with a reason, never reading past the image or writing past the decoded samples; any bytes
// as one block of codes.
#include "framework/formats/CSimpleAdpcm.h"
#include "framework/formats/XImaAdpcm.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const BYTE> image(data, size);
  for (WORD bits : {WORD(8), WORD(16)}) {
    CSimpleAdpcm d;
    const MMRESULT r = d.Decode(image, platform::PcmFormat(1, 22050, bits));
    if (r == MMSYSERR_NOERROR) {
      if (d.GetImage().size() != CSimpleAdpcm::kDataOffset + d.GetDataSize()) std::abort();
    } else if (!d.GetImage().empty() || d.GetReason().empty()) {
      std::abort();
    }
  }
  for (int channels : {1, 2}) {
    std::vector<SHORT> out(ima::SamplesPerBlock(channels, size) + 1);
    if (ima::DecodeBlock(image, channels, out) > std::ptrdiff_t(out.size())) std::abort();
  }
  return 0;
}
