// What an image needs of the 8-bit pixel map it draws into: its size, its pixel rows while
// locked, the colours of its palette and the palette's nearest match of a colour. The pixel map
// implements it; tests may give their own buffers.
#pragma once
#include "framework/core/XLockable.h"
#include "framework/formats/XColorQuad.h"
#include "platform/base/WinTypes.h"

#include <cstddef>

class XColors;

class XImageDestination : public XLockable {
 public:
  virtual SIZE GetDestinationSize() const = 0;
  // While locked: the address of row 0 and the step from one row to the next in bytes
  // (negative for a bottom-up bitmap).
  virtual BYTE* GetFirstRow() = 0;
  virtual std::ptrdiff_t GetRowStep() const = 0;
  // The palette's colours as a colour table; null when the palette yields none.
  virtual const XColors* GetDestinationColors() = 0;
  // The palette index whose colour is nearest to the colour (blue, green, red).
  virtual BYTE NearestIndex(const XColorQuad& colour) = 0;
};
