#include "engine3d/fill2d/FillTexturedPolygon2D.h"

#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/tests/DistinctPalette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr LONG kTexture = 8;
constexpr LONG kCanvas = 20;

// Texel (x, y) of the test picture: 16 + x + 8 y, so that every texel differs.
BYTE Texel(LONG x, LONG y) { return BYTE(16 + x + kTexture * y); }

class WarpFillTest : public DistinctPaletteTest {
 protected:
  WarpFillTest()
      : texture(std::make_unique<XPixelMap>(XSize(kTexture, kTexture))),
        canvas(std::make_unique<XPixelMap>(XSize(kCanvas, kCanvas))) {
    for (LONG y = 0; y < kTexture; ++y)
      for (LONG x = 0; x < kTexture; ++x) texture->GetDib()->SetPixelXY(x, y, Texel(x, y));
    canvas->GetDib()->Fill(0);
    canvas->Lock();
  }
  ~WarpFillTest() override { canvas->Unlock(); }

  void Fill(const std::vector<XPoint>& dest, const std::vector<XPoint>& source,
            XRect clip = XRect(0, 0, kCanvas, kCanvas), int low = 0, int high = 0, int shift = 0) {
    FillTexturedPolygon2D(*canvas, clip, dest.data(), int(dest.size()), source.data(), *texture,
                          low, high, shift);
  }
  BYTE At(LONG x, LONG y) const { return canvas->GetDib()->GetPixelXY(x, y); }
  // The canvas as text: ".." for 0, else the index in hex, one row a line.
  std::string Picture() const {
    std::string s;
    char buf[4];
    for (LONG y = 0; y < kCanvas; ++y) {
      for (LONG x = 0; x < kCanvas; ++x) {
        const BYTE v = At(x, y);
        if (v == 0) {
          s += "..";
        } else {
          std::snprintf(buf, sizeof buf, "%02X", v);
          s += buf;
        }
      }
      s += '\n';
    }
    return s;
  }
  int Written() const {
    int n = 0;
    for (LONG y = 0; y < kCanvas; ++y)
      for (LONG x = 0; x < kCanvas; ++x) n += At(x, y) != 0;
    return n;
  }

  std::unique_ptr<XPixelMap> texture;
  std::unique_ptr<XPixelMap> canvas;
};

// A square turned by about 23 degrees: its sides are (7, 3) and (-3, 7).
const std::vector<XPoint> kTurnedSquare = {{6, 3}, {13, 6}, {10, 13}, {3, 10}};
const std::vector<XPoint> kWholeTexture = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};

TEST_F(WarpFillTest, ASquareTextureOnATurnedQuadMatchesItsReferenceImage) {
  Fill(kTurnedSquare, kWholeTexture);
  const std::string reference =
      "........................................\n"
      "........................................\n"
      "........................................\n"
      "........................................\n"
      "............1011........................\n"
      "..........20191A131415..................\n"
      "..........2821221B1C1D1617..............\n"
      "........30312A2B2425251E1F..............\n"
      "........383932332C2D2627................\n"
      "......4041413A3B34352E2F................\n"
      "......48494243443D3E37..................\n"
      "..........4A4B4C45463F..................\n"
      "................4E4F....................\n"
      "........................................\n"
      "........................................\n"
      "........................................\n"
      "........................................\n"
      "........................................\n"
      "........................................\n"
      "........................................\n";
  EXPECT_EQ(Picture(), reference) << Picture();
}

// The reference image agrees with the exact mapping: each row samples its line y at the
// pixel centres x + 0.5, and the turned square is a parallelogram, so the mapping is the
// affine one that takes its corners to the texture's. Pixels whose exact position lies close to
// a texel or outline boundary may go either way and are not compared.
TEST_F(WarpFillTest, TheTurnedQuadFollowsTheExactAffineMapping) {
  Fill(kTurnedSquare, kWholeTexture);
  int compared = 0;
  for (LONG y = 0; y < kCanvas; ++y) {
    for (LONG x = 0; x < kCanvas; ++x) {
      const double qx = x + 0.5 - 6, qy = y - 3;
      const double a = (7 * qx + 3 * qy) / 58, b = (7 * qy - 3 * qx) / 58;  // along the sides
      const double u = 8 * a, v = 8 * b;
      const bool inside = a > 0.03 && a < 0.97 && b > 0.03 && b < 0.97;
      const bool outside = a < -0.03 || a > 1.03 || b < -0.03 || b > 1.03;
      if (outside) {
        EXPECT_EQ(At(x, y), 0) << x << "," << y;
      }
      if (!inside) continue;
      ASSERT_NE(At(x, y), 0) << x << "," << y;
      if (std::fabs(u - std::round(u)) < 0.02 || std::fabs(v - std::round(v)) < 0.02) continue;
      EXPECT_EQ(At(x, y), Texel(LONG(u), LONG(v))) << x << "," << y;
      ++compared;
    }
  }
  EXPECT_GT(compared, 35);
}

