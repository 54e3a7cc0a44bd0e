/*
 * Checks how PCX and GCD pictures are created, drawn and matched to a destination's colours. Small
 * pictures with a known pixel formula are encoded, put into a memory fetcher and created by id,
 * then drawn into a plain buffer that is compared pixel by pixel. Colour remapping is global
 * state: one switch and one table shared by the images. The fixture therefore turns it off before
 * each test and on again afterwards. Colour tables for GCD pictures come from a source callback
 * that counts loads.
 */
#include "framework/resources/XImageResource.h"

#include "framework/resources/XColors.h"
#include "framework/resources/XColorsInitter.h"
#include "framework/resources/XGcdImageResource.h"
#include "framework/formats/XPcxFormat.h"
#include "framework/resources/XPcxResource.h"
#include "framework/resources/XResourceManager.h"
#include "framework/resources/tests/MemoryFetcher.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

// An 8-bit buffer with a colour table; rows may run bottom-up.
class BufferDestination : public XImageDestination {
 public:
  // Rows are three bytes longer than the picture, so code that takes the width for the row step
  // puts pixels in the wrong place. The fill value 0xEE marks bytes that no draw has touched.
  BufferDestination(LONG w, LONG h, bool bottomUp = false)
      : w_(w), h_(h), stride_(w + 3), bottomUp_(bottomUp), pixels_(std::size_t((w + 3) * h), 0xEE) {}

  SIZE GetDestinationSize() const override { return SIZE{w_, h_}; }
  // The top row of a bottom-up buffer lies last in memory. For 20 by 8 the stride is 23, so
  // drawing starts at offset 161 and steps by -23.
  BYTE* GetFirstRow() override {
    return bottomUp_ ? pixels_.data() + std::size_t(stride_) * std::size_t(h_ - 1) : pixels_.data();
  }
  std::ptrdiff_t GetRowStep() const override { return bottomUp_ ? -stride_ : stride_; }
  const XColors* GetDestinationColors() override { return colors.get(); }
  // Compares by the sum of the three channel differences. Entry 0 is left out, and the strict
  // comparison keeps the lowest index among equals. The colours must be set before this is called.
  BYTE NearestIndex(const XColorQuad& c) override {
    ++nearestCalls;
    int best = 1, bestD = 1 << 30;
    for (int i = 1; i < 256; ++i) {
      const XColorQuad& e = colors->GetEntry(i);
      int d = std::abs(e.red - c.red) + std::abs(e.green - c.green) + std::abs(e.blue - c.blue);
      if (d < bestD) bestD = d, best = i;
    }
    return BYTE(best);
  }

  // Takes y from the top for either row order, so tests need a single expected picture.
  BYTE At(LONG x, LONG y) const {
    LONG row = bottomUp_ ? h_ - 1 - y : y;
    return pixels_[std::size_t(row * stride_ + x)];
  }

  // Null until a test sets it, which is enough while remapping is off.
  std::unique_ptr<XColors> colors;
  int nearestCalls = 0;

 protected:
  void OnFirstLock() override {}
  void OnLastUnlock() override {}

 private:
  LONG w_, h_, stride_;
  bool bottomUp_;
  std::vector<BYTE> pixels_;
};

std::vector<XPcxRgb> GreyPalette() {
  std::vector<XPcxRgb> pal(256);
  for (int i = 0; i < 256; ++i) pal[std::size_t(i)] = {BYTE(i), BYTE(i), BYTE(i)};
  return pal;
}

// Pixel (x, y) of the test pictures.
BYTE Pixel(LONG x, LONG y) { return BYTE(1 + (x * 3 + y * 7) % 200); }

// Pixel values run from 1 to 200, so a drawn pixel can be neither 0 nor the 0xEE of an untouched
// byte. Rows are packed, with a stride of w.
std::vector<BYTE> Pixels(LONG w, LONG h) {
  std::vector<BYTE> px(std::size_t(w * h));
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) px[std::size_t(y * w + x)] = Pixel(x, y);
  return px;
}

