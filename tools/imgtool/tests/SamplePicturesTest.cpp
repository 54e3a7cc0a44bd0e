// The pictures of the built Sample.elf and SampleBE.elf: every one is there, reads through the
// framework's own readers and draws the same in both byte orders.
#include "framework/formats/ElfFormat.h"
#include "framework/formats/XGcdFormat.h"
#include "framework/formats/XPalFormat.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/formats/XResourceSetFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Holds a whole archive in memory; the offsets in dir count from the start of bytes, so Get can
// cut out an entry without touching the file again.
struct Archive {
  std::vector<BYTE> bytes;
  XElfDirectory dir;

  explicit Archive(const std::string& name) {
    std::ifstream in(std::string(NEBRIX_BINARY_DIR) + "/cd/Data/" + name, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The directory reader fetches its parts through this callback, which copies from bytes, so
    // bytes must be filled first.
    dir = ReadElfDirectory(bytes.size(), [this](DWORD off, DWORD n, BYTE* buf) {
      // The sum is made in 64 bits: off 0xFFFFFFF0 with n 0x20 would wrap to 0x10 in a DWORD and
      // pass the check.
      if (off + std::uint64_t(n) > bytes.size()) throw std::runtime_error("short archive");
      std::copy_n(bytes.begin() + off, n, buf);
    });
  }

  // Returns a copy, so a caller may swap it in place, as AllPictures does with the set, while the
  // archive stays as read. A missing entry throws, which fails the test that asked for it.
  std::vector<BYTE> Get(XResType type, LONG id) const {
    const XElfEntry* e = dir.Find(type, id);
    if (!e) throw std::runtime_error("missing " + ResTypeToText(type) + " " + std::to_string(id));
    return std::vector<BYTE>(bytes.begin() + e->offset, bytes.begin() + e->offset + e->size);
  }
};

// The defaulted comparison covers size, hot spot and pixels, so comparing two maps of these
// compares whole pictures.
struct Decoded {
  LONG width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<BYTE> pixels;
  friend bool operator==(const Decoded&, const Decoded&) = default;
};

Decoded Decode(const XPcxRleView& v, LONG hotX, LONG hotY) {
  Decoded d{v.width, v.height, hotX, hotY, std::vector<BYTE>(std::size_t(v.width * v.height), 0xEE)};
  std::vector<std::uint32_t> index;
  RECT all{0, 0, v.width, v.height};
  DecodePcxBits(v, index, XPcxTarget{d.pixels.data(), v.width, v.width, v.height}, all, all, nullptr);
  return d;
}

// Takes no byte-order flag: the PCX files are read the same way from both archives, unlike the GCD
// pictures.
Decoded DecodePcx(const std::vector<BYTE>& f) {
  XPcxHeader h = ParsePcxHeader(f.data(), f.size());
  EXPECT_EQ(h.depth, 8);
  EXPECT_EQ(ReadPcxPalette(f.data(), f.size(), h).size(), 256u);
  return Decode(PcxBitsView(f.data(), h), h.hotSpotX, h.hotSpotY);
}

// Only the header parser is told the byte order; the view of the bits is made from the parsed
// header. The picture must also name the palette the caller expects.
Decoded DecodeGcd(const BYTE* data, std::size_t size, bool big, LONG paletteId) {
  XGcdHeader g = ParseGcdHeader(data, size, big);
  EXPECT_EQ(g.paletteId, paletteId);
  return Decode(GcdBitsView(data, g), g.hotSpotX, g.hotSpotY);
}

// Every picture of one archive by (type text, id), set members as "IMG# member".
std::map<std::string, Decoded> AllPictures(const Archive& a, bool big) {
  // The type is part of the key because one id can occur under two types: 999106 is both a PCX and
  // an IMG picture.
  std::map<std::string, Decoded> out;
  for (LONG id : {999101, 999102, 999103, 999104, 999106})
    out["PCX " + std::to_string(id)] = DecodePcx(a.Get('PCX ', id));
  for (LONG id : {999105, 999106}) {
    auto f = a.Get('IMG ', id);
    out["IMG " + std::to_string(id)] = DecodeGcd(f.data(), f.size(), big, 999100);
  }
  auto set = a.Get('IMG#', 999110);
  // ParseResourceSetDirectory takes no byte-order flag, so a big-endian directory must be swapped
  // before it is parsed. The members are still decoded with the flag, since their own headers stay
  // in the archive's order.
  if (big) SwapResourceSetDirectory(set.data(), set.size());
  auto members = ParseResourceSetDirectory(set.data(), set.size());
  EXPECT_EQ(members.size(), 4u);
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The members must come in id order, 999111 to 999114; a set stored in another order fails
    // here.
    EXPECT_EQ(members[i].id, LONG(999111 + i));
    out["IMG# " + std::to_string(members[i].id)] =
        DecodeGcd(set.data() + members[i].offset, std::size_t(members[i].size), big, 999100);
  }
  return out;
}

