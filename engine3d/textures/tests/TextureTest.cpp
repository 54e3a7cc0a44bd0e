/*
 * Loads PCX and FLIC textures from resources held in memory and checks their names, sizes, pixels,
 * frame stepping, purging and failures. The factories answer null for what they cannot make, while
 * Load on a texture object throws. Pixels can be read only under a lock, and locking a purged
 * texture brings its picture back, which several tests rely on when they call Row0. One test
 * writes a model to bytes and reads it back to see when a texture named in the file is loaded.
 */
#include "engine3d/textures/RFlcTexture.h"
#include "engine3d/textures/RPcxTexture.h"
#include "engine3d/textures/RTextureFactory.h"

#include "engine3d/models/RMaterial.h"
#include "engine3d/models/RModel.h"
#include "engine3d/models/RR3DStream.h"
#include "engine3d/textures/tests/CountingFlic.h"
#include "framework/core/XPurgeable.h"
#include "framework/display/tests/SpriteFixture.h"
#include "framework/formats/tests/FlicBuilder.h"
#include "framework/graphics/XPixelMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The texture fixture: pictures and FLICs in memory, the pixel-map palette, the purge list.
class TextureTest : public SpriteFixture {
 protected:
  // The base fixture is already built here, and the handler is removed again before the base is
  // torn down.
  TextureTest() { InstallPurgeHandler(0x40000); }
  ~TextureTest() override { RemovePurgeHandler(); }

  void AddFlic(LONG id, std::vector<BYTE> bytes) { fetcher->Add('FLC ', id, std::move(bytes)); }

  // Row 0 of a texture's picture.
  static std::vector<BYTE> Row0(RTexture& t) {
    // The lock has to last until the copy is made, as GetPixels() answers null on an unlocked
    // texture.
    XLocker lock(t);
    const BYTE* p = t.GetPixels();
    return std::vector<BYTE>(p, p + t.GetWidth());
  }
};

TEST_F(TextureTest, APcxTextureTakesItsPictureSizeAndTheFirst15CharactersOfItsName) {
  AddPicture(700, 6, 4, [](LONG x, LONG y) { return BYTE(20 + x + 6 * y); });
  // The name has 20 characters; the 15 that are kept end just before "Name!".
  std::unique_ptr<RPcxTexture> t = LoadPcxTexture(700, "TwentyCharacterName!");
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->GetName(), "TwentyCharacter");
  EXPECT_TRUE(t->HasName("twentycharacter")) << "names compare without case";
  EXPECT_EQ(t->GetWidth(), 6);
  EXPECT_EQ(t->GetHeight(), 4);
  EXPECT_EQ(t->GetImageId(), 700);
  EXPECT_EQ(t->GetPixels(), nullptr) << "no pixels while unlocked";
  XLocker lock(*t);
  ASSERT_NE(t->GetPixels(), nullptr);
  ASSERT_EQ(t->GetRowTable().size(), 4u);
  EXPECT_EQ(t->GetRowTable()[3], 3 * t->GetPitch());
  // Pixel (5, 2) was made as 20 + x + 6 * y, so 20 + 5 + 12 = 37; a row table entry is an offset
  // from GetPixels().
  EXPECT_EQ(t->GetPixels()[t->GetRowTable()[2] + 5], 20 + 5 + 12);
}

TEST_F(TextureTest, LoadKeepsTheSamePictureAndFreesTheOldOneForAnother) {
  AddSolid(701, 4, 4, 30);
  AddSolid(702, 2, 3, 40);
  std::unique_ptr<RPcxTexture> t = LoadPcxTexture(701, "wall");
  ASSERT_NE(t, nullptr);
  const int reads = fetcher->reads;
  // The pointer is kept to show that loading the same id leaves the very same pixel map in place,
  // not an equal new one.
  XPixelMap* map = t->GetPixelMap();
  EXPECT_TRUE(t->Load(701));
  EXPECT_EQ(fetcher->reads, reads) << "the same id is not read again";
  EXPECT_EQ(t->GetPixelMap(), map);
  EXPECT_TRUE(t->Load(702));
  EXPECT_EQ(t->GetWidth(), 2);
  EXPECT_EQ(Row0(*t), (std::vector<BYTE>{40, 40}));
}

