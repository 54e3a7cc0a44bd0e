// The component object library's start and end for a thread. Nothing here is made of component
// objects (shortcuts and the like are the platform's own calls), so both only answer as
// Windows does.
#pragma once
#include "platform/base/WinTypes.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

// S_OK; the reserved argument is ignored.
inline HRESULT CoInitialize(void* = nullptr) { return S_OK; }
inline void CoUninitialize() {}
