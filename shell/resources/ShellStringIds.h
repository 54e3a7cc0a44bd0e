// The string-table ids of the shell's settings, files and names. Settings are addressed by
// section and key ids whose texts come from the main program's string table
// (shell/resources/resources.txt); the texts are the names stored in the registry and in the
// ini files, so they never change.
#pragma once
#include "platform/base/WinTypes.h"

namespace ids {

// The maker's registry key, the product title (also the application's profile name) and the
// program's ini file, the fallback of the machine store.
constexpr UINT kMakerName = 2001;        // "Orvane"
constexpr UINT kProductTitle = 57344;    // "Vantoro Nebrix Raverazi"
constexpr UINT kProgramIniFile = 1080;   // "nebrix.ini"

// Section "Special": start-up switches and tuning.
constexpr UINT kSectionSpecial = 30013;
constexpr UINT kFullAccess = 1035;
constexpr UINT kFullScreen = 1037;
constexpr UINT kDisplayResolutionSwitcher = 1041;
constexpr UINT kSkipIntroMovie = 1043;
constexpr UINT kIgnoreMemoryRequirements = 1084;
constexpr UINT kIgnoreDirectSound = 1032;
constexpr UINT kMemoryCeiling = 1040;
constexpr UINT kSubAllocThreshold = 1060;
constexpr UINT kFakeLowMemory = 1064;
constexpr UINT kSoundIdleInterval = 30022;

// Section "1.02": the paths.
constexpr UINT kSectionPaths = 5001;
constexpr UINT kInstallPath = 1044;
constexpr UINT kResourcePath = 1036;
constexpr UINT kResourceDirectory = 1038;
constexpr UINT kDefaultResourcePath = 6101;       // "C:"
constexpr UINT kDefaultResourceDirectory = 6102;  // "\Data\"

// Registry values directly under the maker's key.
constexpr UINT kAutoResizeValue = 1042;   // "AutoResize"
constexpr UINT kDirectSoundValue = 1079;  // "DirectSound"

// The help files, after the drive of the data path.
constexpr UINT kHelpFile95 = 1083;     // "\NEBRIX\NEBRIX4.HLP"
constexpr UINT kHelpFileOther = 1082;  // "\NEBRIX\NEBRIX3.HLP"

// Section "General".
constexpr UINT kSectionGeneral = 30015;
constexpr UINT kPrinterName = 130;
constexpr UINT kUseSystemVolume = 132;
constexpr UINT kCustomVolume = 133;
constexpr UINT kReverseStereo = 1065;
constexpr UINT kEnableTooltips = 1068;
constexpr UINT kSystemSpeed = 6022;
constexpr UINT kFirstRun = 1087;
constexpr UINT kCurrentUser = 30016;
// Two keys that look alike: "Can Add User" is the adult's choice (the login reads it, the
// adult dialog's Users page writes it); "Can Add Users" is the users store's own flag, written
// 1 at every start.
constexpr UINT kCanAddUser = 1058;
constexpr UINT kCanAddUsers = 30018;
constexpr UINT kAdultEnabledAddUsers = 30021;
constexpr UINT kPupnook = 30014;

// Section "Rungways" (machine store and each user's store).
constexpr UINT kSectionRungways = 5000;
constexpr UINT kAllowAccess = 142;

// The movie folder, below the application folder.
constexpr UINT kMovieFolder = 1063;  // "Extra"

// Each user's store: progress and rewards.
constexpr UINT kSectionAge = 5007;
constexpr UINT kNumberOfMovies = 6028;
constexpr UINT kAgeVertexia = 6016;
constexpr UINT kAgeQuizzara = 6017;
constexpr UINT kAgeReelix = 6018;
constexpr UINT kAgeGizmoloft = 6019;
constexpr UINT kAgeTessellations = 6020;
constexpr UINT kSectionRewards = 5006;
constexpr UINT kRewardSpringTires = 6011;
constexpr UINT kRewardRubberBumpers = 6012;
constexpr UINT kRewardFishEyes = 6013;
constexpr UINT kRewardNightGlasses = 6014;
constexpr UINT kRewardXRayVision = 6015;

// The gallery rings (machine store).
constexpr UINT kSectionReelixArt = 5005;
constexpr UINT kSectionGizmoloftArt = 5003;
constexpr UINT kSectionTessellationsArt = 5004;
constexpr UINT kArtCount = 6008;
constexpr UINT kArtCurrent = 6009;
constexpr UINT kArtAuthor = 6010;  // "Author", then a blank and the slot number

// The users store.
constexpr UINT kGuestName = 30017;    // "Guest"
constexpr UINT kKidIniFile = 30012;   // "ORVNKID.INI"
constexpr UINT kSectionUserInfo = 30010;
constexpr UINT kUserInfoName = 30011;

// Saved work.
constexpr UINT kBadFileFormat = 1086;  // "Unrecognized file format for %1.  File may be corrupt."

}  // namespace ids