// The point (hx, hy) becomes the picture's minimum corner, which is read back as its hot spot.
std::vector<BYTE> Pcx(LONG w, LONG h, LONG hx = 0, LONG hy = 0,
                      const std::vector<XPcxRgb>& pal = GreyPalette()) {
  auto px = Pixels(w, h);
  return EncodePcx(px.data(), w, w, h, hx, hy, pal);
}

// The hot spot is fixed at (2, 3). The picture carries the id of its colour table rather than the
// colours.
std::vector<BYTE> Gcd(LONG w, LONG h, LONG palId, bool big = false) {
  auto px = Pixels(w, h);
  return EncodeGcd(px.data(), w, w, h, 2, 3, palId, big);
}

// A colour table filler that gives fixed colours and counts the loads.
class FixedColors : public XColorsInitter {
 public:
  // Counts constructions: the source callback makes one filler for each load of a known id.
  FixedColors(std::vector<XColorQuad> c, int* loads) : c_(std::move(c)) { ++*loads; }
  int GetCount() override { return int(c_.size()); }
  void Init(XColors& t) override { t.SetColors(c_.data(), int(c_.size()), 0); }

 private:
  std::vector<XColorQuad> c_;
};

std::unique_ptr<XColors> TableOf(const std::vector<XPcxRgb>& rgb) {
  std::vector<XColorQuad> q(rgb.size());
  // XColorQuad starts with blue and XPcxRgb with red, so the outer channels change places.
  for (std::size_t i = 0; i < rgb.size(); ++i) q[i] = {rgb[i].blue, rgb[i].green, rgb[i].red, 0};
  auto t = std::make_unique<XColors>();
  t->SetColors(q.data(), int(q.size()), 0);
  return t;
}

class ImageResourceTest : public ::testing::Test {
 protected:
  ImageResourceTest() : alert_([](const XString&) {}) {
    RegisterStandardImageTypes();
    SetImageColorRemap(false);  // the identity unless a test switches it on
    fetcher = new MemoryFetcher;
    RegisterFetcher(fetcher);
    SetColorsInitterSource([this](LONG id) -> std::unique_ptr<XColorsInitter> {
      auto it = palettes.find(id);
      // An id without colours gives no filler, which makes a remapped draw fail with
      // CResourceException.
      if (it == palettes.end()) return nullptr;
      return std::make_unique<FixedColors>(it->second, &paletteLoads);
    });
  }
  ~ImageResourceTest() override {
    // The callback captures this fixture, so it must be removed before palettes is destroyed.
    SetColorsInitterSource({});
    SetImageColorRemap(true);
    UnregisterAllFetchers();
  }

  std::unique_ptr<XImageResource, void (*)(XImageResource*)> Create(LONG id) {
    // Images are reference counted, so the pointer's deleter releases the reference instead of
    // deleting the object.
    return {CreateImage(id), [](XImageResource* i) { i->ReleaseReference(); }};
  }

  MemoryFetcher* fetcher;
  std::map<LONG, std::vector<XColorQuad>> palettes;
  int paletteLoads = 0;

 private:
  XScopedResourceAlert alert_;
};

