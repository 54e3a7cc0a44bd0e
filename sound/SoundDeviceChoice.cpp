/*
 * Picks a sound device class, makes and starts its device, and keeps the program's sound-active
 * state. ChooseSoundDevice uses the class it is given or the automatic choice, and hands the
 * device over only once it has started. CloseSoundDevice is the way back: it detaches the device
 * from the channels, shuts it down and deletes it. The probes for DirectSound and WaveMix release
 * what they load, so the chosen device has to load its library itself.
 */
#include "sound/SoundDeviceChoice.h"

#include "framework/services/XMachineServices.h"
#include "platform/audio/DirectSound.h"
#include "platform/audio/WaveOut.h"
#include "platform/base/Exceptions.h"
#include "platform/windows/Libraries.h"
#include "sound/CDirectSound.h"
#include "sound/CNoSound.h"
#include "sound/COrvnSound.h"
#include "sound/CWaveMixSound.h"
#include "sound/CSoundChannel.h"
#include "sound/SoundFormat.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Read by the own mixer's timer thread too.
std::atomic<bool> g_soundActive{false};

bool HasMaker(const CSoundDeviceClass& cls) { return static_cast<bool>(cls.create); }

// The high bit is clear on the NT family, and the low byte is the major version. So 0x80000004
// passes, while 0x80000A03 fails because its low byte is 3.
bool IsWindows95Family() {
  const DWORD version = GetOSVersionWord();
  return (version & 0x80000000u) && (version & 0xFF) >= 4;
}

// "DSound" loads (once to see that it is there, once for the call) and its DirectSoundCreate
// makes an object of the default device, which is released at once.
bool DirectSoundWorks() {
  HMODULE library = LoadLibraryA("DSound");
  if (!library) return false;
  FreeLibrary(library);
  library = LoadLibraryA("DSound");
  if (!library) return false;
  bool works = false;
  if (auto create = reinterpret_cast<DirectSoundCreateProc>(GetProcAddress(library, "DirectSoundCreate"))) {
    IDirectSound* object = nullptr;
    if (create(nullptr, &object, nullptr) == DS_OK && object) {
      // The object must go before the library is freed, since its code lives there.
      object->Release();
      works = true;
    }
  }
  FreeLibrary(library);
  return works;
}

bool WaveMapperAnswers() {
  WAVEOUTCAPS caps;
  return waveOutGetDevCaps(WAVE_MAPPER, &caps, sizeof caps) == MMSYSERR_NOERROR;
}

bool WaveMixLoads() {
  HMODULE library = LoadLibraryA("WavMix32");
  if (!library) return false;
  FreeLibrary(library);
  return true;
}

}  // namespace

// Each class record is a static made on first use, so it is ready however early it is asked for.
// It is returned as a changeable reference so that its maker can be replaced.
CSoundDeviceClass& NoSoundClass() {
  static CSoundDeviceClass cls{"CNoSound", [] { return std::unique_ptr<CSoundDevice>(new CNoSound); }};
  return cls;
}
CSoundDeviceClass& MixerSoundClass() {
  static CSoundDeviceClass cls{"COrvnSound", [] { return std::unique_ptr<CSoundDevice>(new COrvnSound); }};
  return cls;
}
CSoundDeviceClass& DirectSoundClass() {
  static CSoundDeviceClass cls{"CDirectSound", [] { return std::unique_ptr<CSoundDevice>(new CDirectSound); }};
  return cls;
}
CSoundDeviceClass& WaveMixSoundClass() {
  static CSoundDeviceClass cls{"CWaveMixSound", [] { return std::unique_ptr<CSoundDevice>(new CWaveMixSound); }};
  return cls;
}

// An empty function takes the maker away, and the automatic choice then skips the class.
void InstallSoundDeviceMaker(CSoundDeviceClass& cls, std::function<std::unique_ptr<CSoundDevice>()> create) {
  cls.create = std::move(create);
}

