// The FLIC the engine's tests play: every decode leaves its mark in the picture.
#pragma once
#include "framework/formats/tests/FlicBuilder.h"

#include <vector>

// A FLIC of `frames` frames of w by h pixels: frame 1 fills the picture with 1 (literal), each
// later frame k changes only pixel (k - 1, 0) to k (word delta), so the picture tells every
// frame decoded since the last full frame.
inline std::vector<BYTE> CountingFlic(int frames, WORD w = 8, WORD h = 2, DWORD delay = 80) {
  FlicBuilder b(w, h, delay);
  b.Frame({FlicBuilder::Literal(std::vector<BYTE>(std::size_t(w) * h, 1))});
  for (int k = 2; k <= frames; ++k) {
    // Pixel k - 1 lies in the word at the even x0; its partner keeps what it shows: frame
    // k - 1's value to the left, the untouched 1 to the right.
    const int x0 = (k - 1) & ~1;
    const bool odd = ((k - 1) & 1) != 0;
    std::vector<BYTE> d;
    PushWord(d, 1);  // one line
    PushWord(d, 1);  // one packet
    d.insert(d.end(), {BYTE(x0), 1, BYTE(odd ? k - 1 : k), BYTE(odd ? k : 1)});
    b.Frame({FlicBuilder::WordDelta(d)});
  }
  return b.Bytes();
}
