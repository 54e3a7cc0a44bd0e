// The fonts of dialogs and the dialog units that follow from them. A template's face and point
// size become a FreeType face of the layer at 96 pixels an inch ("MS Sans Serif", "Helv" and the
// other sans-serif faces: DejaVu Sans; "Courier New": DejaVu Sans Mono). The base units of a
// font are the average width of its letters (Windows' rounding) and its height; a dialog unit
// is a quarter of the first across and an eighth of the second down.
#pragma once
#include "platform/gdi/Font.h"
#include "platform/windows/Window.h"

#include <string>

namespace platform {

// The pixel height of a point size on the display: -MulDiv(points, 96, 72).
int PointsToPixelHeight(int points);
// Null when no font can be made.
HFONT CreateDialogFont(const std::string& face, int points, int weight = 400, bool italic = false);
// The font of dialogs without a font of their own ("MS Sans Serif" 8): a stock object.
HFONT DefaultDialogFont();
// x: (width of "A".."Z" and "a".."z" / 26 + 1) / 2; y: the font's cell height.
SIZE FontBaseUnits(HFONT font);
// Dialog units to pixels with the base units.
RECT DialogUnitsToPixels(const RECT& units, SIZE base);

}  // namespace platform

// The system's base units (those of the system font): x in the low word, y in the high word.
LONG GetDialogBaseUnits();
// Dialog units of the dialog to pixels; FALSE when the window is no dialog.
BOOL MapDialogRect(HWND dialog, RECT* rect);
