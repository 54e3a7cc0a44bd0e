// The string-table ids of the main program's start-up, sound, printer and error messages
// (their texts are in programs/nebrix/resources.txt).
#pragma once
#include "platform/base/WinTypes.h"

namespace ids {

// Refusals of start-up (the exclamation icon; 1067 is a warning with the information icon).
constexpr UINT kWindowsTooOld = 1076;
constexpr UINT kWindowsNTWarning = 1067;
constexpr UINT kNeeds256Colours = 1051;
constexpr UINT kMemoryLow = 1059;
constexpr UINT kDiskSpaceLow = 1057;
constexpr UINT kInsertCD = 1045;
constexpr UINT kCDNotFound = 1052;
constexpr UINT kUnknownStartError = 1050;
constexpr UINT kLockUnusable = 6115;  // "%1": what is wrong with the one-copy lock, its path named

// Sound (the information icon; the program goes on silently).
constexpr UINT kSoundDeviceBusy = 1072;
constexpr UINT kSoundFormatNotSupported = 1073;
constexpr UINT kNoSoundDevice = 1074;
constexpr UINT kSoundDeviceUnreachable = 1075;

// Printers (the information icon; only when asked for interactively).
constexpr UINT kNoPrinters = 1071;
constexpr UINT kPrinterNotFound = 6104;  // "%1": the saved printer's name
constexpr UINT kSectionDevices = 5002;   // WIN.INI's section of the installed printers

// Exception reports.
constexpr UINT kUnknownError = 1048;      // the exclamation icon
constexpr UINT kMustExit = 1047;          // the error icon

}  // namespace ids
