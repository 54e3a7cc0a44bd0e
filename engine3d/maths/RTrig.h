// Angles of the engine are 16.16 degrees. Sines and cosines come from a table of whole degrees
// with linear interpolation between them, so that every machine draws the same pictures.
#pragma once
#include "platform/base/WinTypes.h"

// 360.0 as a 16.16 word: the full turn by which angles wrap.
inline constexpr LONG kFullTurn = 0x1680000;

// Entry i (0..360) of the cosine table: cos(i degrees) in 16.16, as the engine's table holds
// it (the table is built on first use).
LONG CosineTableEntry(int degrees);

// The cosine and sine of a 16.16 angle in degrees, interpolated between whole degrees.
void SinCosDegrees(LONG angle, LONG* cosOut, LONG* sinOut);

// a reduced by whole turns toward zero: strictly between -360.0 and 360.0, keeping its sign.
LONG WrapAngle360(LONG angle);
