#include "framework/display/XBackgroundLayer.h"

#include "framework/display/XLayerFunctors.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XImageResource.h"
#include "platform/base/Exceptions.h"

#include <exception>
#include <memory>
#include <string>

namespace {
constexpr uint32_t kBackgroundTag = (uint32_t('B') << 24) | (uint32_t('k') << 16) | (uint32_t('g') << 8) | 'r';
}  // namespace

XBackgroundLayer::XBackgroundLayer(XLayer* upper, XImageResource* image)
    : XLayer(nullptr, upper), image_(image) {
  tag_ = kBackgroundTag;
}

XBackgroundLayer::~XBackgroundLayer() {
  if (image_ != nullptr) image_->ReleaseReference();
}

void XBackgroundLayer::SetBackground(XImageResource* image) {
  if (image_ != nullptr) image_->ReleaseReference();
  changed_ = 1;
  image_ = image;
}

void XBackgroundLayer::SetBackgroundId(LONG id) {
  // Only a picture that no source holds is left out; a damaged one passes its exception on,
  // and so does one of a depth that draws nothing (the screen would stay black unexplained).
  XImageResource* image = id >= 1 ? ImageCreators().Create(id) : nullptr;
  if (image != nullptr && image->GetDepth() != 8) {
    const int depth = image->GetDepth();
    image->ReleaseReference();
    throw CResourceException("background picture " + std::to_string(id) + " is of depth " + std::to_string(depth) +
                             ", which draws nothing");
  }
  SetBackground(image);
}

void XBackgroundLayer::CollectDamage(XRectListDamage& damage) {
  if (changed_ == 0) return;
  damage.Add(image_ != nullptr ? XRect(image_->GetBounds()) : XRect(0, 0, 16384, 16384));
  changed_ = 0;
}

void XBackgroundLayer::Draw(XDrawer& drawer, const XDamage& damage) {
  try {
    if (image_ == nullptr) {
      XEraseFunctor erase(drawer, XRGB::Black);
      damage.ForEachRect(erase);
      return;
    }
    image_->Load();
    try {
      if (auto* pixelDrawer = dynamic_cast<XPixelMapDrawer*>(&drawer)) {
        XUnpackFunctor unpack(pixelDrawer->GetPixelMap(), *image_, drawer.GetOrigin());
        damage.ForEachRect(unpack);
      } else {
        image_->AddReference();  // the temporary map consumes one reference
        auto picture = std::make_unique<XPixelMap>(image_);
        XDrawPixelsFunctor draw(drawer, *picture);
        damage.ForEachRect(draw);
      }
    } catch (...) {
      image_->Unload();
      throw;
    }
    image_->Unload();
  } catch (const CException&) {
    // A picture that fails to unpack leaves the area as it was; the frame goes on.
  } catch (const std::exception&) {
  }
}
