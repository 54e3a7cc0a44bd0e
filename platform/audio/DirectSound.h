// The DirectSound objects the sound layer reaches through "DirectSoundCreate" of the library
// "DSound" (platform/windows/Libraries.h), as DirectSound's documentation describes them: the
// object with its cooperative level and buffer creation, and buffers with lock, unlock, play,
// stop, status, volume (hundredths of a decibel), pan and frequency.
//
// The library is our own stand-in (InstallDirectSoundLibrary, made by the platform at start):
// every secondary buffer is a source of the platform's mixing stage, which converts a buffer of
// another rate (a half-speed loop at 11025 Hz, say) to the output's. The primary buffer only
// records that it plays. There is a device while the machine has a wave-out device.
#pragma once
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"
#include "platform/windows/Messages.h"

using HRESULT = LONG;
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_GENERIC = HRESULT(0x80004005u);
constexpr HRESULT DSERR_UNSUPPORTED = HRESULT(0x80004001u);
constexpr HRESULT DSERR_OUTOFMEMORY = HRESULT(0x8007000Eu);
constexpr HRESULT DSERR_INVALIDPARAM = HRESULT(0x80070057u);
constexpr HRESULT DSERR_NOAGGREGATION = HRESULT(0x80040110u);
constexpr HRESULT DSERR_ALLOCATED = HRESULT(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = HRESULT(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDCALL = HRESULT(0x88780032u);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = HRESULT(0x88780046u);
constexpr HRESULT DSERR_BADFORMAT = HRESULT(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = HRESULT(0x88780078u);

// Cooperative levels.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer description flags.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;

// Play flags, status bits and lock flags.
constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

// Volume in hundredths of a decibel of attenuation, pan from full left to full right.
constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 100000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

struct GUID {
  DWORD data1 = 0;
  WORD data2 = 0, data3 = 0;
  BYTE data4[8] = {};
};

// What a buffer is to be: dwSize must be the structure's size; a primary buffer has no size
// and no format; a secondary one both.
struct DSBUFFERDESC {
  DWORD dwSize = 0;
  DWORD dwFlags = 0;
  DWORD dwBufferBytes = 0;
  DWORD dwReserved = 0;
  WAVEFORMATEX* lpwfxFormat = nullptr;
};

// The reference count every DirectSound object carries: the last Release deletes it.
class IDirectSoundUnknown {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IDirectSoundUnknown() = default;
};

class IDirectSoundBuffer : public IDirectSoundUnknown {
 public:
  virtual HRESULT GetStatus(DWORD* status) = 0;
  // Bytes from the start of the buffer.
  virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
  virtual HRESULT SetCurrentPosition(DWORD position) = 0;
  virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
  virtual HRESULT GetVolume(LONG* volume) = 0;
  virtual HRESULT GetPan(LONG* pan) = 0;
  virtual HRESULT GetFrequency(DWORD* frequency) = 0;
  // Hands out the bytes from `offset` (one part, or two when they wrap round the end); what is
  // written there is the buffer's once Unlock gives the same parts back.
  virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                       DWORD flags) = 0;
  virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
  // Plays from the current position; once through (then it stops at the end) or, with
  // DSBPLAY_LOOPING, round and round until Stop.
  virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
  virtual HRESULT Stop() = 0;
  // DSBVOLUME_MIN (silence) to DSBVOLUME_MAX; needs DSBCAPS_CTRLVOLUME.
  virtual HRESULT SetVolume(LONG volume) = 0;
  // DSBPAN_LEFT to DSBPAN_RIGHT: the other side is attenuated by |pan| hundredths of a decibel;
  // needs DSBCAPS_CTRLPAN.
  virtual HRESULT SetPan(LONG pan) = 0;
  // DSBFREQUENCY_MIN to DSBFREQUENCY_MAX samples a second, or the format's own; needs
  // DSBCAPS_CTRLFREQUENCY.
  virtual HRESULT SetFrequency(DWORD frequency) = 0;
};

class IDirectSound : public IDirectSoundUnknown {
 public:
  virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
  // DSERR_PRIOLEVELNEEDED before a cooperative level is set.
  virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) = 0;
};

// "DirectSoundCreate"(device GUID or null for the default device, out object, outer object).
using DirectSoundCreateProc = HRESULT (*)(GUID* device, IDirectSound** object, void* outer);

namespace platform {

// Puts the stand-in into the table of libraries as "DSound".
void InstallDirectSoundLibrary();
// DirectSound objects and buffers made and not yet released (tests).
int LiveDirectSoundObjects();

}  // namespace platform
