// Texts are resources too: one placed in the art folder, which users can write, would be read
// with its markup, and a 'link' in it could post any command. The art folder serves only the
// published works, so such a text is never found there.
#include "framework/resources/XFileResourceFetcher.h"
#include "framework/resources/XResourceManager.h"
#include "shell/application/FApplication.h"
#include "shell/application/FArtFolderFetcher.h"
#include "shell/tests/ShellFixture.h"
#include "widgets/text/CTextBuffer.h"
#include "widgets/text/EmbedRead.h"

#include <gtest/gtest.h>

namespace {

using shell_tests::ShellFixture;

constexpr const char kPlanted[] = "<<link { (1,2) } { (1,3) } -1 57600>>press here";

class ArtFolderTextTest : public ShellFixture {
 protected:
  ArtFolderTextTest() { StartUsers(0); }
  ~ArtFolderTextTest() override { UnregisterAllFetchers(); }

  void Plant() {
    for (const char* file : {"C:\\NEBRIX\\500000.TEX", "C:\\NEBRIX\\490000.TEX", "C:\\NEBRIX\\790500.TEX"})
      machine_.WriteHostFile(file, kPlanted);
  }
};

TEST_F(ArtFolderTextTest, ATextPlantedInTheArtFolderIsNeverReadWithItsLinks) {
  Plant();
  EmbedRead reader;
  {
    // What an unrestricted loose-file source would do: the text is found and its link made.
    RegisterFetcher(new XFileResourceFetcher(GetArtFolder()));
    const CTextBuffer text(500000, &reader, 1);
    EXPECT_EQ(text.ToString(), "\xFFpress here");
    EXPECT_EQ(text.GetEmbedCount(), 1);
    UnregisterAllFetchers();
  }
  RegisterFetcher(new FArtFolderFetcher(GetArtFolder()));
  for (LONG id : {500000, 490000, 790500}) {
    const CTextBuffer text(id, &reader, 1);
    EXPECT_EQ(text.ToString(), kMissingTextText) << id;
    EXPECT_EQ(text.GetEmbedCount(), 0) << id;
  }
}

}  // namespace