TEST_F(ImageResourceTest, RegistryPrefersPcxAndRefusesIdsWithoutAPicture) {
  EXPECT_TRUE(IsImageType('PCX '));
  EXPECT_TRUE(IsImageType('IMG '));
  EXPECT_FALSE(IsImageType('PAL '));
  fetcher->Add('IMG ', 5, Gcd(4, 2, 77));
  fetcher->Add('IMG ', 6, Gcd(4, 2, 77));
  fetcher->Add('PCX ', 6, Pcx(4, 2));
  auto gcd = Create(5);
  EXPECT_NE(dynamic_cast<XGcdImageResource*>(gcd.get()), nullptr);
  EXPECT_EQ(gcd->GetHotSpot(), (POINT{2, 3}));
  EXPECT_EQ(dynamic_cast<XGcdImageResource*>(gcd.get())->GetPaletteId(), 77);
  // Id 6 exists under both types, and the PCX one has to win.
  auto both = Create(6);
  EXPECT_NE(dynamic_cast<XPcxResource*>(both.get()), nullptr);
  EXPECT_THROW(CreateImage(7), CResourceException);
  // An inconsistent header is refused when the image is made.
  auto bad = Pcx(4, 2);
  bad[66] = 1;  // one byte per line for four pixels
  fetcher->Add('PCX ', 8, bad);
  EXPECT_THROW(CreateImage(8), CResourceException);
}

TEST_F(ImageResourceTest, PcxHotSpotIsItsMinimumCornerAndColoursComeFromTheFile) {
  auto pal = GreyPalette();
  pal[3] = {10, 20, 30};
  fetcher->Add('PCX ', 1, Pcx(40, 10, 10, 20, pal));
  auto img = Create(1);
  EXPECT_EQ(img->GetHotSpot(), (POINT{10, 20}));
  EXPECT_EQ(img->GetSize(), (SIZE{40, 10}));
  // The bounds start at (0, 0): the minimum corner moves the hot spot, not the picture's own
  // coordinates.
  EXPECT_EQ(img->GetBounds(), (RECT{0, 0, 40, 10}));
  auto* pcx = dynamic_cast<XPcxResource*>(img.get());
  ASSERT_NE(pcx->GetColors(), nullptr);
  EXPECT_EQ(pcx->GetColors()->GetCount(), 256);
  EXPECT_EQ(pcx->GetColors()->GetEntry(3), (XColorQuad{30, 20, 10, 0}));
  EXPECT_GE(img->MemorySize(), kColorsMemorySize);
}

TEST_F(ImageResourceTest, DrawsWriteOnlyTheVisiblePartAtTheRightPlace) {
  const LONG w = 30, h = 9;
  fetcher->Add('PCX ', 1, Pcx(w, h));
  fetcher->Add('IMG ', 2, Gcd(w, h, 1));
  // Both pictures are made from the same pixel formula, so one expectation serves both formats and
  // both row orders.
  for (LONG id : {1, 2})
    for (bool bottomUp : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "id " << id << " bottom-up " << bottomUp);
      auto img = Create(id);
      BufferDestination map(20, 8, bottomUp);
      // Placed at (-5, 3), the 30 by 9 picture shows its columns 5 to 24 and rows 0 to 4. Map rows
      // 0 to 2 must keep 0xEE.
      img->Draw(map, POINT{-5, 3});
      for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 20; ++x) {
          LONG sx = x + 5, sy = y - 3;
          BYTE want = (sy >= 0 && sy < h) ? Pixel(sx, sy) : 0xEE;
          ASSERT_EQ(map.At(x, y), want) << x << "," << y;
        }
      // A part: source point (4, 1) to a rectangle partly left of the map; the clipped
      // rectangle gives the size and starts at the source point.
      BufferDestination part(20, 8, bottomUp);
      // Clipping leaves x 0 to 5 and y 2 to 4. The source start does not move with the clipped
      // edge: map (0, 2) gets Pixel(4, 1) = 1 + 12 + 7 = 20, not Pixel(6, 1) = 26.
      img->DrawPart(part, POINT{4, 1}, RECT{-2, 2, 6, 5});
      for (LONG y = 0; y < 8; ++y)
        for (LONG x = 0; x < 20; ++x) {
          bool inside = x < 6 && y >= 2 && y < 5;
          BYTE want = inside ? Pixel(4 + x, 1 + y - 2) : 0xEE;
          ASSERT_EQ(part.At(x, y), want) << x << "," << y;
        }
      // The whole picture into a map of its size: every pixel.
      BufferDestination whole(w, h, bottomUp);
      img->Draw(whole, POINT{0, 0});
      for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) ASSERT_EQ(whole.At(x, y), Pixel(x, y));
    }
}

