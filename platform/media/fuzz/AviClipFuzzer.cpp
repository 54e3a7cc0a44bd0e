// The player's reader meets any bytes: what it takes from the file (sizes, frame counts and
// times, palettes, the sound) is checked before use, and a clip it accepts decodes frame by
// frame, forwards and back, into the display's colours without reading or writing out of
// bounds.
#include "platform/media/AviClip.h"
#include "platform/media/ClipColours.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::media;
  ClipLimits limits;
  limits.maxPixels = 1 << 20;
  limits.maxVideoBytes = 16 << 20;
  limits.maxAudioBytes = 16 << 20;
  std::unique_ptr<AviClip> clip;
  try {
    clip = AviClip::Open(std::vector<BYTE>(data, data + size), limits);
  } catch (const ClipError&) {
    return 0;
  }
  if (clip->Width() <= 0 || clip->Height() <= 0 || clip->FrameCount() == 0) __builtin_trap();
  ClipTarget target;
  for (int i = 0; i < 256; ++i) {
    target.colours.push_back(ClipRgb{BYTE(i), BYTE(i * 3), BYTE(255 - i)});
    target.device.push_back(BYTE(i));
  }
  ClipColours colours;
  colours.SetTarget(target);
  ClipPicture picture;
  std::vector<BYTE> out;
  const std::uint64_t last = clip->FrameCount() - 1;
  const std::uint64_t ticks[] = {0, 1, last / 2, last, 0, last};
  for (std::uint64_t t : ticks) {
    clip->DecodeThrough(t, picture);
    if (!picture.pixels.empty()) colours.Map(picture, out);
    (void)clip->TickToMs(t);
    (void)clip->MsToTick(clip->TickToMs(t));
  }
  return 0;
}
