// The 'OVL ' overlay: a picture stored as runs per row, in which only some pixels are given and
// the rest stay as they are (the background of the activity screens). All multi-byte fields in
// the byte order the third word gives:
//   width (u32), height (u32), byte-order marker (u32: 1 in the reader's byte order,
//   little-endian; any other value means the other order), then `height` row records from
//   row 0 down: a run count (u8) and that many runs, each a kind (u8) and a length (u16), then
//   by kind: 2 (copy) `length` bytes of pixels; 3 (fill) one byte, the value of all `length`
//   pixels; 1 (skip) nothing, the pixels are left as they are; any other kind nothing, and it
//   does not move the position.
// Runs start at column 0 and follow each other left to right; pixels after a row's last run
// are left as they are. A row holds at most 255 runs of at most 65,535 pixels each.
//
// Reading checks the whole resource before anything uses or changes it: every run header and
// every run's data must lie inside the resource, and no row may reach past the width.
#pragma once
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <vector>

inline constexpr std::size_t kOverlayHeaderSize = 12;
inline constexpr int kOverlaySkip = 1, kOverlayCopy = 2, kOverlayFill = 3;
inline constexpr int kOverlayMaxRuns = 255;
inline constexpr LONG kOverlayMaxRunLength = 65535;

struct XOverlayLayout {
  LONG width = 0;
  LONG height = 0;
  // The fields are in the other byte order (the marker is not 1).
  bool swapped = false;
  // For each row, the offset of its record from the start of the row data (the byte after the
  // marker).
  std::vector<DWORD> rowOffsets;
};

// Checks a resource of `size` bytes and answers its layout; nothing is changed. A resource
// that is too short, whose size fields are not believable, or whose runs leave the resource
// or their row throws CResourceException with a one-line message.
XOverlayLayout ReadOverlayLayout(const BYTE* data, std::size_t size);

// Turns a checked resource of the other byte order into the reader's: width, height and every
// run length swapped in place and the marker set to 1. Nothing for a layout not swapped.
void SwapOverlayInPlace(BYTE* data, std::size_t size, XOverlayLayout& layout);

// Unpacks row y of a checked resource in the reader's byte order into `row` between columns
// left (inclusive) and right (exclusive); the row's other pixels are left alone. A row outside
// the overlay, or columns outside [0, width), write nothing there.
void UnpackOverlayRow(const BYTE* data, std::size_t size, const XOverlayLayout& layout, LONG y, BYTE* row,
                      LONG left, LONG right);

// The overlay of a width by height picture (row y at pixels + y * stride) in which the pixels
// of colour `key` (0..255; -1 for none) are left out, in little- or big-endian order. Throws
// std::invalid_argument (one line, naming the row) when a row needs more than 255 runs.
std::vector<BYTE> EncodeOverlay(const BYTE* pixels, std::ptrdiff_t stride, LONG width, LONG height, int key,
                                bool bigEndian);