// The texture stands in the purge list but answers false to MayPurge, so a general purge passes it
// by. A direct Purge() does free the picture, and the lock in Row0 then reads it again.
TEST_F(TextureTest, PurgingMemoryNeverFreesATexture) {
  AddSolid(703, 4, 4, 30);
  std::unique_ptr<RPcxTexture> t = LoadPcxTexture(703, "wall");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsListed());
  EXPECT_FALSE(t->MayPurge());
  PurgeAll();
  EXPECT_NE(t->GetPixelMap(), nullptr);
  t->Purge();
  EXPECT_EQ(t->GetPixelMap(), nullptr) << "only its own purge frees it";
  EXPECT_EQ(Row0(*t), std::vector<BYTE>(4, 30)) << "and the next lock loads it again";
}

TEST_F(TextureTest, TheFactoriesGiveNullForPicturesThatCannotBeMade) {
  EXPECT_EQ(LoadPcxTexture(799, "none"), nullptr);
  EXPECT_EQ(LoadFlcTexture(799, "none"), nullptr);
  AddFlic(710, FlicBuilder(4, 4).Magic(0xAF11).Frame({FlicBuilder::Black()}).Bytes());
  EXPECT_EQ(LoadFlcTexture(710, "fli"), nullptr) << "a magic other than 0xAF12 gives no texture";
  AddFlic(711, FlicBuilder(4, 4).Bytes());
  EXPECT_EQ(LoadFlcTexture(711, "empty"), nullptr) << "no frames";
  AddFlic(712, FlicBuilder(0, 4).Frame({}).Bytes());
  EXPECT_EQ(LoadFlcTexture(712, "narrow"), nullptr) << "no width";
  // The first frame is good and only the second has a foreign type, yet the whole FLIC is refused.
  // That differs from a frame with damaged data, which still loads and is counted as bad when it
  // is played.
  AddFlic(713, FlicBuilder(4, 4).Frame({}).FrameOfType(0x1234, {}).Bytes());
  EXPECT_EQ(LoadFlcTexture(713, "odd"), nullptr) << "a frame of another type";
}

// Load on the object lets the exception out, with the magic in its message, where LoadFlcTexture
// answers null. After the failure the texture must hold neither a pixel map nor a lock.
TEST_F(TextureTest, ReloadThrowsNotSupportedForAFlicItCannotShow) {
  AddFlic(714, FlicBuilder(4, 4).Magic(0xAF11).Frame({}).Bytes());
  RFlcTexture t;
  try {
    t.Load(714);
    FAIL() << "loaded";
  } catch (const CNotSupportedException& e) {
    EXPECT_EQ(e.GetErrorMessage(), "not a FLC animation (magic 0xAF11)");
  }
  EXPECT_EQ(t.GetPixelMap(), nullptr);
  EXPECT_FALSE(t.IsLocked());
}

struct FileCase {
  const char* file;
  const char* kind;  // "pcx", "flc" or null
};

TEST_F(TextureTest, LoadTextureFileChoosesTheKindByExtension) {
  AddSolid(12, 3, 3, 50);
  AddFlic(12, CountingFlic(3));
  // A picture and a FLIC share id 12, so the extension alone decides. Case is ignored and only the
  // start of the extension has to match: "12.pcxfile" still counts as pcx, while "12.fl" is too
  // short for flc.
  const FileCase cases[] = {{"12.PCX", "pcx"}, {"12.pcx", "pcx"}, {"12.pcxfile", "pcx"},
                            {"12.flc", "flc"}, {"12.FLC", "flc"}, {"12.bmp", nullptr},
                            {"12", nullptr},   {"12.fl", nullptr}};
  for (const FileCase& c : cases) {
    std::unique_ptr<RTexture> t = LoadTextureFile(c.file, "brick");
    if (!c.kind) {
      EXPECT_EQ(t, nullptr) << c.file;
      continue;
    }
    ASSERT_NE(t, nullptr) << c.file;
    EXPECT_STREQ(t->GetName(), "brick");
    if (std::string(c.kind) == "pcx") {
      EXPECT_NE(dynamic_cast<RPcxTexture*>(t.get()), nullptr) << c.file;
      EXPECT_EQ(t->GetImageId(), 12);
    } else {
      EXPECT_NE(dynamic_cast<RFlcTexture*>(t.get()), nullptr) << c.file;
      EXPECT_EQ(t->GetFrameCount(), 3);
    }
  }
}

