// The program-wide wave format every device plays, and the switches the devices read.
#pragma once
#include "platform/base/Mmsystem.h"

class CSoundDevice;

// Builds a PCM record (block align = channels x bits / 8, average bytes = rate x block align).
// Without a device it is stored. With one, an equal record changes nothing; otherwise it is
// stored and the device told (OnFormatChanged); a refusal puts the old record back, tells the
// device again and answers the refusal.
MMRESULT SetWaveFormat(CSoundDevice* device, WORD channels, DWORD samplesPerSec, WORD bitsPerSample);
// The format; an unset one (tag 0) first becomes 2 channels, 22050 Hz, 16 bits.
MMRESULT GetWaveFormat(CSoundDevice* device, WAVEFORMATEX& out);
// The record as it stands (all zero while unset).
const WAVEFORMATEX& CurrentWaveFormat();

// Off at start: when on, a device would take each sound's format from its own 'fmt ' chunk.
bool GetOwnFormatSwitch();
void SetOwnFormatSwitch(bool on);
// On at start: the mixer and DirectSound play the 'data' chunk of an image that starts with
// "RIFF" (CSoundMemReader::PlayableBytes) instead of its header bytes.
bool GetDataChunkSwitch();
void SetDataChunkSwitch(bool on);

// DirectSound may be chosen unless the start-up preferences say "Ignore DirectSound".
bool GetDirectSoundAllowed();
void SetDirectSoundAllowed(bool allowed);

// Tests start from the state of a fresh run: the format unset, the switches as at start.
void ResetSoundFormatForTests();
