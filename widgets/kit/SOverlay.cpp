#include "widgets/kit/SOverlay.h"

#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XResource.h"
#include "widgets/text/PixelMapLines.h"

#include <algorithm>

SOverlay::SOverlay(LONG id) {
  if (id == 0) return;
  // Held by the constructor until it is checked: a bad resource leaves nothing behind.
  auto resource = std::make_unique<XResource>(kOverlayType, id);
  {
    XLocker lock(*resource);
    Prepare(*resource);
  }
  resource_ = std::move(resource);
}

SOverlay::~SOverlay() = default;

void SOverlay::Prepare(XResource& resource) {
  BYTE* data = resource.GetData();
  const std::size_t size = static_cast<std::size_t>(std::max<LONG>(resource.GetSize(), 0));
  // Checked data in the reader's byte order stay as they are; data read again after a purge
  // come back as stored and are checked and converted once more.
  if (checked_ && size >= kOverlayHeaderSize && data[8] == 1 && data[9] == 0 && data[10] == 0 && data[11] == 0)
    return;
  XOverlayLayout layout = ReadOverlayLayout(data, size);
  SwapOverlayInPlace(data, size, layout);
  layout_ = std::move(layout);
  checked_ = true;
}

void SOverlay::Unpack(XPixelMap& target, const XRect& rect, const XPoint& offset) {
  if (resource_ == nullptr) return;
  XLocker lockResource(*resource_);
  Prepare(*resource_);
  XPixelMapBits bits(target, 1);
  if (!bits.IsValid()) return;
  // The rows of the overlay whose target rows exist, and the columns inside the target.
  const LONG top = std::max({rect.top, LONG(0), -offset.y});
  const LONG bottom = std::min({rect.bottom, layout_.height, bits.Height() - offset.y});
  const LONG left = std::max(rect.left, -offset.x);
  const LONG right = std::min(rect.right, bits.Width() - offset.x);
  if (left >= right) return;
  const BYTE* data = resource_->GetData();
  const std::size_t size = static_cast<std::size_t>(resource_->GetSize());
  for (LONG y = top; y < bottom; ++y)
    UnpackOverlayRow(data, size, layout_, y, bits.Row(y + offset.y) + offset.x, left, right);
}
