// A program cursor's Windows masks turned into the (data, mask) form that SDL and X11 take.
//
// Windows: AND 0 XOR 0 black, AND 0 XOR 1 white, AND 1 XOR 0 clear, AND 1 XOR 1 the screen
// inverted. Data and mask: 1 1 black, 0 1 white, 0 0 clear, 1 0 inverted (or black where the
// host cannot invert).
#pragma once
#include "platform/backend/Pointer.h"

#include <vector>

namespace platform {

struct DataMaskCursor {
  int width = 0, height = 0;  // width a whole number of bytes; 0: no image (the system arrow)
  std::vector<BYTE> data;     // rows of width / 8 bytes, top row first, high bit leftmost
  std::vector<BYTE> mask;
};

// Bytes past the end of a short AND or XOR mask count as clear.
DataMaskCursor ToDataAndMask(const CursorImage& image);

}  // namespace platform