TEST_F(TextureTest, TheReadersResourceLoaderMakesTheTextureOfAFileNameAndNamesItSo) {
  AddSolid(12, 3, 5, 50);
  const r3d::TextureLoader load = ResourceTextureLoader();
  std::unique_ptr<RTexture> t = load("12.pcx");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(dynamic_cast<RPcxTexture*>(t.get()), nullptr);
  EXPECT_STREQ(t->GetName(), "12.pcx");
  EXPECT_EQ(t->GetImageId(), 12);
  EXPECT_EQ(t->GetWidth(), 3);
  EXPECT_EQ(t->GetHeight(), 5);
  EXPECT_EQ(load("99.pcx"), nullptr) << "a picture the resources do not have";
  EXPECT_EQ(load("12.bmp"), nullptr) << "a kind no texture is made of";
}

TEST_F(TextureTest, AModelFileReadWithTheResourceLoaderGetsItsTexturesAndWithoutALoaderNone) {
  AddSolid(12, 3, 5, 50);
  // Only these bytes outlive the block below. The texture, materials and model it builds are gone
  // before the reading starts, so whatever the reader finds comes from the file and the loader.
  std::vector<BYTE> file;
  {
    std::unique_ptr<RPcxTexture> picture = LoadPcxTexture(12, "12.pcx");
    ASSERT_NE(picture, nullptr);
    RMaterialList materials;
    RMaterial* brick = materials.Add(std::make_unique<RMaterial>());
    // The material gets a plain pointer to the picture, which is declared before the material list
    // and so outlives it.
    brick->Set("Brick", 40, 0, 0, false, false, 1, 0, picture.get());
    RModel wall;
    const RPoint3 v[3] = {{0, 0, 0}, {0x10000, 0, 0}, {0, 0x10000, 0}};
    wall.SetMesh("Wall", v, nullptr, 3);
    const LONG idx[3] = {0, 1, 2};
    wall.AddPolygon(brick, idx, 3);
    RMemoryStream out;
    ASSERT_EQ(WriteR3D(out, wall, &materials), 1);
    file = out.TakeBytes();
  }
  for (bool withLoader : {true, false}) {
    RModelList models;
    RTextureList textures;
    RMaterialList materials;
    r3d::ReadOptions options;
    if (withLoader) options.loadTexture = ResourceTextureLoader();
    RMemoryStream in(file);
    ASSERT_EQ(ReadR3D(in, &models, textures, &materials, nullptr, false, &options), 1);
    const RMaterial* brick = materials.FindByName("Brick");
    ASSERT_NE(brick, nullptr);
    if (!withLoader) {
      EXPECT_EQ(brick->GetTexture(), nullptr) << "the resources have 12.pcx, but nobody asked for it";
      EXPECT_EQ(textures.GetCount(), 0);
      continue;
    }
    ASSERT_NE(brick->GetTexture(), nullptr);
    EXPECT_EQ(brick->GetTexture(), textures.FindByName("12.pcx"));
    EXPECT_EQ(brick->GetTexture()->GetWidth(), 3);
    EXPECT_EQ(Row0(*textures.FindByName("12.pcx")), std::vector<BYTE>(3, 50));
  }
}

