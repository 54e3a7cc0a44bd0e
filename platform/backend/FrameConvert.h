// Turning the 8-bit screen into a 32-bit display frame: palette indices through a lookup
// table of ready-made pixel values, only over the part of the screen that changed, copied as
// it is or scaled (nearest pixel) onto a larger or smaller frame.
#pragma once
#include "platform/backend/Display.h"

#include <array>
#include <cstdint>

namespace platform {

using PixelLut = std::array<std::uint32_t, 256>;

// The table for a 32-bit pixel format whose red, green and blue bytes sit at the given bit
// shifts, with `alpha` or'ed into every value (0xFF000000 for ARGB8888).
PixelLut MakePixelLut(const Palette256& palette, int redShift = 16, int greenShift = 8,
                      int blueShift = 0, std::uint32_t alpha = 0xFF000000u);

// Where a width by height frame lands, scaled to keep its shape, centred in an output of
// outW by outH (letterboxed). Never empty for a non-empty output.
RECT FitFrame(int width, int height, int outW, int outH);

// Converts `area` of the width by height 8-bit frame `src` (rows `srcPitch` bytes apart) into
// a 32-bit frame: `dst` is where the area's top-left pixel goes, the rows `dstPitch` bytes
// apart. `area` is cut to the frame (dst still meaning its uncut top-left corner, so a cut
// area must begin inside the frame).
void ConvertArea(const BYTE* src, int srcPitch, int width, int height, const RECT& area,
                 const PixelLut& lut, void* dst, int dstPitch);

// The same onto a frame scaled to `placed` (output coordinates, see FitFrame) of a 32-bit
// output whose top-left pixel is at `out`: every output pixel of `placed` whose nearest
// source pixel lies in `area` is made again. Answers the output rectangle made (empty when
// none).
RECT ConvertAreaScaled(const BYTE* src, int srcPitch, int width, int height, const RECT& area,
                       const PixelLut& lut, void* out, int outPitch, const RECT& placed);

}  // namespace platform
