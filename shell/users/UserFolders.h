// The users' folders on disk: "Kid" and a number from 0 to 99998 in five digits, directly in
// the program folder, each with its "ORVNKID.INI". Only such folders are ever taken for user
// folders, read or deleted; links are never followed.
#pragma once
#include "framework/core/XPath.h"
#include "framework/core/XString.h"
#include "platform/base/WinTypes.h"

class SUserList;
struct SUser;

inline constexpr DWORD kLastUserFolderNumber = 99998;

// The program file's folder without its trailing backslash (a drive's root keeps it).
XFolderPath GetUsersRootFolder();
// "<program folder>\Kid<number in five digits>".
XFolderPath UserFolderPath(const XFolderPath& programFolder, DWORD number);
// "Kid" (any case) followed by exactly five digits.
bool IsUserFolderName(const XString& name);
// The folder is a user folder directly in the program folder, and not a link.
bool IsUserFolderOf(const XFolderPath& folder, const XFolderPath& programFolder);
// The path names a link on the host (never followed by the users store).
bool IsHostLink(const XString& windowsPath);
// The user's "ORVNKID.INI".
XFilePath KidIniPath(const XFolderPath& userFolder);
// The user's settings file, "<name>.ini" by the rule the per-user store uses.
XFilePath UserSettingsPath(const XFolderPath& userFolder, const XString& userName);

// Makes the first free user folder (nothing there, neither file nor folder) and writes the
// record's name into its "ORVNKID.INI"; the record's folder becomes the new folder. False,
// with nothing left behind, when no folder could be made or its ini file not written.
bool MakeUserFolder(SUser& record, const XFolderPath& programFolder);
// Adds a user for every user folder of the program folder whose "ORVNKID.INI" holds an
// acceptable name (cut to 31 characters).
void ScanUserFolders(SUserList& list, const XFolderPath& programFolder);
// Empties the list and scans the store's program folder again.
void RebuildUserList(SUserList& list);
