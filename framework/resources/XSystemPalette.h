// The screen's current system palette, as the display reports it.
#pragma once
#include "framework/formats/XColorQuad.h"

// The 256 entries of the system palette of the screen, flags 0.
void ReadSystemPaletteEntries(XPaletteEntry out[256]);

// The twenty static colours of a 256-colour display at their places, black elsewhere, all
// flags 0.
void StaticSystemColours(XPaletteEntry out[256]);