// GetDecodedFrame() is the frame in the picture and GetFrame() the one NextFrame() decodes next,
// so a fresh texture answers 1 and 2. After frame 3 the next is 2 again. Rewind() decodes frame 1,
// whose literal fill wipes out the marks of 2 and 3.
TEST_F(TextureTest, AFlicTextureStartsOnFrameOneAndStepsOnToFrameTwoAfterTheLast) {
  AddFlic(720, CountingFlic(3, 8, 2, 125));
  std::unique_ptr<RFlcTexture> t = LoadFlcTexture(720, "anim");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetFrameCount(), 3);
  EXPECT_EQ(t->GetFrameDelay(), 125u);
  EXPECT_EQ(t->GetDecodedFrame(), 1);
  EXPECT_EQ(t->GetFrame(), 2);
  EXPECT_EQ(Row0(*t), (std::vector<BYTE>{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_FALSE(t->NextFrame());
  EXPECT_EQ(Row0(*t), (std::vector<BYTE>{1, 2, 1, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(t->NextFrame()) << "frame 3 is the last";
  EXPECT_EQ(Row0(*t), (std::vector<BYTE>{1, 2, 3, 1, 1, 1, 1, 1}));
  EXPECT_EQ(t->GetFrame(), 2) << "after the last frame comes frame 2";
  t->Rewind();
  EXPECT_EQ(t->GetDecodedFrame(), 1);
  EXPECT_EQ(Row0(*t), std::vector<BYTE>(8, 1));
  EXPECT_EQ(t->GetBadFrameCount(), 0);
}

TEST_F(TextureTest, AOneFrameFlicWrapsToFrameOneAndSeeksStayInRange) {
  AddFlic(721, CountingFlic(1));
  std::unique_ptr<RFlcTexture> t = LoadFlcTexture(721, "still");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetFrame(), 1) << "a single frame wraps to itself, not to frame 2";
  EXPECT_TRUE(t->NextFrame());
  EXPECT_EQ(t->GetDecodedFrame(), 1);
  EXPECT_EQ(t->GetFrame(), 1);

  AddFlic(722, CountingFlic(4));
  std::unique_ptr<RFlcTexture> four = LoadFlcTexture(722, "four");
  ASSERT_NE(four, nullptr);
  // Each pair is the frame asked for and the frame kept: below 1 gives 1, and above the count of 4
  // gives 4. Seeking to the last frame makes the next NextFrame() answer true.
  const int cases[][2] = {{0, 1}, {-7, 1}, {3, 3}, {4, 4}, {5, 4}, {1000, 4}};
  for (const auto& c : cases) {
    four->SeekFrame(c[0]);
    EXPECT_EQ(four->GetFrame(), c[1]) << c[0];
  }
  four->SeekFrame(4);
  EXPECT_TRUE(four->NextFrame());
  EXPECT_EQ(four->GetDecodedFrame(), 4);
}

// Frames 2 and 3 each change a single pixel, so the picture of frame 3 cannot come from frame 3
// alone; the lock has to decode 1, 2 and 3 in turn. The next frame stays 4, and with five frames
// it is not the last, hence false.
TEST_F(TextureTest, APurgedFlicRebuildsThePictureOfTheFrameItShowed) {
  AddFlic(723, CountingFlic(5));
  std::unique_ptr<RFlcTexture> t = LoadFlcTexture(723, "anim");
  ASSERT_NE(t, nullptr);
  t->NextFrame();
  t->NextFrame();
  const std::vector<BYTE> shown = Row0(*t);
  ASSERT_EQ(shown, (std::vector<BYTE>{1, 2, 3, 1, 1, 1, 1, 1}));
  t->Purge();
  EXPECT_EQ(t->GetPixelMap(), nullptr);
  EXPECT_EQ(t->GetFrame(), 4) << "the frame numbers survive";
  EXPECT_EQ(t->GetDecodedFrame(), 3);
  EXPECT_EQ(Row0(*t), shown) << "frames 1 to 3 decoded again";
  EXPECT_FALSE(t->NextFrame());
  EXPECT_EQ(Row0(*t), (std::vector<BYTE>{1, 2, 3, 4, 1, 1, 1, 1}));
}

TEST_F(TextureTest, ABadFrameStopsThereAndTheOthersStillPlay) {
  std::vector<BYTE> flic = CountingFlic(3);
  // Frame 2's word delta claims three lines but holds one.
  const XFlicHeader h = ParseFlicHeader(flic.data(), flic.size());
  // The offset skips frame 2's header and its chunk header and lands on the first word of the
  // delta, the line count, where CountingFlic wrote 1. The decoder then runs out of data: the
  // frame counts as bad once, and the next call still goes on to frame 3.
  PutFlicU16(flic, h.frame2Offset + kFlicFrameHeaderSize + kFlicChunkHeaderSize, 3);
  AddFlic(724, flic);
  std::unique_ptr<RFlcTexture> t = LoadFlcTexture(724, "anim");
  ASSERT_NE(t, nullptr);
  t->NextFrame();
  t->NextFrame();
  EXPECT_EQ(t->GetBadFrameCount(), 1);
  EXPECT_EQ(t->GetDecodedFrame(), 3);
}

}  // namespace
