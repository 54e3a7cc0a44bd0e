// The one rule that turns a user's name into a file or folder name: the per-user settings
// file ("<name>.ini") and anything else named after a user go through it, so that no name can
// reach outside the user's folder or collide with a device name.
//
// Characters that Windows forbids in names (control characters, \ / : * ? " < > |) and the
// escape character % itself become %XX (two upper-case hex digits); a leading dot and
// trailing dots and blanks (which Windows would drop) are escaped the same way; a reserved
// device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, alone or before a dot) has its first
// character escaped; an empty name becomes "%00". The mapping is one to one, so two
// different names never share a file, and a name that needs no escape stays as it is.
#pragma once
#include "framework/core/XString.h"

// The file-name form of a user name (without extension).
XString UserNameToFileStem(const XString& userName);
// The name of the user's settings file in the user's folder: the file stem and ".ini". The
// per-user store opens it, and the users store moves it when a user is renamed.
XString UserSettingsFileName(const XString& userName);
// The user's name back from its file-name form (the inverse of UserNameToFileStem).
XString FileStemToUserName(const XString& stem);
