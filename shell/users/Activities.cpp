/*
 * Finds an activity's settings key and gallery data by module id in a constant table, so a
 * returned record stays valid for the whole run.
 */
#include "shell/users/Activities.h"

#include "shell/resources/ShellStringIds.h"

namespace {

constexpr ActivityInfo kActivities[] = {
    {kVertexiaModuleId, ids::kAgeVertexia, 0, 0, 0},
    {kQuizzaraModuleId, ids::kAgeQuizzara, 0, 0, 0},
    {kReelixModuleId, ids::kAgeReelix, ids::kSectionReelixArt, 490000, 'RXM '},
    {kGizmoloftModuleId, ids::kAgeGizmoloft, ids::kSectionGizmoloftArt, 690000, 'RBT '},
    {kTessellationsModuleId, ids::kAgeTessellations, ids::kSectionTessellationsArt, 790500, 'PCX '},
};

}  // namespace

const ActivityInfo* FindActivity(LONG moduleId) {
  for (const ActivityInfo& a : kActivities) {
    if (a.moduleId == moduleId) return &a;
  }
  // Modules without a record, such as kPlazaModuleId (500000), end here, so callers must test for
  // null.
  return nullptr;
}