TEST_F(WarpFillTest, FewerThanThreePointsOrAPolygonOutsideTheClipDrawNothing) {
  Fill({{6, 3}, {13, 6}}, kWholeTexture);
  EXPECT_EQ(Written(), 0);
  Fill(kTurnedSquare, kWholeTexture, XRect(0, 14, kCanvas, kCanvas));
  EXPECT_EQ(Written(), 0) << "entirely above the clip rectangle";
  Fill(kTurnedSquare, kWholeTexture, XRect(0, 0, 9, kCanvas));
  EXPECT_GT(Written(), 0);
  for (LONG y = 0; y < kCanvas; ++y)
    for (LONG x = 9; x < kCanvas; ++x) EXPECT_EQ(At(x, y), 0) << x << "," << y;
}

TEST_F(WarpFillTest, AnUnlockedDestinationIsLeftAlone) {
  canvas->Unlock();
  Fill(kTurnedSquare, kWholeTexture);
  canvas->Lock();
  EXPECT_EQ(Written(), 0);
}

TEST_F(WarpFillTest, AClipBeyondTheMapWritesOnlyInsideIt) {
  // The quad reaches past every edge of the canvas; the clip is larger still.
  Fill({{-30, -5}, {40, -8}, {45, 50}, {-12, 30}}, kWholeTexture, XRect(-100, -100, 100, 100));
  EXPECT_EQ(Written(), kCanvas * kCanvas);
}

TEST_F(WarpFillTest, SourceCoordinatesAreKeptInsideThePicture) {
  // Source points far outside the 8 by 8 picture: every sample is clamped onto it.
  Fill({{0, 0}, {20, 0}, {20, 20}, {0, 20}}, {{-40, -40}, {48, -40}, {48, 48}, {-40, 48}});
  EXPECT_EQ(At(0, 0), Texel(0, 0));
  EXPECT_EQ(At(19, 0), Texel(7, 0));
  EXPECT_EQ(At(19, 19), Texel(7, 7));
  EXPECT_EQ(At(0, 19), Texel(0, 7));
  EXPECT_EQ(Written(), kCanvas * kCanvas);
}

TEST_F(WarpFillTest, AColourShiftMovesOnlyItsRange) {
  Fill({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, kWholeTexture, XRect(0, 0, kCanvas, kCanvas), 20, 30, 200);
  for (LONG y = 0; y < 8; ++y) {
    for (LONG x = 0; x < 8; ++x) {
      const BYTE t = Texel(x, y);
      EXPECT_EQ(At(x, y), t >= 20 && t <= 30 ? BYTE(t + 200) : t) << x << "," << y;
    }
  }
}

TEST_F(WarpFillTest, ManyPointsFillAsTheirShapeDoes) {
  // The same 50-corner outline given once and with every corner three times (150 points, past
  // the fixed tables): the same pixels.
  std::vector<XPoint> outline, source, tripled, tripledSource;
  for (int i = 0; i < 50; ++i) {
    const double t = i * 2 * 3.141592653589793 / 50;
    outline.emplace_back(LONG(10 + 9 * std::cos(t)), LONG(10 + 9 * std::sin(t)));
    source.emplace_back(LONG(4 + 3.5 * std::cos(t)), LONG(4 + 3.5 * std::sin(t)));
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    for (int k = 0; k < 3; ++k) {
      tripled.push_back(outline[i]);
      tripledSource.push_back(source[i]);
    }
  }
  Fill(outline, source);
  const std::string once = Picture();
  EXPECT_GT(Written(), 150);
  canvas->GetDib()->Fill(0);
  Fill(tripled, tripledSource);
  EXPECT_EQ(Picture(), once);
}

}  // namespace
