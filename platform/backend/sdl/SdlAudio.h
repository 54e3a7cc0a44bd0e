// The SDL backend's audio output: one SDL audio device that pulls the stream.
#pragma once
#include "platform/backend/AudioOutput.h"

#include <SDL.h>

namespace platform {

class SdlAudio final : public AudioOutput {
 public:
  SdlAudio() = default;
  ~SdlAudio() override { CloseAudio(); }
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool OpenAudio(int rate, int channels, AudioFill fill) override;
  void CloseAudio() override;
  void LockAudio() override;
  void UnlockAudio() override;

 private:
  static void Pull(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  AudioFill fill_;
};

}  // namespace platform
