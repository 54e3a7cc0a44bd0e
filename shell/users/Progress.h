// Each user's progress and rewards, in the current user's settings file: section "Age" holds
// a stage per activity from 3 (nothing done yet) down to 0 (its last stage), and the number of
// movies the user has published; section "Rewards" the five earned rewards. While there is no
// valid current user the readers answer the values of a new user and the writers write nothing.
#pragma once
#include "platform/base/WinTypes.h"

// The activity's stage. The movie activity's is computed from the published movies: 4 with
// none, one less for every further five, 0 from 16 on. Any other activity: "Age", default 3,
// 0 to 3.
int GetAgeLevel(LONG activity);
// One stage further: the stage minus 1 under the activity's "Age" key, unless it is 0 (the
// movie activity writes its "Reelix" key, which its own stage does not read).
void LowerAgeLevel(LONG activity);
// The sum of the five activities' stages times 6.6666665 (the single-precision number),
// truncated: 16 gives 106 (a new user), 15 gives 99, 0 gives 0. Cached until
// InvalidateAgeScore.
int GetAgeScore();
void InvalidateAgeScore();
// Reward 0 "Spring Tires", 1 "Rubber Bumpers", 2 "Fish Eyes", 3 "Night Glasses", 4 "X Ray
// Vision"; 0 for any other index.
int GetRewardFlag(int index);
// Adds one to the current user's published movies.
void CountPublishedMovie();
