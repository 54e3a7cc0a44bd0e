// Invalidates or updates a window and, to a given depth, its child windows.
#pragma once
#include "platform/windows/Messages.h"

// Refresh flags.
inline constexpr int kRefreshInvalidate = 1;  // InvalidateRect of the whole window, erasing
inline constexpr int kRefreshUpdate = 2;      // UpdateWindow

// `window` null: the application's main window (nothing when there is none). Depth 0 or 1: the
// window alone; 2 and more: its children with depth - 1; -1: the whole tree.
void RefreshWindowTree(HWND window, int flags, int depth);
