#include "platform/gdi/Palette.h"
#include "platform/gdi/Screen.h"
#include "platform/testing/HeadlessFixture.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowDC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Screen;
using platform::TheScreen;
using platform::Window;
using platform::WindowSystem;
using platform::testing::HeadlessTest;

// 256 entries: the static colours at both ends, one colour in between, flagged PC_RESERVED
// as the program's palettes are.
HPALETTE ReservedPalette(BYTE red) {
  std::vector<PALETTEENTRY> e(256);
  PALETTEENTRY sys[256];
  GetSystemPaletteEntries(nullptr, 0, 256, sys);
  for (int i = 0; i < 256; ++i) {
    e[std::size_t(i)] = Screen::IsStatic(i) ? sys[i] : PALETTEENTRY{red, BYTE(i), 40, PC_RESERVED};
  }
  return CreatePalette(e.data(), 256);
}

// Realises the palette as a foreground palette through a context of the window.
UINT RealizeIn(Window& window, HPALETTE palette) {
  HDC dc = GetDC(&window);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  const UINT changed = RealizePalette(dc);
  SelectPalette(dc, old, FALSE);
  ReleaseDC(&window, dc);
  return changed;
}

class PaletteFamilyTest : public HeadlessTest {};

// A window outside the active window's family asks in vain for the foreground: a frame under
// a modal picture that has its own colours cannot take them back (the picture stayed black
// while the frame realised its faded palette over it). Once the frame is active it may.
TEST_F(PaletteFamilyTest, OnlyTheActiveWindowsFamilyRealisesInTheForeground) {
  Window frame, picture, child;
  ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(picture.Create(nullptr, RECT{0, 0, 640, 480}, WS_POPUP | WS_VISIBLE));
  ASSERT_TRUE(child.Create(&picture, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE));
  HPALETTE frameColours = ReservedPalette(0), pictureColours = ReservedPalette(200);
  SetActiveWindow(&picture);

  EXPECT_EQ(RealizeIn(child, pictureColours), 236u);  // a child of the active window may
  EXPECT_EQ(TheScreen().Entry(100).peRed, 200);
  EXPECT_EQ(RealizeIn(frame, frameColours), 0u);  // in the background: nothing is free
  EXPECT_EQ(TheScreen().Entry(100).peRed, 200);
  EXPECT_EQ(TheScreen().Entry(245).peRed, 200);

  SetActiveWindow(&frame);
  EXPECT_EQ(RealizeIn(frame, frameColours), 236u);
  EXPECT_EQ(TheScreen().Entry(100).peRed, 0);
  DeleteObject(frameColours);
  DeleteObject(pictureColours);
}

// Without an active window (a program before its first window is shown) every window may.
TEST_F(PaletteFamilyTest, WithoutAnActiveWindowAnyWindowRealisesInTheForeground) {
  Window a, b;
  ASSERT_TRUE(a.Create(nullptr, RECT{0, 0, 64, 48}, WS_POPUP));
  ASSERT_TRUE(b.Create(nullptr, RECT{0, 0, 64, 48}, WS_POPUP));
  ASSERT_EQ(WindowSystem::Active(), nullptr);
  HPALETTE first = ReservedPalette(10), second = ReservedPalette(20);
  EXPECT_EQ(RealizeIn(a, first), 236u);
  EXPECT_EQ(RealizeIn(b, second), 236u);
  EXPECT_EQ(TheScreen().Entry(100).peRed, 20);
  DeleteObject(first);
  DeleteObject(second);
}

}  // namespace
