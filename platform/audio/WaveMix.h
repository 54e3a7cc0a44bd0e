// The WaveMix library the sound layer reaches by name ("WavMix32") and its eight functions, in
// the structures WaveMix publishes.
//
// The library is our own stand-in (InstallWaveMixLibrary, made by the platform at start): a
// session mixes its channels (up to 16) into one source of the platform's mixing stage, at
// 22050 Hz unless its configuration names 11, 22 or 44 kHz, 16-bit, with the configuration's
// channel count. A wave is opened from memory only (a RIFF WAVE image of PCM, 8 or 16 bits, 1
// or 2 channels, any rate: converted to the session's format as it is opened) and is a copy,
// so the caller's memory is free at once; the session frees a wave itself when its last play
// ends or is flushed, and every wave it still holds when it is closed.
#pragma once
#include "platform/audio/WaveOut.h"
#include "platform/base/Mmsystem.h"
#include "platform/base/WinTypes.h"
#include "platform/windows/Messages.h"

struct MIXCONFIG {
  WORD wSize = sizeof(MIXCONFIG);
  DWORD dwFlags = 0;
  WORD wChannels = 0;
  WORD wSamplingRate = 0;  // 11, 22 or 44 (kHz) with WMIX_CONFIG_SAMPLINGRATE
};
constexpr DWORD WMIX_CONFIG_CHANNELS = 0x1;
constexpr DWORD WMIX_CONFIG_SAMPLINGRATE = 0x2;

struct WAVEFORMAT {
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
};
struct PCMWAVEFORMAT {
  WAVEFORMAT wf;
  WORD wBitsPerSample = 0;
};

// An opened wave: its format (the session's) and its samples.
struct MIXWAVE {
  PCMWAVEFORMAT pcm;
  WAVEHDR wh;
  char szWaveFilename[16] = {};
};

struct MIXPLAYPARAMS {
  WORD wSize = sizeof(MIXPLAYPARAMS);
  HANDLE hMixSession = nullptr;
  int iChannel = 0;
  MIXWAVE* lpMixWave = nullptr;
  HWND hWndNotify = nullptr;
  DWORD dwFlags = 0;
  WORD wLoops = 0;  // further passes; 0xFFFF: until flushed
};

// WaveMixOpenChannel.
constexpr DWORD WMIX_OPENSINGLE = 0;
constexpr DWORD WMIX_OPENALL = 1;
constexpr DWORD WMIX_OPENCOUNT = 2;
// WaveMixOpenWave.
constexpr DWORD WMIX_FILE = 0x0001;
constexpr DWORD WMIX_RESOURCE = 0x0002;
constexpr DWORD WMIX_MEMORY = 0x0004;
// WaveMixPlay.
constexpr DWORD WMIX_QUEUEWAVE = 0x00;
constexpr DWORD WMIX_CLEARQUEUE = 0x01;
constexpr DWORD WMIX_USELRUCHANNEL = 0x02;
constexpr DWORD WMIX_HIPRIORITY = 0x04;
constexpr DWORD WMIX_WAIT = 0x08;
// WaveMixFlushChannel.
constexpr DWORD WMIX_ALL = 0x0001;
constexpr DWORD WMIX_NOREMIX = 0x0002;

constexpr WORD WMIX_LOOP_FOREVER = 0xFFFF;

// The eight functions: results are multimedia errors (0 none, 5 a bad session, 11 a bad
// channel or structure).
using WaveMixConfigureInitProc = HANDLE (*)(MIXCONFIG* config);
using WaveMixOpenChannelProc = UINT (*)(HANDLE session, int channel, DWORD flags);
using WaveMixActivateProc = UINT (*)(HANDLE session, BOOL activate);
using WaveMixPumpProc = void (*)();
// `name` is the MMIOINFO of the memory with WMIX_MEMORY (fccIOProc 'MEM ', pchBuffer, cchBuffer).
using WaveMixOpenWaveProc = MIXWAVE* (*)(HANDLE session, LPSTR name, HINSTANCE instance, DWORD flags);
using WaveMixPlayProc = UINT (*)(MIXPLAYPARAMS* params);
using WaveMixFlushChannelProc = UINT (*)(HANDLE session, int channel, DWORD flags);
using WaveMixCloseSessionProc = UINT (*)(HANDLE session);

namespace platform {

// Puts the stand-in into the table of libraries as "WavMix32".
void InstallWaveMixLibrary();
// Waves the sessions hold, and the calls of WaveMixPump so far (tests).
int LiveWaveMixWaves();
int WaveMixPumpCount();
// The next `count` activations (WaveMixActivate with TRUE) fail with MMSYSERR_ALLOCATED, as
// when another program holds the wave-out device (tests).
void FailWaveMixActivations(int count);

}  // namespace platform