TEST_F(ImageResourceTest, DepthFourPictureHasSixteenColoursAndDrawsNothing) {
  std::vector<BYTE> f(kPcxHeaderSize, 0);
  f[0] = 10;
  f[3] = 4;     // bits per pixel
  f[8] = 7;     // Xmax
  f[10] = 1;    // Ymax
  f[65] = 1;    // planes
  f[66] = 4;    // bytes per line
  // Eight pixels of four bits take 4 bytes per line, so two lines need eight bytes.
  f.insert(f.end(), 8, BYTE(0x11));
  // Sixteen colours of three bytes follow the pixel data. Entry 0 is red 100, green 101, blue 102.
  for (int i = 0; i < 48; ++i) f.push_back(BYTE(100 + i));
  fetcher->Add('PCX ', 1, f);
  auto img = Create(1);
  EXPECT_EQ(img->GetSize(), (SIZE{8, 2}));
  EXPECT_EQ(img->GetDepth(), 4);
  auto* pcx = dynamic_cast<XPcxResource*>(img.get());
  ASSERT_NE(pcx->GetColors(), nullptr);
  EXPECT_EQ(pcx->GetColors()->GetCount(), 16);
  EXPECT_EQ(pcx->GetColors()->GetEntry(0), (XColorQuad{102, 101, 100, 0}));
  BufferDestination map(8, 2);
  // Drawing at this depth must return without an exception and leave the destination alone.
  img->Draw(map, POINT{0, 0});
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 8; ++x) EXPECT_EQ(map.At(x, y), 0xEE);
}

TEST_F(ImageResourceTest, RemapMatchesBrightestDarkestAndNearestColours) {
  // Destination: grey ramp, but entry 200 is the brightest and 100 the darkest among 1-255.
  auto destRgb = GreyPalette();
  // The ramp runs from 20 to 147, so 250 and 5 stand clearly outside it. Neighbours share a grey:
  // entries 2 and 3 are both 21.
  for (int i = 1; i < 256; ++i) destRgb[std::size_t(i)] = {BYTE(20 + i / 2), BYTE(20 + i / 2), BYTE(20 + i / 2)};
  destRgb[200] = {250, 250, 250};
  destRgb[100] = {5, 5, 5};
  destRgb[0] = {0, 0, 0};
  BufferDestination map(4, 2);
  map.colors = TableOf(destRgb);

  auto srcRgb = destRgb;
  srcRgb[1] = {255, 255, 255};  // pure white
  srcRgb[2] = {0, 0, 0};        // pure black
  srcRgb[3] = {21, 21, 21};     // nearest is a destination grey
  fetcher->Add('PCX ', 1, Pcx(4, 2, 0, 0, srcRgb));
  fetcher->Add('PCX ', 2, Pcx(4, 2, 0, 0, destRgb));
  SetImageColorRemap(true);
  auto img = Create(1);
  const BYTE* t = img->GetColorRemap(map);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[1], 200);
  // Entry 0 is pure black as well, but it is not a candidate, so black goes to entry 100.
  EXPECT_EQ(t[2], 100);
  // Destination entry 3 has the same grey, yet the lower index wins.
  EXPECT_EQ(t[3], 2);  // 20 + 2 / 2 = 21
  EXPECT_EQ(t[200], 200);

  // A picture of the destination's own colours: the identity.
  auto same = Create(2);
  t = same->GetColorRemap(map);
  // Matching colour by colour would send 3 to 2, as above. Equal tables must therefore be
  // recognised as a whole and give the identity.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);

  // Unchanged colours on both sides: the table is not rebuilt.
  img->GetColorRemap(map);
  // The other picture used the shared table in between, so the call just above may rebuild it. The
  // count is taken after that, and the next call must add nothing.
  int calls = map.nearestCalls;
  img->GetColorRemap(map);
  EXPECT_EQ(map.nearestCalls, calls);

  // Off makes the identity; on again rebuilds even for the same colours.
  SetImageColorRemap(false);
  t = GetImageColorRemapTable();
  EXPECT_EQ(t[1], 1);
  SetImageColorRemap(true);
  t = img->GetColorRemap(map);
  EXPECT_EQ(t[1], 200);

  // Drawing goes through the table.
  BufferDestination drawn(4, 2);
  drawn.colors = TableOf(destRgb);
  img->Draw(drawn, POINT{0, 0});
  // Pixel(0, 0) is 1, so the destination gets t[1] = 200.
  EXPECT_EQ(drawn.At(0, 0), t[Pixel(0, 0)]);
}

