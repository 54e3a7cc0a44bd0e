// The drives of the machine: free space and the letters of the drives of a type.
#pragma once
#include "platform/base/WinTypes.h"

#include <string>

// Free and total bytes of the drive's root ("X:\"; letter 0 is the current drive), each as an
// unsigned 32-bit number (clamped, never wrapped); either out value may be null. 1 on success,
// 0 when the system cannot tell.
int GetDriveFreeSpace(char letter, DWORD* freeBytes, DWORD* totalBytes);

// The letters A to Z of the existing drives, in order: every drive when `type` is 0, else the
// drives whose type (GetDriveType of "X:\") equal to `type` is `include`. 1 when at least one
// letter was found; the letters are replaced in either case.
int GetDrivesOfType(std::string& letters, UINT type, bool include);
