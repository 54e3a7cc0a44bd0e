#include "platform/backend/sdl/SdlAudio.h"

#include <cstddef>
#include <cstdio>

namespace platform {

namespace {

// The host's default audio device for the stream, or 0 (the reason on stderr).
SDL_AudioDeviceID OpenDevice(int rate, int channels, SDL_AudioCallback pull, void* self) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "SDL audio: %s\n", SDL_GetError());
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  want.callback = pull;
  want.userdata = self;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (!device) std::fprintf(stderr, "SDL audio device: %s\n", SDL_GetError());
  return device;
}

}  // namespace

bool SdlAudio::OpenAudio(int rate, int channels, AudioFill fill) {
  if (device_) CloseAudio();
  fill_ = std::move(fill);
  device_ = OpenDevice(rate, channels, &SdlAudio::Pull, this);
  if (!device_) {
    // Without a sound card the stream still plays at its rate, so that the program's buffers
    // come back as they would: SDL's dummy driver takes it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    device_ = OpenDevice(rate, channels, &SdlAudio::Pull, this);
    if (device_) std::fprintf(stderr, "SDL audio: no sound card; the sound plays to SDL's dummy driver\n");
  }
  if (!device_) {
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
