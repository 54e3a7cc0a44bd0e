// The heap pool of the main program: its own hard ceiling, the "Memory Ceiling" of the start-up
// preferences (16 MB unless set, never below 8 MB), kept by the framework's counting allocator
// apart from its purge ceiling. Past it an allocation purges cached data and then fails.
#pragma once
#include "platform/base/WinTypes.h"

class WPrefs;
class XPrefs;

// Sets the pool up; 0 on success, else the refusal's message (1059: the ceiling was refused,
// as when more than it is already in use). The small-block threshold ("SubAlloc Threshold")
// is read and kept: the program's heap serves small blocks from its own small-object pool.
UINT SetUpHeapPool(const WPrefs& prefs, XPrefs& store);
// The small-block threshold the pool was set up with (the low 16 bits of the setting).
WORD GetSmallBlockThreshold();
