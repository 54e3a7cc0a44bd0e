// The host's scan codes as virtual keys: a key of every run and kind, keys the program does
// not know, and no two scan codes taken for one key except Enter's two.
#include "platform/backend/sdl/SdlKeys.h"
#include "platform/windows/VirtualKeys.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <map>

using namespace platform;

namespace {

// Checks VirtualKeyFromScancode from three sides, without a window or an event. A table pins
// chosen pairs, the second test expects 0 for codes that have no virtual key, and the last walks
// the whole scan code range looking for two codes that give one key. That sweep relies on the 0 to
// tell which codes to pass over.
TEST(SdlKeys, ScanCodesBecomeTheirVirtualKeys) {
  struct Case {
    int scancode, vk;
  } cases[] = {
      {SDL_SCANCODE_A, 'A'},          {SDL_SCANCODE_M, 'M'},           {SDL_SCANCODE_Z, 'Z'},
      {SDL_SCANCODE_1, '1'},          {SDL_SCANCODE_9, '9'},           {SDL_SCANCODE_0, '0'},
      {SDL_SCANCODE_F1, VK_F1},       {SDL_SCANCODE_F12, VK_F12},      {SDL_SCANCODE_KP_1, VK_NUMPAD1},
      {SDL_SCANCODE_KP_9, VK_NUMPAD9}, {SDL_SCANCODE_KP_0, VK_NUMPAD0}, {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
      {SDL_SCANCODE_RETURN, VK_RETURN}, {SDL_SCANCODE_KP_ENTER, VK_RETURN}, {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
      {SDL_SCANCODE_SPACE, VK_SPACE}, {SDL_SCANCODE_MINUS, VK_OEM_MINUS}, {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
      {SDL_SCANCODE_GRAVE, VK_OEM_3}, {SDL_SCANCODE_SLASH, VK_OEM_2},  {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
      {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK}, {SDL_SCANCODE_PAGEUP, VK_PRIOR}, {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
      {SDL_SCANCODE_LEFT, VK_LEFT},   {SDL_SCANCODE_DOWN, VK_DOWN},    {SDL_SCANCODE_LCTRL, VK_LCONTROL},
      {SDL_SCANCODE_RSHIFT, VK_RSHIFT}, {SDL_SCANCODE_LALT, VK_LMENU}, {SDL_SCANCODE_RALT, VK_RMENU},
      {SDL_SCANCODE_RGUI, VK_RWIN},   {SDL_SCANCODE_APPLICATION, VK_APPS},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.vk) << "scan code " << c.scancode;
}

TEST(SdlKeys, KeysTheProgramDoesNotKnowAreNone) {
  // -1 and SDL_NUM_SCANCODES lie just outside the valid codes at either end, so input out of range
  // must give 0 too.
  for (int sc : {static_cast<int>(SDL_SCANCODE_UNKNOWN), static_cast<int>(SDL_SCANCODE_F13),
                 static_cast<int>(SDL_SCANCODE_MUTE), static_cast<int>(SDL_SCANCODE_KP_EQUALS), -1,
                 static_cast<int>(SDL_NUM_SCANCODES)}) {
    EXPECT_EQ(VirtualKeyFromScancode(sc), 0) << "scan code " << sc;
  }
}

TEST(SdlKeys, NoTwoScanCodesShareAKeyButEnter) {
  std::map<int, int> first;
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    const int vk = VirtualKeyFromScancode(sc);
    if (vk == 0) continue;
    EXPECT_GT(vk, 0);
    EXPECT_LT(vk, 0xFF);
    // emplace leaves an existing entry alone, so on a repeat it->second is still the earlier scan
    // code and the failure can name both.
    const auto [it, fresh] = first.emplace(vk, sc);
    if (!fresh && vk != VK_RETURN) ADD_FAILURE() << "scan codes " << it->second << " and " << sc << " are both key " << vk;
  }
  // Without this floor a function that answered 0 for everything would pass the loop above, which
  // skips such codes.
  EXPECT_GE(first.size(), 100u) << "every key of a US keyboard";
}

}  // namespace
