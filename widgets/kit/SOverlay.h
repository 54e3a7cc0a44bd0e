// One 'OVL ' overlay resource (format in framework/formats/XOverlayFormat.h), held for as long
// as the overlay exists, that unpacks any rectangle of itself into an 8-bit pixel map. The
// resource is checked whole before it is used: a bad one is refused with CResourceException and
// nothing of it is kept. A resource in the other byte order is converted in place once, so a
// second overlay on the same loaded resource converts nothing.
#pragma once
#include "framework/core/XPoint.h"
#include "framework/core/XRect.h"
#include "framework/formats/XOverlayFormat.h"
#include "framework/formats/XResType.h"

#include <memory>

class XPixelMap;
class XResource;

inline constexpr XResType kOverlayType = (DWORD('O') << 24) | (DWORD('V') << 16) | (DWORD('L') << 8) | DWORD(' ');

class SOverlay {
 public:
  // Id 0: an empty overlay (0 by 0, no resource). Otherwise the resource ('OVL ', id); a
  // missing one shows the resource manager's message and throws; a bad one throws.
  explicit SOverlay(LONG id);
  ~SOverlay();
  SOverlay(const SOverlay&) = delete;
  SOverlay& operator=(const SOverlay&) = delete;

  // The overlay's pixels of rect (overlay coordinates) into the target at rect + offset. Rows
  // outside the overlay, and what lies outside the target, are left alone.
  void Unpack(XPixelMap& target, const XRect& rect, const XPoint& offset = XPoint());

  LONG GetWidth() const { return layout_.width; }
  LONG GetHeight() const { return layout_.height; }
  bool IsEmpty() const { return resource_ == nullptr; }

 private:
  // Checks the locked data (again, when they were loaded anew in the other byte order) and
  // converts them to the reader's byte order.
  void Prepare(XResource& resource);

  XOverlayLayout layout_;
  bool checked_ = false;
  std::unique_ptr<XResource> resource_;
};
