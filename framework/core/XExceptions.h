// The framework's two exception classes, in the class library's exception family. Neither
// carries text of its own: a report of one shows the application's unknown-error message.
#pragma once
#include "platform/base/Exceptions.h"

// Text that is not a number, and other conversion errors of the resource code.
class XDomainException : public CException {};

// A request made before the state it needs exists (per-user settings before the users store
// knows its current user).
class XRangeException : public CException {};
