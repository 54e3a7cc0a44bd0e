/*
 * Checks the stage of each activity, the score summed from the stages and the reward flags, as
 * read for the guest on a test machine. Tests store values through the user's settings and look at
 * the result through the progress functions or in the guest's ini file. The score is cached, so a
 * test that changes a stage has to drop the cached score before it reads a new one.
 */
#include "shell/users/Activities.h"
#include "shell/users/Progress.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/tests/ShellFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using shell_tests::ShellFixture;

constexpr const char* kGuestFile = "C:\\NEBRIX\\Kid00000\\Guest.ini";

class ProgressTest : public ShellFixture {
 protected:
  ProgressTest() {
    StartUsers(0);
    // Drops a score that an earlier test in the same process may have left cached.
    InvalidateAgeScore();
  }
  void SetMovies(LONG n) { GetUserPrefs().SetInt(ids::kSectionAge, ids::kNumberOfMovies, n); }
  void SetAge(UINT key, LONG level) { GetUserPrefs().SetInt(ids::kSectionAge, key, level); }
};

TEST_F(ProgressTest, TheMovieStageFollowsThePublishedMovies) {
  // The rows stand on both sides of each step (0/1, 5/6, 10/11, 15/16); the last two show that a
  // huge count stays at stage 0 and a negative one counts as no movies.
  struct Case {
    LONG movies;
    int level;
  } cases[] = {{0, 4}, {1, 3}, {5, 3}, {6, 2}, {10, 2}, {11, 1}, {15, 1}, {16, 0}, {20, 0}, {INT32_MAX, 0}, {-7, 4}};
  for (const Case& c : cases) {
    SetMovies(c.movies);
    EXPECT_EQ(GetAgeLevel(kReelixModuleId), c.level) << c.movies << " movies";
  }
}

TEST_F(ProgressTest, OtherStagesAreStoredAndClamped) {
  // Nothing is stored yet, so this is the default.
  EXPECT_EQ(GetAgeLevel(kVertexiaModuleId), 3);
  SetAge(ids::kAgeVertexia, 1);
  SetAge(ids::kAgeQuizzara, 9);
  SetAge(ids::kAgeGizmoloft, -2);
  EXPECT_EQ(GetAgeLevel(kVertexiaModuleId), 1);
  // The stored 9 is cut to 3, and the -2 below is raised to 0.
  EXPECT_EQ(GetAgeLevel(kQuizzaraModuleId), 3);
  EXPECT_EQ(GetAgeLevel(kGizmoloftModuleId), 0);
  EXPECT_EQ(GetAgeLevel(kPlazaModuleId), 3);
  EXPECT_EQ(GetAgeLevel(12345), 3);
}

// The product is formed in double precision from the single-precision factor: 15 stages give
// 99 (a single-precision product would round to 100).
TEST_F(ProgressTest, TheScoreOfANewUserAndOfOthers) {
  EXPECT_EQ(GetAgeScore(), 106);  // 3 + 3 + 4 + 3 + 3
  SetMovies(1);                   // movie stage 3: sum 15
  EXPECT_EQ(GetAgeScore(), 106);  // cached
  InvalidateAgeScore();
  EXPECT_EQ(GetAgeScore(), 99);
  for (UINT key : {ids::kAgeVertexia, ids::kAgeQuizzara, ids::kAgeGizmoloft, ids::kAgeTessellations}) SetAge(key, 0);
  SetMovies(16);
  // Must drop the cached score as well: otherwise 99 would come back although all five stages are
  // now 0.
  RefreshCachedSettings();
  EXPECT_EQ(GetAgeScore(), 0);
}

TEST_F(ProgressTest, LoweringAStageWritesTheNextOne) {
  // No stage is stored, so lowering starts from the default 3 and writes 2.
  LowerAgeLevel(kQuizzaraModuleId);
  EXPECT_EQ(IniValue(kGuestFile, "Age", "Quizzara"), "2");
  SetAge(ids::kAgeQuizzara, 0);
  // The whole file is compared, so a write to any key would show.
  const std::string before = machine_.ReadHostFile(kGuestFile);
  LowerAgeLevel(kQuizzaraModuleId);  // the last stage: nothing is written
  EXPECT_EQ(machine_.ReadHostFile(kGuestFile), before);
  LowerAgeLevel(kReelixModuleId);  // movie stage 4: "Reelix" = 3, which the movie stage does not read
  EXPECT_EQ(IniValue(kGuestFile, "Age", "Reelix"), "3");
  EXPECT_EQ(GetAgeLevel(kReelixModuleId), 4);
  const std::string after = machine_.ReadHostFile(kGuestFile);
  LowerAgeLevel(kPlazaModuleId);  // no activity: nothing
  EXPECT_EQ(machine_.ReadHostFile(kGuestFile), after);
}

TEST_F(ProgressTest, RewardsByIndex) {
  GetUserPrefs().SetInt(ids::kSectionRewards, ids::kRewardNightGlasses, 1);
  GetUserPrefs().SetInt(ids::kSectionRewards, ids::kRewardSpringTires, 0);
  // Only index 3, set above, reads 1; a stored 0 looks the same as a reward that was never stored.
  const int expected[] = {0, 0, 0, 1, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GetRewardFlag(i), expected[i]) << i;
  EXPECT_EQ(GetRewardFlag(5), 0);
  EXPECT_EQ(GetRewardFlag(-1), 0);
  EXPECT_EQ(IniValue(kGuestFile, "Rewards", "Night Glasses"), "1");
}

TEST_F(ProgressTest, WithoutACurrentUserANewUsersValuesAndNoWrites) {
  ASSERT_TRUE(GetUserList()->SetCurrentUser(""));
  EXPECT_EQ(GetAgeLevel(kReelixModuleId), 4);
  EXPECT_EQ(GetAgeLevel(kVertexiaModuleId), 3);
  EXPECT_EQ(GetRewardFlag(0), 0);
  LowerAgeLevel(kVertexiaModuleId);
  CountPublishedMovie();
  EXPECT_EQ(GetAgeScore(), 106);
  // Starting the store does not make this file, so its absence shows that neither call above wrote
  // to the guest.
  EXPECT_FALSE(HostExists(kGuestFile));
}

}  // namespace