TEST(SamplePictures, BothArchivesHoldEveryPictureAndDrawThemAlike) {
  Archive little("Sample.elf"), big("SampleBE.elf");
  auto a = AllPictures(little, false);
  auto b = AllPictures(big, true);
  EXPECT_EQ(a, b);
  // On a map, operator[] adds an empty Decoded for an unknown name, so these lookups come after
  // the comparison, and a misspelt name would show up as a size or hot spot of 0.
  EXPECT_EQ(a["PCX 999101"].width, 640);
  EXPECT_EQ(a["PCX 999101"].height, 480);
  EXPECT_EQ(a["PCX 999102"].hotX, 16);
  EXPECT_EQ(a["PCX 999102"].hotY, 16);
  EXPECT_EQ(a["IMG# 999112"].hotX, 16);
  // The PCX and GCD forms of one picture have the same pixels.
  EXPECT_EQ(a["PCX 999106"].pixels, a["IMG 999106"].pixels);
  for (const auto& [name, pic] : a) {
    SCOPED_TRACE(name);
    // Every pixel was written, and art uses only index 0 and the module's own colours.
    for (BYTE v : pic.pixels) ASSERT_TRUE(v == 0 || (v >= 10 && v <= 245)) << int(v);
  }
  // Sprites are transparent at their corners.
  EXPECT_EQ(a["PCX 999102"].pixels[0], 0);
  EXPECT_EQ(a["PCX 999104"].pixels[0], 0);

  // The colour table the GCD pictures name, always little-endian.
  for (const Archive* ar : {&little, &big}) {
    auto pal = ar->Get('PAL ', 999100);
    XColorQuad colours[256];
    ASSERT_EQ(ReadPalColors(pal.data(), pal.size(), XColorMultipliers{}, colours), 256);
    EXPECT_EQ(colours[255], (XColorQuad{255, 255, 255, 0}));
  }
}

TEST(SamplePictures, FuzzerSeedsHoldEveryKindOfPictureInBothByteOrders) {
  namespace fs = std::filesystem;
  // directory_iterator throws on a missing folder, so the seeds must be in the build tree before
  // this test runs.
  const fs::path corpus = fs::path(NEBRIX_BINARY_DIR) / "fuzz-corpus";
  std::map<std::string, int> counts;
  for (const char* kind : {"pcx", "gcd", "set"}) {
    for (const auto& e : fs::directory_iterator(corpus / kind)) {
      std::ifstream in(e.path(), std::ios::binary);
      std::vector<BYTE> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const std::string name = e.path().filename().string();
      // With position 0, rfind can match only at the start, so this asks whether the name begins
      // with "be-".
      const bool big = name.rfind("be-", 0) == 0;
      SCOPED_TRACE(name);
      if (std::string(kind) == "pcx") {
        EXPECT_NO_THROW(ParsePcxHeader(b.data(), b.size()));
      } else if (std::string(kind) == "gcd") {
        EXPECT_NO_THROW(ParseGcdHeader(b.data(), b.size(), big));
      } else {
        if (big) SwapResourceSetDirectory(b.data(), b.size());
        EXPECT_EQ(ParseResourceSetDirectory(b.data(), b.size()).size(), 4u);
      }
      ++counts[std::string(kind) + (big ? " be" : " le")];
    }
  }
  // The whole map is compared, so a seed of an unexpected sort fails too: one PCX seed whose name
  // begins with "be-" would add a "pcx be" entry.
  EXPECT_EQ(counts, (std::map<std::string, int>{
                        {"pcx le", 5}, {"gcd le", 5}, {"gcd be", 5}, {"set le", 1}, {"set be", 1}}));
}

}  // namespace
