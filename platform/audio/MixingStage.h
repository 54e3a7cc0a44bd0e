// The one mixing stage of the program's sound: every stream the program opens (wave-out, the
// DirectSound and WaveMix stand-ins, a clip's sound) is a source of this stage, converted to
// the output's rate and format (libsamplerate for other rates) and mixed here, then scaled by
// the program's master gain. The backend takes the output: the SDL backend feeds one audio
// device from it, the headless backend consumes it at the output rate on the virtual clock.
//
// With NEBRIX_AUDIO_CAPTURE=PREFIX (or StartCapture) the stage writes PREFIX-mix.wav (the
// output, 22050 Hz stereo 16-bit) and PREFIX-waveout.wav (the bytes of the wave-out streams
// in the format of the first one opened), each sample at its time: sample 0 is time 0 of the
// clock, and a stretch without sound is silence.
#pragma once
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class Backend;

// A source of the stage. Its calls come with the stage's lock held, on the thread that takes
// the output (the SDL audio thread, or the thread that moves the virtual clock).
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual const WAVEFORMATEX& SourceFormat() const = 0;
  // Copies up to `maxFrames` frames from the read position without taking them; 0 when the
  // source has nothing to play now.
  virtual std::size_t PeekFrames(BYTE* out, std::size_t maxFrames) = 0;
  // Takes `frames` frames of what PeekFrames answered.
  virtual void TakeFrames(std::size_t frames) = 0;
  // Whether the taken bytes belong in PREFIX-waveout.wav.
  virtual bool IsWaveOut() const { return false; }

  // Left and right gain, 0 to 1 (the stand-ins' volume and pan); changed under the lock.
  float gainLeft = 1.0f;
  float gainRight = 1.0f;
};

class MixingStage {
 public:
  static constexpr int kRate = 22050;
  static constexpr int kChannels = 2;
  static constexpr int kFrameBytes = 4;  // 16-bit stereo

  static MixingStage& Get();
  ~MixingStage();

  // Adds a source (opening the output on the current backend first when it is not open
  // there) and removes one; after Remove no call reaches the source.
  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  // The lock that guards the sources' state.
  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mutex_); }
  // Work to run once the lock is released after the current fill (callbacks of the sources).
  void Defer(std::function<void()> work);

  // The backend's pull: `bytes` of 16-bit stereo output.
  void Fill(BYTE* out, int bytes);

  // The master gain: low word left, high word right (0xFFFF: unchanged). Kept apart from any
  // output, so that it can be read and set before the output opens and after it closes.
  static DWORD GetMasterGain();
  static void SetMasterGain(DWORD gain);

  // Starts the two captures with this prefix (an empty prefix stops them); false when a file
  // cannot be made. StopCapture finishes the files.
  bool StartCapture(const std::string& prefix);
  void StopCapture();

  // Closes the output and finishes the captures (tests start afresh from here; the program at
  // its end). The sources stay registered and reopen the output at the next Add.
  void Shutdown();

  // Output frames produced since the output opened, and when it opened (clock ms).
  std::uint64_t FramesProduced() const;
  std::uint64_t OutputStartMs() const;
  bool OutputOpen() const;

  // Called by wave-out streams when they open: the first one gives the waveout capture its format.
  void NoteWaveOutFormat(const WAVEFORMATEX& format);

 private:
  MixingStage();
  struct Impl;
  void EnsureOutput();
  std::unique_ptr<Impl> impl_;
  mutable std::recursive_mutex mutex_;
};

}  // namespace platform