TEST_F(ImageResourceTest, GcdSwapsOnlyUnmarkedHeaderBlocksOfSwappedData) {
  fetcher->SetNeedsSwap(true);
  fetcher->Add('IMG ', 1, Gcd(9, 4, 4242, true));
  auto marked = Gcd(9, 4, 4242, false);
  // Bytes 31 and 67 mark the two header blocks as not to be swapped. This picture is encoded with
  // big off, so it reads correctly only if the marks override the fetcher's NeedsSwap; the first
  // picture needs the swap.
  marked[31] = 1;
  marked[67] = 1;
  fetcher->Add('IMG ', 2, marked);
  for (LONG id : {1, 2}) {
    SCOPED_TRACE(id);
    auto img = Create(id);
    EXPECT_EQ(img->GetSize(), (SIZE{9, 4}));
    EXPECT_EQ(img->GetHotSpot(), (POINT{2, 3}));
    EXPECT_EQ(dynamic_cast<XGcdImageResource*>(img.get())->GetPaletteId(), 4242);
    BufferDestination map(9, 4);
    img->Draw(map, POINT{0, 0});
    EXPECT_EQ(map.At(8, 3), Pixel(8, 3));
  }
}

TEST_F(ImageResourceTest, GcdRemapLoadsASharedColourTableOnceAndNeedsItOnlyWhenRemapping) {
  std::vector<XColorQuad> colours(256);
  for (int i = 0; i < 256; ++i) colours[std::size_t(i)] = {BYTE(i), BYTE(i), BYTE(i), 0};
  colours[5] = {255, 255, 255, 0};
  palettes[31] = colours;
  for (LONG id = 1; id <= 4; ++id) fetcher->Add('IMG ', id, Gcd(6, 2, 31));
  fetcher->Add('IMG ', 9, Gcd(6, 2, 999));  // its colour table does not exist
  BufferDestination map(6, 2);
  map.colors = TableOf(GreyPalette());

  // Off: the table is never needed.
  auto missing = Create(9);
  missing->Draw(map, POINT{0, 0});
  EXPECT_EQ(paletteLoads, 0);

  SetImageColorRemap(true);
  for (LONG id = 1; id <= 4; ++id) {
    auto img = Create(id);
    const BYTE* t = img->GetColorRemap(map);
    EXPECT_EQ(t[5], 255);  // white to the brightest
    EXPECT_EQ(t[6], 6);
    img->Draw(map, POINT{0, 0});
  }
  // Each image is released before the next is made, so the loaded table has to outlive the image
  // that asked for it.
  EXPECT_EQ(paletteLoads, 1);
  // Another image's remap in between makes the next GCD load its table again.
  fetcher->Add('PCX ', 20, Pcx(2, 2));
  Create(20)->GetColorRemap(map);
  Create(1)->GetColorRemap(map);
  EXPECT_EQ(paletteLoads, 2);
  EXPECT_THROW(missing->Draw(map, POINT{0, 0}), CResourceException);
}

}  // namespace
