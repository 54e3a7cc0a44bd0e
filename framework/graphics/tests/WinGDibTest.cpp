/*
 * Checks bitmaps whose pixels live in WinG memory and how they share one device context. The
 * fixture sets up the global state that the bitmaps consult, with a new context and top-down rows,
 * and puts the former state back afterwards. A CDibG built with true gets a WinG bitmap; one built
 * without it uses plain memory.
 */
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/tests/ScreenScope.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/WinG.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fast-DIB library in use, as the start-up sets it: a shared context, top-down rows.
class WinGDibs : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<XDibShared>(DibShared());
    XDibShared& s = DibShared();
    s.wingInUse = true;
    s.wingDC = WinGCreateDC();
    s.orientation = kTopDown;
    // Forgets the bitmap noted for any earlier context, since it has no meaning for the new one.
    s.initialBitmap = nullptr;
    s.initialBitmapKnown = false;
    s.currentDib = nullptr;
    XColorQuad q[256];
    for (int i = 0; i < 256; ++i) q[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    palette_.CreateQuads(q);
  }
  void TearDown() override {
    // The context is deleted before the saved state is copied back, as the copy overwrites its
    // handle.
    DeleteDC(DibShared().wingDC);
    DibShared() = *saved_;
  }
  ScreenScope screen_{true};
  std::unique_ptr<XDibShared> saved_;
  CPalId palette_;
};

}  // namespace

TEST_F(WinGDibs, PixelsOfADibWithAHeaderLiveInAFastDibBitmap) {
  CDibG d(true);
  d.Create(10, 4, &palette_);
  ASSERT_NE(d.GetWinGBitmap(), nullptr);
  EXPECT_EQ(d.GetBits(), WinGGetDIBPointer(d.GetWinGBitmap(), nullptr));
  // Ten 8-bit pixels are padded to a multiple of 4, so a row takes 12 bytes and pixel (3, 2) lies
  // at byte 2 * 12 + 3 = 27.
  EXPECT_EQ(d.GetRowOffset(1), 12) << "top-down rows";
  d.SetPixelXY(3, 2, 77);
  EXPECT_EQ(static_cast<BYTE*>(WinGGetDIBPointer(d.GetWinGBitmap(), nullptr))[2 * 12 + 3], 77);
  EXPECT_EQ(GetCurrentObject(DibShared().wingDC, OBJ_PAL), palette_.GetSafeHandle())
      << "the palette is realised in the shared context";
  // Without a header the pixels are plain memory, and copies between the two kinds work.
  CDibG plain;
  plain.Create(10, 4, &palette_);
  EXPECT_EQ(plain.GetWinGBitmap(), nullptr);
  plain.Copy(d, XPoint(0, 0), XPoint(0, 0), XSize(10, 4), nullptr, 0);
  EXPECT_EQ(plain.GetPixelXY(3, 2), 77);
}

TEST_F(WinGDibs, OneDibAtATimeIsSelectedAndFreeingPutsTheFirstBitmapBack) {
  HDC wdc = DibShared().wingDC;
  HGDIOBJ initial = GetCurrentObject(wdc, OBJ_BITMAP);
  auto a = std::make_unique<CDibG>(true);
  auto b = std::make_unique<CDibG>(true);
  a->Create(8, 8, &palette_);
  b->Create(8, 8, &palette_);
  // The first selection hands back the bitmap the context began with, which must be selected again
  // before the WinG bitmap in use can be freed.
  EXPECT_EQ(a->SelectIntoWinGDC(), initial);
  EXPECT_TRUE(a->IsSelected());
  EXPECT_EQ(a->SelectIntoWinGDC(), nullptr) << "already selected";
  b->SelectIntoWinGDC();
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  EXPECT_EQ(DibShared().currentDib, b.get());
  EXPECT_EQ(GetCurrentObject(wdc, OBJ_BITMAP), b->GetWinGBitmap());
  // b is still selected when it is destroyed, so its destructor has to restore the initial bitmap
  // and clear currentDib. a was displaced earlier, and freeing it must leave the context alone.
  b.reset();
  EXPECT_EQ(GetCurrentObject(wdc, OBJ_BITMAP), initial);
  EXPECT_EQ(DibShared().currentDib, nullptr);
  a.reset();
  EXPECT_EQ(GetCurrentObject(wdc, OBJ_BITMAP), initial);
}
