// Tiles a bitmap resource over a rectangle of a device context.
#pragma once
#include "platform/gdi/DeviceContext.h"
#include "platform/base/WinTypes.h"

// Draws bitmap resource `id` over `rect` in tiles whose top-left corners fall on `origin`
// (plus whole multiples of the tile size), clipped to the rectangle. False, drawing nothing,
// when the bitmap or a memory context cannot be made.
bool TileBitmap(HDC dc, const RECT& rect, UINT id, const POINT& origin);
