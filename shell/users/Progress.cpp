/*
 * Derives stages, the age score and reward flags from the current user's settings, and writes
 * progress back. Every access goes through UserStore, whose null result makes readers fall back to
 * a new user's values and writers do nothing. The score alone is cached: after a stage, the movie
 * count or the current user changes, InvalidateAgeScore must run before GetAgeScore can show it.
 */
#include "shell/users/Progress.h"

#include "framework/core/XExceptions.h"
#include "framework/settings/XPrefs.h"
#include "shell/users/Activities.h"
#include "shell/resources/ShellStringIds.h"

#include <cstdint>

namespace {

constexpr float kScorePerStage = 6.6666665f;  // bit pattern 0x40D55555
constexpr LONG kMoviesPerStage = 5;
constexpr LONG kMoviesForLastStage = 20;

struct AgeScoreCache {
  bool stale = true;
  int value = 0;
};
AgeScoreCache g_ageScore;

// The current user's store, or null while there is no valid current user.
XPrefs* UserStore() {
  // GetUserPrefs reports a missing user by throwing; only XRangeException becomes null here, and
  // other exceptions pass through.
  try {
    return &GetUserPrefs();
  } catch (const XRangeException&) {
    return nullptr;
  }
}

LONG PublishedMovies(XPrefs* store) {
  return store ? store->GetInt(ids::kSectionAge, ids::kNumberOfMovies, 0, 0, INT32_MAX) : 0;
}

}  // namespace

int GetAgeLevel(LONG activity) {
  XPrefs* store = UserStore();
  if (activity == kReelixModuleId) {
    // Integer division drops the remainder: 0 movies give 20 / 5 = 4, 1 movie gives 19 / 5 = 3,
    // and 16 give 4 / 5 = 0. From 25 movies on the quotient is negative, hence the clamp below.
    const LONG level = (kMoviesForLastStage - PublishedMovies(store)) / kMoviesPerStage;
    return level > 0 ? static_cast<int>(level) : 0;
  }
  const ActivityInfo* info = FindActivity(activity);
  const UINT key = info ? info->ageKey : 0;
  return store ? store->GetInt(ids::kSectionAge, key, 3, 0, 3) : 3;
}

void LowerAgeLevel(LONG activity) {
  const int level = GetAgeLevel(activity);
  if (level == 0) return;
  const ActivityInfo* info = FindActivity(activity);
  XPrefs* store = UserStore();
  if (info == nullptr || store == nullptr) return;
  store->SetInt(ids::kSectionAge, info->ageKey, level - 1);
}

int GetAgeScore() {
  if (g_ageScore.stale) {
    int sum = 0;
    for (const LONG activity : kScoredActivities) sum += GetAgeLevel(activity);
    // The constant lies just below 20/3, which matters when truncating: 15 times it is 99.999998
    // and gives 99, where an exact 20/3 would give 100.
    g_ageScore.value = static_cast<int>(static_cast<double>(sum) * static_cast<double>(kScorePerStage));
    g_ageScore.stale = false;
  }
  return g_ageScore.value;
}

void InvalidateAgeScore() { g_ageScore.stale = true; }

int GetRewardFlag(int index) {
  static constexpr UINT kKeys[] = {ids::kRewardSpringTires, ids::kRewardRubberBumpers, ids::kRewardFishEyes,
                                   ids::kRewardNightGlasses, ids::kRewardXRayVision};
  if (index < 0 || index >= 5) return 0;
  XPrefs* store = UserStore();
  return store ? store->GetBool(ids::kSectionRewards, kKeys[index], 0) : 0;
}

void CountPublishedMovie() {
  XPrefs* store = UserStore();
  if (store == nullptr) return;
  const LONG movies = PublishedMovies(store);
  // At INT32_MAX the count stays put, because adding one would overflow.
  if (movies < INT32_MAX) store->SetInt(ids::kSectionAge, ids::kNumberOfMovies, movies + 1);
}
