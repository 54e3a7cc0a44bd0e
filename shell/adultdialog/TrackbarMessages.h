// The three messages the owner-drawn controls of the adult dialog (the track bars and the
// rungway bars) send to their parent page.
#pragma once
#include "platform/base/WinTypes.h"

constexpr UINT WM_TRACKBAR_UPDOWN = 1550;  // the Up or Down key was pressed; wParam 0
constexpr UINT WM_TRACKBAR_FOCUS = 1551;   // the control took the keyboard focus; wParam 0
constexpr UINT WM_TRACKBAR_VALUE = 1552;   // the value may have changed; wParam the value
