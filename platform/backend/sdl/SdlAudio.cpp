#include "platform/backend/sdl/SdlAudio.h"

#include <cstddef>
#include <cstdio>

namespace platform {

bool SdlAudio::OpenAudio(int rate, int channels, AudioFill fill) {
  if (device_) CloseAudio();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
    return false;
  }
  fill_ = std::move(fill);
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  want.callback = &SdlAudio::Pull;
  want.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!device_) {
    std::fprintf(stderr, "SDL audio device: %s\n", SDL_GetError());
    fill_ = nullptr;
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::CloseAudio() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  fill_ = nullptr;
}

void SdlAudio::LockAudio() {
  if (device_) SDL_LockAudioDevice(device_);
}

void SdlAudio::UnlockAudio() {
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Pull(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  if (audio->fill_) {
    audio->fill_(stream, len);
  } else {
    SDL_memset(stream, 0, static_cast<std::size_t>(len));
  }
}

}  // namespace platform
