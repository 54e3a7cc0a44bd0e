/*
 * Publishes works the way an activity does and checks the ring of twenty slots that each
 * publishing activity has in the art folder. The ring's count, current slot and authors live in
 * the machine preferences, while the works are files whose names are the slot ids. PublishArt
 * moves the current slot on, which decides both the next id to write and the work the middle
 * gallery frame shows. Picking a work also looks for its file, so the fixture registers an art
 * folder fetcher first.
 */
#include "framework/core/XRandom.h"
#include "platform/base/Exceptions.h"
#include "framework/resources/XResourceManager.h"
#include "shell/users/Activities.h"
#include "shell/application/FApplication.h"
#include "shell/application/FArtFolderFetcher.h"
#include "shell/application/GalleryRings.h"
#include "shell/users/Progress.h"
#include "shell/resources/ShellStringIds.h"
#include "shell/tests/ShellFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using shell_tests::ShellFixture;

class GalleryTest : public ShellFixture {
 protected:
  GalleryTest() {
    StartUsers(0);
    fetcher_ = new FArtFolderFetcher(GetArtFolder());
    RegisterFetcher(fetcher_);
  }
  ~GalleryTest() override { UnregisterAllFetchers(); }

  // What an activity does to publish: its file at the next path, then the commit.
  void Publish(LONG activity, const std::string& user) {
    // The user is switched first because the commit records the current user as author.
    // ASSERT_TRUE returns from this helper alone: after a failed switch nothing is published, but
    // the calling test goes on.
    ASSERT_TRUE(GetUserList()->SetCurrentUser(user));
    // The path must be asked for before PublishArt, which moves the ring on to the next slot.
    machine_.WriteHostFile(GetNextArtPath(activity).Text(), "work of " + user);
    PublishArt(activity);
  }
  // Writes the counters directly, without a publication, so a test can give them values outside
  // the ring.
  void SetRing(const char* section, LONG count, LONG current) {
    GetMachinePrefs().WriteInt(section, "Count", count);
    GetMachinePrefs().WriteInt(section, "Current", current);
  }

  // Kept for calling the fetcher directly, past the resource manager; usable until the destructor
  // unregisters the fetchers.
  FArtFolderFetcher* fetcher_ = nullptr;
};

TEST_F(GalleryTest, TheRingsOfTheThreePublishingActivities) {
  struct Case {
    LONG activity, slots, base;
    UINT section;
    const char* file;
  } cases[] = {
      {kReelixModuleId, 20, 490000, 5005, "C:\\NEBRIX\\490000.RXM"},
      {kGizmoloftModuleId, 20, 690000, 5003, "C:\\NEBRIX\\690000.RBT"},
      {kTessellationsModuleId, 20, 790500, 5004, "C:\\NEBRIX\\790500.PCX"},
      {kVertexiaModuleId, 0, 0, 0, nullptr},
      {kPlazaModuleId, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.activity);
    EXPECT_EQ(GetArtSlotCount(c.activity), c.slots);
    EXPECT_EQ(GetArtBaseId(c.activity), c.base);
    EXPECT_EQ(GetArtSection(c.activity), c.section);
    // An activity without a ring has no next path to compare.
    if (c.file) {
      EXPECT_EQ(GetNextArtPath(c.activity).Text(), c.file);
    }
  }
}

TEST_F(GalleryTest, TwentyOnePublicationsFillTheRingAndOverwriteTheOldest) {
  EXPECT_EQ(GetNextArtId(kReelixModuleId), 490000);
  // Publication n lands in slot n - 1, so the twentieth sets the current slot to 19 and the next
  // one wraps to slot 0, id 490000.
  for (int n = 1; n <= 20; ++n) Publish(kReelixModuleId, "Kid" + std::to_string(n));
  EXPECT_EQ(StoredString("Reelix Art", "Count"), "20");
  EXPECT_EQ(StoredString("Reelix Art", "Current"), "19");
  EXPECT_EQ(GetNextArtId(kReelixModuleId), 490000);
  Publish(kReelixModuleId, "Latecomer");
  EXPECT_EQ(StoredString("Reelix Art", "Count"), "20");
  EXPECT_EQ(StoredString("Reelix Art", "Current"), "0");
  EXPECT_EQ(StoredString("Reelix Art", "Author 0"), "Latecomer");
  // Overwriting slot 0 leaves its neighbour alone: slot 1 still names the second publisher.
  EXPECT_EQ(StoredString("Reelix Art", "Author 1"), "Kid2");
  EXPECT_EQ(GetArtAuthor(kReelixModuleId, 0), "Latecomer");
  EXPECT_EQ(machine_.ReadHostFile("C:\\NEBRIX\\490000.RXM"), "work of Latecomer");
  EXPECT_EQ(GetNextArtId(kReelixModuleId), 490001);
}

TEST_F(GalleryTest, PublishingAMovieCountsForThePublisher) {
  Publish(kReelixModuleId, "Ann");
  Publish(kReelixModuleId, "Ann");
  Publish(kGizmoloftModuleId, "Ann");
  const std::string folder = GetUserList()->GetCurrentUserFolder().Text();
  // Three works were published, but the robot does not count as a movie.
  EXPECT_EQ(IniValue(folder + "\\Ann.ini", "Age", "Number of Movies"), "2");
  EXPECT_EQ(GetAgeLevel(kReelixModuleId), 3);
  // Each ring has its own counters: the robot takes slot 0 although two movies came before it.
  EXPECT_EQ(StoredString("Gizmoloft Art", "Author 0"), "Ann");
}

