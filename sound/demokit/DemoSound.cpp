// A demo's sound, set up as the shell sets up the program's (framework/demokit/DemoSound.h).
#include "framework/demokit/DemoSound.h"

#include "platform/audio/WaveOut.h"
#include "platform/base/Clock.h"
#include "sound/CSoundServices.h"
#include "sound/SoundDeviceChoice.h"
#include "sound/SoundStartup.h"

#include <memory>

namespace demokit {
namespace {

// More than this many milliseconds must have passed since the device's last service before
// ServiceDemoSound services it again.
constexpr DWORD kSoundIdleIntervalMs = 165;

struct DemoSoundState {
  std::unique_ptr<CSoundDevice> device;
  // Holds a real level only while haveStartVolume is true; after a failed read nothing is
  // restored.
  DWORD startVolume = 0xFFFFFFFF;
  bool haveStartVolume = false;
};

DemoSoundState& State() {
  static DemoSoundState state;
  return state;
}

}  // namespace

DemoSoundStart StartDemoSound() {
  DemoSoundState& s = State();
  // Read before StartProgramSound runs, so the level kept is the one from before the program's
  // sound was started.
  s.haveStartVolume = waveOutGetVolume(WaveOutDeviceHandle(0), &s.startVolume) == MMSYSERR_NOERROR;
  SoundStartupResult r = StartProgramSound();
  s.device = std::move(r.device);
  InstallSoundServices(true);
  return DemoSoundStart{s.device ? s.device->ClassName() : "none", r.messageId};
}

void ActivateDemoSound(bool active) { SetSoundActive(State().device.get(), active ? TRUE : FALSE, FALSE); }

void ServiceDemoSound() {
  CSoundDevice* d = State().device.get();
  // The cast keeps the comparison signed. A gap of exactly 165 ms does nothing, 166 services the
  // device.
  if (d && platform::TimeDiff(timeGetTime(), d->GetLastServiceTime()) > LONG(kSoundIdleIntervalMs)) d->Service();
}

void StopDemoSound() {
  DemoSoundState& s = State();
  // Undoes StartDemoSound backwards: the services, then the device, and the volume last, once the
  // device has been stopped.
  InstallSoundServices(false);
  StopProgramSound(s.device);
  if (s.haveStartVolume) waveOutSetVolume(WaveOutDeviceHandle(0), s.startVolume);
}

}  // namespace demokit
