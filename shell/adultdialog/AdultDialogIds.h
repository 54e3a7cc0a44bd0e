// The resource ids of the adult dialog, its pages, their dialogs and the credits: templates,
// controls, strings, pictures and the sound the volume bar plays. The templates and texts are
// in the main program's resource script (shell/resources/resources.txt).
#pragma once
#include "platform/base/WinTypes.h"

namespace adult_ids {

// The sheet and its own buttons.
constexpr UINT kSheetCaption = 129;  // "Adult Options"
constexpr UINT kStillCurrentUser = 6103;
constexpr int kPlayButton = 1, kQuitButton = 101, kCreditsButton = 102, kHelpButton = 57668;
// The sheet's result when the adult quits the program (Play gives 1).
constexpr int kQuitResult = 101;

// The Preferences page (template 131) and its settings (machine store, section "General").
constexpr UINT kPreferencesTemplate = 131;
constexpr int kAllowExit = 1009, kDontAllowExit = 1008;
constexpr int kAllowSave = 1013, kNoSave = 1012;
constexpr int kDetailBar = 1011;
constexpr int kUseSystemVolume = 1006, kUseCustomVolume = 1005, kVolumeBar = 1007;
constexpr int kReverseStereo = 8100;
constexpr int kPrintingEnabled = 1015, kPrintingDisabled = 1014, kPrinterSetup = 1010;
constexpr int kEnableToolTips = 8101;
constexpr UINT kAllowExitKey = 135;  // "Allow Exit"
constexpr UINT kSaveWorkKey = 136;   // "Save Work"
constexpr UINT kPrinterKey = 131;    // "Printer"
// The sound the volume bar plays at each move, in "Win.elf".
constexpr LONG kVolumeTestSound = 500010;

// The Activity Settings page (template 132) and its per-user settings (section "Rungways").
constexpr UINT kRungwaysTemplate = 132;
constexpr int kUserChoice = 1000;
constexpr int kVertexiaBar = 1021, kQuizzaraBar = 1022, kGizmoloftBar = 1023;
constexpr int kVertexiaTopics = 1017, kQuizzaraTopics = 1016, kGizmoloftTopics = 1015;
constexpr int kRememberProgress = 1014, kAllowChildAccess = 1013, kApplyToAll = 1010;
constexpr UINT kRememberProgressKey = 141;  // "Remember Progress": kept, read by nothing else
constexpr UINT kApplyConfirmTemplate = 190;
constexpr UINT kTopicsTemplate = 136;
constexpr int kTopicPicture = 1016;
constexpr UINT kTopicsCaptionFirst = 6000;  // 6000 + activity: "Vertexia Topics"...
// The rungway bars' shared thumbs (the palette comes with the first) and the activities'
// pictures.
constexpr UINT kThumbFocused = 126, kThumbUnfocused = 125, kThumbPressed = 127;
constexpr UINT kBarPictures[3] = {116, 117, 118};
constexpr UINT kTopicsPictures[3] = {135, 130, 132};
constexpr UINT kTopicsHighlights[3] = {129, 131, 133};
constexpr int kTopicsSplitX[3] = {189, 184, 186};
constexpr int kTopicsColumn1 = 13;

// The Users page (template 1003), its setting (machine store, "General" / "Can Add User") and
// the user dialogs.
constexpr UINT kUsersTemplate = 1003;
constexpr int kUserList = 1000, kAddUser = 1001, kRenameUser = 1002, kRemoveUser = 1003, kCanAddUserCheck = 1004;
constexpr UINT kAddUserTemplate = 108, kRenameUserTemplate = 1237, kRemoveUserTemplate = 109;
constexpr int kNameField = 1005, kRenameLabel = 1002, kRemoveLabel = 1003;
constexpr UINT kNameTaken = 139;
// What the users store could not do (%1 the name).
constexpr UINT kNameRefused = 6110, kFolderNotMade = 6111, kNotRenamed = 6112, kFolderNotDeleted = 6113,
               kNoSuchUser = 6114;

// The credits.
constexpr UINT kCreditsTemplate = 123;
constexpr UINT kCreditsPicture = 122;
constexpr UINT kVersionText = 20000;  // "Version 1.02"

}  // namespace adult_ids
