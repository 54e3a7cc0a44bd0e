// The text of a class-library exception as the shell shows it: the work files keep it as
// their error text, and the report of an exception that reached the message loop shows it.
#pragma once
#include "framework/core/XString.h"
#include "platform/base/Exceptions.h"

// The longest text kept: what the class library's 255-character buffer holds before its NUL.
inline constexpr size_t kMaxExceptionText = 254;

// The exception's message, cut to kMaxExceptionText bytes; empty when it has none.
XString GetExceptionText(const CException& exception);
