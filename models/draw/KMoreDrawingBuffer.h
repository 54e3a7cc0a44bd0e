// The buffer every model drawing holds: the drawing buffer with clipped thick lines and filled
// arrowheads.
#pragma once
#include "models/draw/KDrawingBuffer.h"

class KMoreDrawingBuffer : public KDrawingBuffer {
 public:
  explicit KMoreDrawingBuffer(const XRect& rect) : KDrawingBuffer(rect) {}

  // Layer coordinates: the segment clipped to the buffer, then a thick line over what is left.
  void DrawThickLineAt(LONG x1, LONG y1, LONG x2, LONG y2, BYTE index);
  // Layer coordinates: an arrowhead 20 pixels long and 10 wide with its tip at (tipX, tipY),
  // pointing away from the tail; nothing when tip and tail are one point.
  void DrawArrowheadAt(LONG tipX, LONG tipY, LONG tailX, LONG tailY, BYTE index);

  // Buffer coordinates and the drawing colour.
  // The segment cut to the buffer (Liang-Barsky in 16.16 against 0..width, 0..height): false
  // when nothing of it is left. A segment with both ends in the buffer stays as it is.
  bool ClipSegment(XPoint& p1, XPoint& p2) const;
  // The line's centre pixels walked from both ends toward the middle, so that it is symmetric
  // about its middle; each a run of 3 pixels across the minor axis (4 when the minor extent is
  // at least 0.7 of the major), starting count / 2 before it. Zero length draws nothing.
  void DrawThickLine(LONG x1, LONG y1, LONG x2, LONG y2);
  void DrawArrowhead(const XPoint& tip, const XPoint& tail);
  // The rows from the topmost vertex's to the one before the bottommost's, each filled
  // between its two edges (x interpolated and truncated; a flat edge counts one row high).
  void FillTriangle(const XPoint& a, const XPoint& b, const XPoint& c);

 private:
  void Run(LONG x, LONG y, bool vertical, int count);
};
