// Whether a wave-out device can be used: start-up asks it of the wave mapper before it asks
// the mapper whether it can play the program's format.
#pragma once
#include "platform/base/WinTypes.h"

// 1 when the id is the wave mapper (-1) or below the number of wave-out devices, and the
// device's capabilities can be read; else 0.
int IsWaveDeviceValid(UINT deviceId);
