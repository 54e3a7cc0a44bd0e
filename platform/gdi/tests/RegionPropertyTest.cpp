// Region operations checked pixel by pixel against a plain bitmap model on random shapes.
#include "platform/gdi/Region.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

using platform::Region;

namespace {

// Coordinates of the random shapes run from 0 to N, so the N by N model holds every pixel they can
// cover.
constexpr int N = 24;
using Model = std::array<std::array<bool, N>, N>;

Model ToModel(const Region& r) {
  Model m{};
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) m[y][x] = r.Contains(x, y);
  return m;
}

// Makes zero to four rectangles that may overlap. Equal coordinates give empty ones, and a count
// of zero gives an empty region, so FromRects and Combine meet those cases too.
Region RandomRegion(std::mt19937& rng) {
  std::uniform_int_distribution<int> c(0, N), k(0, 4);
  std::vector<RECT> rects;
  for (int i = k(rng); i > 0; --i) {
    int l = c(rng), r = c(rng), t = c(rng), b = c(rng);
    rects.push_back(RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)});
  }
  return Region::FromRects(rects);
}

TEST(RegionPropertyTest, CombineAgreesWithPixelsAndStaysBanded) {
  // The fixed seed repeats the same shapes on every run, so a failing round can be reproduced from
  // its number.
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    const Region a = RandomRegion(rng), b = RandomRegion(rng);
    const Model ma = ToModel(a), mb = ToModel(b);
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF}) {
      const Region r = Region::Combine(a, b, mode);
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
          const bool p = ma[y][x], q = mb[y][x];
          // Applies the mode to each pixel separately, which gives an answer independent of the
          // rectangle arithmetic under test.
          const bool want = mode == RGN_AND ? p && q : mode == RGN_OR ? p || q
                          : mode == RGN_XOR ? p != q : p && !q;
          ASSERT_EQ(r.Contains(x, y), want) << round << " mode " << mode << " at " << x << "," << y;
        }
      // Bands: sorted by top then left, rectangles of one band share top and bottom and do
      // not touch; no rectangle is empty.
      const auto& rs = r.Rects();
      for (std::size_t i = 0; i < rs.size(); ++i) {
        ASSERT_LT(rs[i].left, rs[i].right);
        ASSERT_LT(rs[i].top, rs[i].bottom);
        if (i == 0) continue;
        const RECT& p = rs[i - 1];
        const RECT& q = rs[i];
        if (p.top == q.top) {
          ASSERT_EQ(p.bottom, q.bottom);
          // Strictly less: two rectangles that touch within a band should have been joined into
          // one.
          ASSERT_LT(p.right, q.left);
        } else {
          // Bands may touch but not overlap, so the next one starts at or below the bottom of the
          // last.
          ASSERT_LE(p.bottom, q.top);
        }
      }
      // The box bounds every pixel.
      const RECT box = r.Box();
      for (const RECT& q : rs) {
        ASSERT_GE(q.left, box.left);
        ASSERT_LE(q.right, box.right);
        ASSERT_GE(q.top, box.top);
        ASSERT_LE(q.bottom, box.bottom);
      }
    }
  }
}

TEST(RegionPropertyTest, EllipseAndRoundRectRegionsAreSymmetricAndInsideTheirBox) {
  // The sizes mix odd and even sides with boxes one pixel wide and three high, smaller than the 6
  // by 4 corners asked for below.
  for (auto [w, h] : {std::pair{7, 5}, std::pair{8, 8}, std::pair{1, 9}, std::pair{20, 3}}) {
    HRGN e = CreateEllipticRgn(2, 3, 2 + w, 3 + h);
    HRGN rr = CreateRoundRectRgn(2, 3, 2 + w, 3 + h, 6, 4);
    for (HRGN r : {e, rr}) {
      RECT box;
      GetRgnBox(r, &box);
      EXPECT_GE(box.left, 2);
      EXPECT_LE(box.right, 2 + w);
      EXPECT_GE(box.top, 3);
      EXPECT_LE(box.bottom, 3 + h);
      for (int y = 3; y < 3 + h; ++y)
        for (int x = 2; x < 2 + w; ++x) {
          // Mirrors the column within the box: with w 7, column 2 pairs with 2 + 7 - 1 - 0 = 8.
          // The next check does the same for rows.
          EXPECT_EQ(r->Contains(x, y), r->Contains(2 + w - 1 - (x - 2), y)) << w << "x" << h;
          EXPECT_EQ(r->Contains(x, y), r->Contains(x, 3 + h - 1 - (y - 3))) << w << "x" << h;
        }
      // The middle pixel must be set even in the 1 by 9 box, where it is (2, 7), so a region that
      // came out empty cannot pass as symmetric.
      EXPECT_TRUE(r->Contains(2 + w / 2, 3 + h / 2));
    }
    DeleteObject(e);
    DeleteObject(rr);
  }
}

}  // namespace

namespace {

TEST(RegionDataTest, RectangleListRoundTripsAndShortBuffersAreRefused) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 20, 20);
  // a is both an operand and the target, so its old area has to be read before it is replaced. The
  // XOR leaves out the shared square from (5, 5) to (10, 10).
  CombineRgn(a, a, b, RGN_XOR);
  // Without a buffer the call only tells the size needed, header and rectangles together.
  const DWORD need = GetRegionData(a, 0, nullptr);
  ASSERT_GT(need, sizeof(RGNDATAHEADER));
  std::vector<char> buf(need);
  auto* data = reinterpret_cast<RGNDATA*>(buf.data());
  EXPECT_EQ(GetRegionData(a, need, data), need);
  EXPECT_EQ(data->rdh.nCount, a->Rects().size());
  EXPECT_EQ(data->rdh.rcBound, (RECT{0, 0, 20, 20}));
  HRGN c = ExtCreateRegion(nullptr, need, data);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(EqualRgn(a, c));
  // A count that runs past the bytes given is refused.
  data->rdh.nCount += 1;
  // The byte count stays the same while the header claims one more rectangle, so the size must be
  // checked against nCount.
  EXPECT_EQ(ExtCreateRegion(nullptr, need, data), nullptr);
  DeleteObject(a);
  DeleteObject(b);
  DeleteObject(c);
}

}  // namespace