TEST_F(GalleryTest, AnEmptyRingShowsNothing) {
  // A preset text shows that a pick which finds nothing leaves the author untouched, whether the
  // ring is empty or the activity has none.
  XString author = "unchanged";
  EXPECT_EQ(PickGalleryArt(kReelixModuleId, 1, 3, author), 0);
  EXPECT_EQ(author, "unchanged");
  EXPECT_EQ(PickGalleryArt(kVertexiaModuleId, 1, 3, author), 0);
}

TEST_F(GalleryTest, TheMiddleFrameShowsTheNewestWork) {
  for (const char* user : {"Ann", "Bo", "Cy", "Di"}) Publish(kGizmoloftModuleId, user);
  XString author;
  // Four works fill slots 0 to 3, so the newest is 690000 + 3; frame 1 of 3 is the middle one.
  EXPECT_EQ(PickGalleryArt(kGizmoloftModuleId, 1, 3, author), 690003);
  EXPECT_EQ(author, "Di");
  // No single id is expected of a side frame, so fifty picks, alternating between frames 0 and 2,
  // are checked against the range of the three older works.
  for (int i = 0; i < 50; ++i) {  // the other frames show older works
    const LONG id = PickGalleryArt(kGizmoloftModuleId, i % 2 ? 2 : 0, 3, author);
    EXPECT_GE(id, 690000);
    EXPECT_LT(id, 690003);
  }
}

// With one work in the ring every frame would begin its search one below the ring; the
// search stays in the ring, so a file at that id is never shown.
TEST_F(GalleryTest, ASingleWorkIsFoundFromInsideTheRing) {
  machine_.WriteHostFile("C:\\NEBRIX\\789999.PCX", "not a publication");
  machine_.WriteHostFile("C:\\NEBRIX\\790499.PCX", "not a publication either");
  Publish(kTessellationsModuleId, "Ann");
  for (int frame = 0; frame < 3; ++frame) {
    // A fresh text for each frame, so that the name from an earlier pick cannot satisfy the check.
    XString author;
    EXPECT_EQ(PickGalleryArt(kTessellationsModuleId, frame, 3, author), 790500) << frame;
    EXPECT_EQ(author, "Ann");
  }
}

TEST_F(GalleryTest, AMissingFileIsSkipped) {
  for (const char* user : {"Ann", "Bo", "Cy"}) Publish(kReelixModuleId, user);
  // The counters still say that slot 2 is the newest, so the pick has to notice the missing file
  // itself.
  std::filesystem::remove(machine_.Host("C:\\NEBRIX\\490002.RXM"));
  XString author;
  EXPECT_EQ(PickGalleryArt(kReelixModuleId, 1, 3, author), 490000);  // after slot 2 comes slot 0
  EXPECT_EQ(author, "Ann");
  for (const char* file : {"C:\\NEBRIX\\490000.RXM", "C:\\NEBRIX\\490001.RXM"}) {
    std::filesystem::remove(machine_.Host(file));
  }
  // With three works counted and no file left, the search must end after going round the ring and
  // answer 0.
  EXPECT_EQ(PickGalleryArt(kReelixModuleId, 1, 3, author), 0);
}

TEST_F(GalleryTest, BrokenRingValuesStayInTheRing) {
  SetRing("Reelix Art", 99, 50);  // clamped: 20 and 19
  EXPECT_EQ(GetNextArtId(kReelixModuleId), 490000);
  // A current slot below the ring acts as if nothing had been published: the next id is the base,
  // not 490001.
  SetRing("Reelix Art", 3, -9);
  EXPECT_EQ(GetNextArtId(kReelixModuleId), 490000);
  machine_.WriteHostFile("C:\\NEBRIX\\490000.RXM", "x");
  XString author;
  EXPECT_EQ(PickGalleryArt(kReelixModuleId, 1, 3, author), 490000);
}

// Users can write into the art folder: only the published works are served from it.
TEST_F(GalleryTest, TheArtFolderServesOnlyPublishedWorks) {
  // 490019 is the last of the twenty slots, 490000 + 19; the next id already lies outside the
  // ring.
  machine_.WriteHostFile("C:\\NEBRIX\\490019.RXM", "movie");
  machine_.WriteHostFile("C:\\NEBRIX\\490020.RXM", "beyond the ring");
  machine_.WriteHostFile("C:\\NEBRIX\\500000.TXT", "a posted text");
  machine_.WriteHostFile("C:\\NEBRIX\\500000.PCX", "a picture under another id");
  // Type and id must belong to the same ring: 690000 is a valid id, but for RBT files.
  machine_.WriteHostFile("C:\\NEBRIX\\690000.RXM", "a movie under the robots' ids");
  EXPECT_TRUE(ResourceExists('RXM ', 490019));
  EXPECT_EQ(GetResourceSize('RXM ', 490019), 5);
  EXPECT_FALSE(ResourceExists('RXM ', 490020));
  EXPECT_FALSE(ResourceExists('TXT ', 500000));
  EXPECT_FALSE(ResourceExists('PCX ', 500000));
  EXPECT_FALSE(ResourceExists('RXM ', 690000));
  // Asked directly, the fetcher throws for a resource it does not serve, where ResourceExists
  // answers false.
  EXPECT_THROW(fetcher_->GetSize('TXT ', 500000), CFileException);
  EXPECT_THROW(fetcher_->NewRef('PCX ', 500000), CFileException);
}

}  // namespace
