/*
 * Doubles Low for the test program: 2 * 2 gives 4.
 */
#pragma once
#include "src/low/Low.h"

inline int Twice() { return 2 * Low(); }
