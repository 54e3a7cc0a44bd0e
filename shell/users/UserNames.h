// The users store's one rule for names, whatever brings them (the login, the adult dialog's
// Users page, the users' own ini files): blanks at both ends are dropped, a name keeps at most
// 31 characters, names are told apart without regard to case, and a name may not hold control
// characters or any of  " * ? \ / .  (the characters the name fields refuse). A name becomes
// a file name only through the framework's UserNameToFileStem, so even a name that passes
// these rules (":" or "CON" for instance) names a file inside its user's folder and nowhere
// else.
#pragma once
#include "framework/core/XString.h"

inline constexpr size_t kMaxUserNameLength = 31;
inline constexpr char kRefusedUserNameCharacters[] = "\"*?\\/.";

// White space removed at both ends.
XString TrimUserName(const XString& name);
// Trimmed, cut to its first 31 characters, trimmed again.
XString NormalizeUserName(const XString& name);
// A normalised name that may name a user: not empty, no control character, none of the
// refused characters.
bool IsAcceptableUserName(const XString& normalized);
// Upper case by the system's character mapping (the Windows Latin-1 code page).
XString UpperUserName(const XString& name);
// The same user: equal once both are normalised and in upper case.
bool SameUserName(const XString& a, const XString& b);
