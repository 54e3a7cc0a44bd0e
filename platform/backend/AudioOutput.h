// The host's audio output as a backend gives it: one stream of signed 16-bit interleaved
// samples that the backend pulls, on a thread of its own, through a fill callback. Everything
// above it (wave-out devices, their buffers, the mixing stage: platform/audio/) feeds this one
// stream.
#pragma once
#include "platform/base/WinTypes.h"

#include <functional>

namespace platform {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // `fill` writes `bytes` bytes of samples into `out`; it runs on the backend's audio thread.
  using AudioFill = std::function<void(BYTE* out, int bytes)>;
  // Starts the stream at `rate` samples a second on `channels` channels; false when the host
  // has no such output (the reason on stderr).
  virtual bool OpenAudio(int rate, int channels, AudioFill fill) = 0;
  virtual void CloseAudio() = 0;
  // Guard what the fill callback shares with the UI thread: while locked, it does not run.
  virtual void LockAudio() = 0;
  virtual void UnlockAudio() = 0;
};

}  // namespace platform
