// The activities as the shell's bookkeeping knows them: their module ids, their key in each
// user's "Age" section, and, for the three that publish works, their gallery ring in the
// machine settings (section, first resource id, resource type of the published files).
#pragma once
#include "framework/formats/XResType.h"
#include "platform/base/WinTypes.h"

// Module ids (also the base of each module's resource, command and sound ids).
inline constexpr LONG kVertexiaModuleId = 200000;
inline constexpr LONG kQuizzaraModuleId = 300000;
inline constexpr LONG kReelixModuleId = 400000;
inline constexpr LONG kPlazaModuleId = 500000;
inline constexpr LONG kIntroMovieModuleId = 500001;
inline constexpr LONG kGizmoloftModuleId = 600000;
inline constexpr LONG kTessellationsModuleId = 700000;

// The slots of a gallery ring.
inline constexpr LONG kArtRingSize = 20;

struct ActivityInfo {
  LONG moduleId;
  UINT ageKey;          // string id of the activity's key in "Age"
  UINT gallerySection;  // string id of its ring's section; 0 when it publishes nothing
  LONG galleryBaseId;   // resource id of slot 0; 0 when it publishes nothing
  XResType artType;     // type of the published files; 0 when it publishes nothing
};

// The record of an activity's module id, or null for any other id.
const ActivityInfo* FindActivity(LONG moduleId);
// The five activities in the order the age score sums them.
inline constexpr LONG kScoredActivities[] = {kVertexiaModuleId, kQuizzaraModuleId, kReelixModuleId,
                                             kGizmoloftModuleId, kTessellationsModuleId};
