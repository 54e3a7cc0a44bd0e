// The host's mouse pointer: its shape, whether it shows, where it is and where it may go, in
// logical screen coordinates.
#pragma once
#include "platform/base/WinTypes.h"

#include <vector>

namespace platform {

// A program cursor: 1-bit AND and XOR masks as Windows has them (see CursorMask.h).
struct CursorImage {
  int width = 32, height = 32;
  int hotX = 0, hotY = 0;
  std::vector<BYTE> andMask;  // 1 bit per pixel, rows padded to 16 bits, top row first
  std::vector<BYTE> xorMask;
};

class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void SetCursorImage(const CursorImage* image) = 0;  // nullptr: the system arrow
  virtual void SetCursorVisible(bool visible) = 0;
  virtual void WarpMouse(int x, int y) = 0;
  virtual void ConfineMouse(const RECT* rect) = 0;  // nullptr: free
  virtual POINT MousePosition() const = 0;
};

}  // namespace platform
