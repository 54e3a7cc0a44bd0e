// The drawing buffer's raster primitives: single pixels, thin lines (Bresenham), circles and
// arcs (Bresenham's circle with horizontal, diagonal and vertical moves), each in the drawing
// colour (255 at first). The "At" forms take layer coordinates and a colour, which they use for
// the one call. Figures erase by drawing the same primitive in index 0.
#pragma once
#include "models/draw/KBuffer.h"

class KDrawingBuffer : public KBuffer {
 public:
  // The largest radius a circle or arc is drawn with; a larger one draws nothing.
  static constexpr LONG kMaxRadius = 4 * kMaxSide;

  explicit KDrawingBuffer(const XRect& rect) : KBuffer(rect) {}

  BYTE GetColor() const { return colour_; }
  void SetColor(BYTE index) { colour_ = index; }

  // Buffer coordinates; a pixel outside the buffer is not written.
  void SetPixel(LONG x, LONG y, BYTE index);
  // A one-pixel line when both ends lie in the buffer, else nothing.
  void DrawLineAt(LONG x1, LONG y1, LONG x2, LONG y2, BYTE index);
  // The circle about the centre; its pixels outside the buffer are skipped one by one.
  void DrawCircleAt(LONG cx, LONG cy, LONG radius, BYTE index);
  // The arc about the centre from the first point counter-clockwise on the screen to the second
  // (from the second to the first when fromFirst is 0), around the whole circle when both lie in
  // one quadrant and the angle is above 180; nothing unless both ends lie in the buffer.
  void DrawArcAt(LONG cx, LONG cy, LONG x1, LONG y1, LONG x2, LONG y2, LONG radius, double angle, int fromFirst,
                 BYTE index);

  // The primitives in buffer coordinates and the drawing colour.
  void DrawLine(LONG x1, LONG y1, LONG x2, LONG y2);
  void DrawCircle(LONG cx, LONG cy, LONG radius);
  void DrawArc(LONG cx, LONG cy, LONG x1, LONG y1, LONG x2, LONG y2, LONG radius, double angle, int fromFirst);

 protected:
  // The drawing colour for the one call of an "At" form.
  class ColorScope {
   public:
    ColorScope(KDrawingBuffer& buffer, BYTE index) : buffer_(buffer), saved_(buffer.colour_) { buffer.colour_ = index; }
    ~ColorScope() { buffer_.colour_ = saved_; }
    ColorScope(const ColorScope&) = delete;
    ColorScope& operator=(const ColorScope&) = delete;

   private:
    KDrawingBuffer& buffer_;
    BYTE saved_;
  };

  void Plot(LONG x, LONG y) { SetPixel(x, y, colour_); }

 private:
  BYTE colour_ = 255;
};
