// Icons from bitmap files: magenta is transparent, and files that are not whole bitmaps are
// refused with the reason.
#include "platform/dialogs/Icon.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

void Put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A 2 by 2 bitmap of 24 bits a pixel, bottom-up: red, magenta / blue, white.
std::string TinyBitmap() {
  std::string b(54 + 16, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<std::uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, 2);
  Put32(b, 22, 2);
  b[26] = 1;
  b[28] = 24;
  const unsigned char rows[16] = {255, 0, 0, 255, 255, 255, 0, 0,  // bottom: blue, white
                                  0, 0, 255, 255, 0, 255, 0, 0};   // top: red, magenta
  for (int i = 0; i < 16; ++i) b[54 + static_cast<std::size_t>(i)] = static_cast<char>(rows[i]);
  return b;
}

TEST(IconTest, ReadsTheBitmapWithMagentaTransparent) {
  const IconImage icon = ReadIconBitmap(TinyBitmap());
  ASSERT_EQ(icon.width, 2);
  ASSERT_EQ(icon.height, 2);
  EXPECT_EQ(icon.pixels[0], RGB(255, 0, 0));
  EXPECT_TRUE(icon.opaque[0]);
  EXPECT_FALSE(icon.opaque[1]) << "magenta";
  EXPECT_EQ(icon.pixels[2], RGB(0, 0, 255));
  EXPECT_EQ(icon.pixels[3], RGB(255, 255, 255));
}

TEST(IconTest, FilesThatAreNotWholeBitmapsAreRefused) {
  std::string big = TinyBitmap();
  Put32(big, 18, 300);
  std::string rle = TinyBitmap();
  Put32(rle, 30, 1);
  const struct {
    std::string bytes;
    const char* what;
  } cases[] = {
      {"BM", "not a bitmap file"},
      {TinyBitmap().substr(0, 60), "the pixels are cut short"},
      {big, "an icon of 1 to 256 pixels each way is needed"},
      {rle, "compressed bitmaps are not read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      ReadIconBitmap(c.bytes);
      ADD_FAILURE() << "read";
    } catch (const IconError& e) {
      EXPECT_STREQ(e.what(), c.what);
    }
  }
}

}  // namespace
