// The framework's message boxes (a path too long for the system, and the like). The shell
// installs the real message box when it starts; until then a message goes to the standard
// error stream and answers IDOK.
#pragma once
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

#include <functional>

constexpr UINT XMB_OK = 0x00;
constexpr UINT XMB_ICONSTOP = 0x10;
constexpr int XIDOK = 1;

using XMessageBoxHandler = std::function<int(const XString& text, UINT type)>;
// An empty handler restores the default.
void SetMessageBoxHandler(XMessageBoxHandler handler);
int XMessageBox(const XString& text, UINT type);
// The string-table entry `id` in a message box; `fallback` when the table has no such entry.
int XMessageBoxById(UINT id, const char* fallback, UINT type);
