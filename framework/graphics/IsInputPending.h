// Whether input of the given message classes waits in the queue: 0xFFFF any message, else
// 0x100 mouse messages, 0x200 key messages, 0x400 left-button messages, 0x800 any button
// message, tested in that order. `remove` is PM_NOREMOVE or PM_REMOVE.
#pragma once
#include "platform/windows/Messages.h"

inline constexpr UINT kInputMouse = 0x100;
inline constexpr UINT kInputKeys = 0x200;
inline constexpr UINT kInputLeftButton = 0x400;
inline constexpr UINT kInputButtons = 0x800;
inline constexpr UINT kInputAny = 0xFFFF;

bool IsInputPending(HWND window, UINT classes, UINT remove);
