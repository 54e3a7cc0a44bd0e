// The wave-out functions of the multimedia library: one wave-out device (device 0, also
// reached through the wave mapper) whose streams play through the platform's mixing stage.
// A stream plays the headers written to it in order; a header is marked WHDR_DONE (and its
// WHDR_INQUEUE flag cleared) once the stage has taken its last byte. Results are the
// multimedia error numbers (platform/base/Mmsystem.h).
//
// The device's volume is this program's own master gain (MixingStage): it never changes the
// host's mixer, and it can be read and set before any output exists and after it has ended.
//
// A machine without a wave-out device (NEBRIX_WAVEOUT=none, or SetWaveOutDeviceCount(0) in
// tests) answers waveOutGetNumDevs with 0 and refuses every call with MMSYSERR_NODRIVER
// (MMSYSERR_BADDEVICEID for device 0).
#pragma once
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"

#include <cstdint>
#include <optional>

using DWORD_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;

struct HWAVEOUT__;
using HWAVEOUT = HWAVEOUT__*;

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;

// waveOutOpen flags.
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
constexpr DWORD WAVE_ALLOWSYNC = 0x0002;
constexpr DWORD WAVE_MAPPED = 0x0004;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_THREAD = 0x00020000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
constexpr DWORD CALLBACK_EVENT = 0x00050000;

// Messages of a function callback.
constexpr UINT WOM_OPEN = 0x3BB;
constexpr UINT WOM_CLOSE = 0x3BC;
constexpr UINT WOM_DONE = 0x3BD;
using WAVECALLBACK = void (*)(HWAVEOUT wave, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

struct WAVEHDR {
  char* lpData = nullptr;
  DWORD dwBufferLength = 0;
  DWORD dwBytesRecorded = 0;
  DWORD_PTR dwUser = 0;
  DWORD dwFlags = 0;
  DWORD dwLoops = 0;
  WAVEHDR* lpNext = nullptr;
  DWORD_PTR reserved = 0;
};
constexpr DWORD WHDR_DONE = 0x00000001;
constexpr DWORD WHDR_PREPARED = 0x00000002;
constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
constexpr DWORD WHDR_ENDLOOP = 0x00000008;
constexpr DWORD WHDR_INQUEUE = 0x00000010;

struct WAVEOUTCAPS {
  WORD wMid = 0;
  WORD wPid = 0;
  UINT vDriverVersion = 0;
  char szPname[32] = {};
  DWORD dwFormats = 0;
  WORD wChannels = 0;
  WORD wReserved1 = 0;
  DWORD dwSupport = 0;
};
using WAVEOUTCAPSA = WAVEOUTCAPS;
constexpr DWORD WAVECAPS_PITCH = 0x0001;
constexpr DWORD WAVECAPS_PLAYBACKRATE = 0x0002;
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;
constexpr DWORD WAVECAPS_SYNC = 0x0010;
constexpr DWORD WAVECAPS_SAMPLEACCURATE = 0x0020;
// The standard formats of dwFormats: 11.025, 22.05 and 44.1 kHz, mono and stereo, 8 and 16 bits.
constexpr DWORD WAVE_FORMAT_1M08 = 0x0001, WAVE_FORMAT_1S08 = 0x0002, WAVE_FORMAT_1M16 = 0x0004,
                WAVE_FORMAT_1S16 = 0x0008, WAVE_FORMAT_2M08 = 0x0010, WAVE_FORMAT_2S08 = 0x0020,
                WAVE_FORMAT_2M16 = 0x0040, WAVE_FORMAT_2S16 = 0x0080, WAVE_FORMAT_4M08 = 0x0100,
                WAVE_FORMAT_4S08 = 0x0200, WAVE_FORMAT_4M16 = 0x0400, WAVE_FORMAT_4S16 = 0x0800;

UINT waveOutGetNumDevs();
// Device 0 or WAVE_MAPPER: the device's name, formats, 2 channels and volume control (with
// separate left and right volumes). Another number: MMSYSERR_BADDEVICEID.
MMRESULT waveOutGetDevCaps(UINT_PTR device, WAVEOUTCAPS* caps, UINT size);
inline MMRESULT waveOutGetDevCapsA(UINT_PTR device, WAVEOUTCAPS* caps, UINT size) {
  return waveOutGetDevCaps(device, caps, size);
}
// PCM of 1 or 2 channels, 8 or 16 bits, 4000 to 96000 samples a second, with the block align
// and average bytes that follow from them; anything else is WAVERR_BADFORMAT. With
// WAVE_FORMAT_QUERY nothing is opened (the handle may be null). Callbacks: CALLBACK_NULL or
// CALLBACK_FUNCTION (called with WOM_OPEN, WOM_DONE and WOM_CLOSE, never with a lock of the
// stage held); other kinds are MMSYSERR_NOTSUPPORTED.
MMRESULT waveOutOpen(HWAVEOUT* wave, UINT device, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
// WAVERR_STILLPLAYING while headers are queued.
MMRESULT waveOutClose(HWAVEOUT wave);
// Sets WHDR_PREPARED; unpreparing a queued header is WAVERR_STILLPLAYING.
MMRESULT waveOutPrepareHeader(HWAVEOUT wave, WAVEHDR* header, UINT size);
MMRESULT waveOutUnprepareHeader(HWAVEOUT wave, WAVEHDR* header, UINT size);
// Queues a prepared header (WAVERR_UNPREPARED otherwise): clears WHDR_DONE and sets
// WHDR_INQUEUE. A write that fails leaves the header's flags as they were.
MMRESULT waveOutWrite(HWAVEOUT wave, WAVEHDR* header, UINT size);
MMRESULT waveOutPause(HWAVEOUT wave);
MMRESULT waveOutRestart(HWAVEOUT wave);
// Marks every queued header done and empties the queue; a paused stream stays paused.
MMRESULT waveOutReset(HWAVEOUT wave);
// The master gain: low word left, high word right, 0 to 0xFFFF. `device` is a handle, device 0
// or the mapper.
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);
// The device number as a handle, for the volume calls.
inline HWAVEOUT WaveOutDeviceHandle(UINT device) { return reinterpret_cast<HWAVEOUT>(std::uintptr_t(device)); }

namespace platform {

// The number of wave-out devices the machine has: NEBRIX_WAVEOUT=none gives 0, otherwise 1;
// tests set it (nullopt returns to the variable's answer).
void SetWaveOutDeviceCount(std::optional<UINT> count);
// The next `count` writes fail with `result` (tests of a failing device); 0 ends it.
void FailWaveOutWrites(int count, MMRESULT result = MMSYSERR_NOMEM);

}  // namespace platform
