// The screen's current system palette, as the display reports it.
#pragma once
#include "framework/graphics/XColorQuad.h"

// The 256 entries of the system palette. Without a palette display, the twenty static colours
// of a 256-colour display (entries 0-9 and 246-255) with black between them.
void ReadSystemPaletteEntries(XPaletteEntry out[256]);

// The twenty static colours of a 256-colour display at their places, black elsewhere, all
// flags 0.
void StaticSystemColours(XPaletteEntry out[256]);
