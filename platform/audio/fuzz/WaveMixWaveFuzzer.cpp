// Any bytes as the memory image of a WaveMix wave: the stand-in opens a RIFF WAVE image of PCM
// or refuses it, and what it opens plays (once and looping) and is flushed without reading
// past the bytes or the wave's copy.
#include "platform/audio/MixingStage.h"
#include "platform/audio/WaveMix.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/base/MultimediaFile.h"
#include "platform/windows/Libraries.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <class P>
P Get(HMODULE m, const char* name) {
  return reinterpret_cast<P>(GetProcAddress(m, name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::HeadlessBackend* backend = [] {
    auto b = std::make_unique<platform::HeadlessBackend>(1000);
    platform::HeadlessBackend* raw = b.get();
    platform::SetBackend(std::move(b));
    return raw;
  }();
  static HMODULE m = LoadLibraryA("WavMix32");
  if (!m) std::abort();
  MIXCONFIG config;
  config.dwFlags = WMIX_CONFIG_CHANNELS;
  config.wChannels = size % 2 ? 2 : 1;
  HANDLE session = Get<WaveMixConfigureInitProc>(m, "WaveMixConfigureInit")(&config);
  if (!session) std::abort();
  Get<WaveMixOpenChannelProc>(m, "WaveMixOpenChannel")(session, 2, WMIX_OPENCOUNT);
  Get<WaveMixActivateProc>(m, "WaveMixActivate")(session, TRUE);
  // The image in a buffer of its own size, so that a read past it is found.
  std::vector<BYTE> image(data, data + size);
  MMIOINFO info;
  info.fccIOProc = FOURCC_MEM;
  info.pchBuffer = reinterpret_cast<char*>(image.data());
  info.cchBuffer = LONG(image.size());
  MIXWAVE* wave = Get<WaveMixOpenWaveProc>(m, "WaveMixOpenWave")(session, reinterpret_cast<LPSTR>(&info), nullptr, WMIX_MEMORY);
  if (wave) {
    for (int channel = 0; channel < 2; ++channel) {
      MIXPLAYPARAMS p;
      p.hMixSession = session;
      p.iChannel = channel;
      p.lpMixWave = wave;
      p.dwFlags = WMIX_CLEARQUEUE;
      p.wLoops = channel ? WMIX_LOOP_FOREVER : 0;
      if (Get<WaveMixPlayProc>(m, "WaveMixPlay")(&p) != 0) std::abort();
    }
    backend->PullAudio(4 * 3000);
    Get<WaveMixFlushChannelProc>(m, "WaveMixFlushChannel")(session, 0, WMIX_ALL);
  }
  if (Get<WaveMixCloseSessionProc>(m, "WaveMixCloseSession")(session) != 0) std::abort();
  if (platform::LiveWaveMixWaves() != 0) std::abort();
  return 0;
}