CSoundDeviceClass* ForcedSoundDeviceClass() {
  const char* forced = std::getenv("NEBRIX_SOUND");
  // An empty variable counts as unset and gives no message.
  if (!forced || !*forced) return nullptr;
  struct Name {
    const char* name;
    CSoundDeviceClass& (*cls)();
  };
  for (const Name& n : {Name{"mixer", &MixerSoundClass}, Name{"directsound", &DirectSoundClass},
                        Name{"wavemix", &WaveMixSoundClass}, Name{"none", &NoSoundClass}})
    if (strcasecmp(forced, n.name) == 0) return &n.cls();
  static bool told = false;
  if (!told) std::fprintf(stderr, "NEBRIX_SOUND: unknown device \"%s\" (mixer, directsound, wavemix or none)\n", forced);
  told = true;
  return nullptr;
}

CSoundDeviceClass& GetAutoSoundDeviceClass() {
  // A forced class skips every probe below, even the test for a maker; without one,
  // ChooseSoundDevice answers MMSYSERR_NOMEM.
  if (CSoundDeviceClass* forced = ForcedSoundDeviceClass()) return *forced;
  if (HasMaker(DirectSoundClass()) && GetDirectSoundAllowed() && IsWindows95Family() && DirectSoundWorks())
    return DirectSoundClass();
  if (HasMaker(MixerSoundClass()) && WaveMapperAnswers()) return MixerSoundClass();
  if (HasMaker(WaveMixSoundClass()) && WaveMixLoads()) return WaveMixSoundClass();
  return NoSoundClass();
}

MMRESULT ChooseSoundDevice(CSoundDeviceClass* cls, std::unique_ptr<CSoundDevice>& device) {
  // The old device goes first because two may not be able to exist together: the constructor of
  // CWaveMixSound throws while another one has its library loaded.
  device.reset();
  if (!cls) cls = &GetAutoSoundDeviceClass();
  std::unique_ptr<CSoundDevice> made;
  try {
    if (cls->create) made = cls->create();
  } catch (const CException&) {
    made.reset();
  } catch (const std::bad_alloc&) {
    made.reset();
  }
  if (!made) return MMSYSERR_NOMEM;
  MMRESULT result = MMSYSERR_NOERROR;
  try {
    result = made->Startup();
  } catch (const CException&) {
    result = MMSYSERR_ERROR;
  }
  if (result != MMSYSERR_NOERROR) {
    // The result and any class-library exception of this shutdown are dropped, so the caller gets
    // the error of the start.
    try {
      made->Shutdown();
    } catch (const CException&) {
    }
    return result;
  }
  device = std::move(made);
  return MMSYSERR_NOERROR;
}

MMRESULT CloseSoundDevice(std::unique_ptr<CSoundDevice>& device) {
  // The caller's pointer is already empty while the device shuts down, and the device is deleted
  // on return, whatever the result.
  std::unique_ptr<CSoundDevice> taken = std::move(device);
  if (!taken) return MMSYSERR_NOERROR;
  // The channels never reach a device that is gone.
  if (GetCurrentSoundDevice() == taken.get()) SetCurrentSoundDevice(nullptr);
  MMRESULT result = MMSYSERR_NOERROR;
  try {
    result = taken->Shutdown();
  } catch (const CException&) {
    result = MMSYSERR_ERROR;
  }
  return result;
}

MMRESULT SetSoundActive(CSoundDevice* device, BOOL active, BOOL release) {
  const bool on = active != 0;
  // After a call with active 0 and release 0 the state is still on, so the next activation ends
  // here and does not reach the device.
  if (on == g_soundActive) return MMSYSERR_NOERROR;
  if (!on) {
    if (device) device->Stop(kAllChannels);
    if (!release) return MMSYSERR_NOERROR;
  }
  // The state changes before the device is told and stays on if Activate fails. CWaveMixSound
  // depends on this, because its Service retries only while sound is active.
  g_soundActive = on;
  return device ? device->Activate(active) : MMSYSERR_NOERROR;
}

bool GetSoundActive() { return g_soundActive; }
void ResetSoundActiveForTests() { g_soundActive = false; }
