// A picture of the program's bitmap resources shown in a window of the class library (the
// adult dialog's bars and topics, the credits) with the colours of a palette of its own,
// whatever palette the program's own screens use.
#pragma once
#include "framework/graphics/CDibG.h"
#include "framework/graphics/CPalId.h"
#include "platform/base/WinTypes.h"

class DialogPicture {
 public:
  // Loads bitmap resource `id` ("#<id>"); a palette that is not yet valid is made from the
  // bitmap's colours. False, leaving the picture empty, when there is no such bitmap.
  bool Load(UINT id, CPalId& palette);
  bool IsLoaded() const { return dib_.IsValid(); }
  LONG Width() const { return dib_.IsValid() ? dib_.GetWidth() : 0; }
  LONG Height() const { return dib_.IsValid() ? dib_.GetHeight() : 0; }
  CDibGX& Dib() { return dib_; }
  const CDibGX& Dib() const { return dib_; }

  // Draws the picture, or the part of it at (sx, sy) of size w x h, with its top-left corner
  // at (x, y) of the context, in the colours of `palette`.
  void Draw(HDC dc, int x, int y, const CPalId& palette) const;
  void DrawPart(HDC dc, int x, int y, int sx, int sy, int w, int h, const CPalId& palette) const;

  // The same for any 8-bit DIB (an off-screen buffer).
  static void DrawDib(HDC dc, const CDibG& dib, int x, int y, int sx, int sy, int w, int h, const CPalId& palette);

 private:
  CDibGX dib_;
};

// Selects the palette into the context and realises it (in the foreground); answers the
// palette it replaced.
HPALETTE SelectDialogPalette(HDC dc, const CPalId& palette);
