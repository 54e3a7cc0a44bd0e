/*
 * Keeps one shared picture per id in a process-wide map and hands out counted handles on it. An
 * XSprite obtains its XSpriteRef from the map and counts itself in; drawing and hit tests then
 * lock that object, which decodes the image when it has no pixels. The handle count sets the purge
 * priority and decides whether a purge drops only the pixels or deletes the whole entry. A static
 * initializer installs the adapter through which sprite sets reach the same cache.
 */
#include "framework/display/XSprite.h"

#include "framework/core/XLockable.h"
#include "framework/resources/XAnimSet.h"
#include "framework/graphics/XDrawer.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/resources/XImageResource.h"
#include "platform/base/Clock.h"
#include "platform/base/Exceptions.h"

#include <map>
#include <memory>
#include <vector>

namespace {

// The owner of every shared picture. Made at first use and kept to the end of the run: shared
// pictures still held at exit stay reachable through it.
using SpriteMap = std::map<LONG, std::unique_ptr<XSpriteRef>>;
SpriteMap& Sprites() {
  static SpriteMap* map = new SpriteMap;
  return *map;
}

XFixed One() { return XFixed::FromInt(1); }

// The integer part of scale * n with n taken as 16 bits.
LONG ScaledInt(XFixed scale, LONG n) { return scale.MultiplyInt(n).ToInt(); }

}  // namespace

// --- XSpriteRef ---

XSpriteRef::XSpriteRef(LONG id) : XPurgeable(true), id_(id) {}

XSpriteRef::~XSpriteRef() {
  if (image_) image_->ReleaseReference();
  image_ = nullptr;
}

// The entry joins the map only once it is complete. When CreateImage throws for an id without a
// picture, the unique_ptr deletes the half-made object and the map stays unchanged, so a later
// call tries again.
XSpriteRef* XSpriteRef::Obtain(LONG id) {
  SpriteMap& map = Sprites();
  if (auto found = map.find(id); found != map.end()) return found->second.get();
  std::unique_ptr<XSpriteRef> made(new XSpriteRef(id));
  if (id != 0) {
    made->image_ = CreateImage(id);
    const SIZE size = made->image_->GetSize();
    const POINT hot = made->image_->GetHotSpot();
    made->size_ = XSize(size.cx, size.cy);
    made->hotSpot_ = XPoint(hot.x, hot.y);
    made->SetPriority(kIdlePriority);
  }
  return map.emplace(id, std::move(made)).first->second.get();
}

void XSpriteRef::LeaveCache() {
  SpriteMap& map = Sprites();
  const auto entry = map.find(id_);
  if (entry == map.end() || entry->second.get() != this) return;
  // Held in a local so that the entry is already erased when the destructor runs at the closing
  // brace.
  const std::unique_ptr<XSpriteRef> self = std::move(entry->second);
  map.erase(entry);
}  // this object ends here, out of the map

void XSpriteRef::TakeHandle() {
  ++handles_;
  if (id_ == 0) return;
  if (handles_ == 1) SetPriority(kHeldPriority);
  lastUse_ = timeGetTime();
}

// The last release of an unloaded picture deletes this object, so a caller must not touch it
// afterwards. The empty sprite returns early and keeps its entry.
void XSpriteRef::ReleaseHandle() {
  if (handles_ > 0) --handles_;
  if (handles_ > 0 || id_ == 0) return;
  if (IsUnloaded()) {
    LeaveCache();
  } else {
    SetPriority(kIdlePriority);
  }
}

XSize XSpriteRef::GetScaledSize(XFixed scaleX, XFixed scaleY) const {
  return XSize(static_cast<SHORT>(ScaledInt(scaleX, size_.cx)),
               static_cast<SHORT>(ScaledInt(scaleY, size_.cy)));
}

// The hot spot is scaled like the size. With hot spot (-10, -20), size 40 x 30 and position (100,
// 50), scale 2 gives corner (80, 10) and size 80 x 60. At scale 1 the 16-bit arithmetic is
// skipped.
XRect XSpriteRef::GetScaledBounds(LONG x, LONG y, XFixed scaleX, XFixed scaleY) const {
  if (scaleX == One() && scaleY == One()) {
    return XRect(XPoint(x + hotSpot_.x, y + hotSpot_.y), size_);
  }
  const XPoint corner(x + ScaledInt(scaleX, hotSpot_.x), y + ScaledInt(scaleY, hotSpot_.y));
  return XRect(corner, GetScaledSize(scaleX, scaleY));
}

template <class Use>
void XSpriteRef::WithPixels(Use&& use) {
  if (id_ == 0) return;
  try {
    XLocker locked(*this);
    if (pixels_) use(*pixels_);
  } catch (const CException&) {
    // A picture that cannot be decoded shows nothing.
  }
}

void XSpriteRef::DrawInto(LONG x, LONG y, XPixelMap& target, const XRect& clip, int flags,
                          XFixed scaleX, XFixed scaleY) {
  WithPixels([&](XPixelMap& pixels) {
    pixels.CopyTo(XRect(XPoint(0, 0), size_), target, GetScaledBounds(x, y, scaleX, scaleY), &clip, flags);
  });
}

bool XSpriteRef::HitTest(LONG x, LONG y, XFixed scale) { return HitTestScaled(x, y, scale, scale); }

bool XSpriteRef::HitTestScaled(LONG x, LONG y, XFixed scaleX, XFixed scaleY) {
  if (id_ == 0) return false;
  // The point is relative to the position, so the bounds are taken at (0, 0). A point outside them
  // returns before the lock and causes no decode. With hot spot (-10, -20) at scale 1, point (5,
  // 0) asks for pixel (15, 20).
  const XRect bounds = GetScaledBounds(0, 0, scaleX, scaleY);
  if (!bounds.Contains(XPoint(x, y))) return false;
  try {
    XLocker locked(*this);
    if (!pixels_) return false;
    return !pixels_->IsTransparentAtScaled(XPoint(x - bounds.left, y - bounds.top), bounds.Size());
  } catch (const CException&) {
    return false;
  }
}

bool XSpriteRef::MayPurge() const {
  return XPurgeable::MayPurge() && !(pixels_ && pixels_->IsLocked());
}

LONG XSpriteRef::PurgeableSize() const {
  LONG size = XPurgeable::PurgeableSize();
  if (pixels_) size += pixels_->MemorySize();
  if (image_) size += image_->MemorySize();
  return size;
}

// The base call comes first because LeaveCache may delete this object, after which only the return
// may follow. While handles exist the object must stay, since they point at it; its size and hot
// spot survive, and Load makes the image anew.
void XSpriteRef::Purge() {
  XPurgeable::Purge();
  if (handles_ == 0) {
    LeaveCache();
    return;
  }
  if (image_) image_->ReleaseReference();
  image_ = nullptr;
  pixels_.reset();
}

// A throwing decode leaves image_ and pixels_ null and skips the base call, so the next attempt
// starts again from CreateImage.
void XSpriteRef::Load() {
  if (id_ != 0 && !pixels_) {
    if (!image_) image_ = CreateImage(id_);
    XImageResource* image = image_;
    image_ = nullptr;  // the pixel map consumes the reference, also when it throws
    pixels_ = std::make_unique<XPixelMap>(image);
  }
  XPurgeable::Load();
}

void XSpriteRef::Unload() {
  if (id_ != 0 && pixels_) pixels_.reset();
}

// --- XSprite ---

XSprite::XSprite(LONG id) : ref_(XSpriteRef::Obtain(id)) { ref_->TakeHandle(); }

XSprite::XSprite(const XSprite& other) : ref_(other.ref_) { ref_->TakeHandle(); }

XSprite::~XSprite() { ref_->ReleaseHandle(); }

void XSprite::Assign(const XSprite& other) {
  if (other.ref_ == ref_) return;
  XSpriteRef* next = other.ref_;
  next->TakeHandle();  // before the release, which may delete the old object
  ref_->ReleaseHandle();
  ref_ = next;
}

void XSprite::Preload() {
  try {
    ref_->Lock();
    ref_->Unlock();
  } catch (const CException&) {
  }
}

// --- process-wide ---

void PreloadSprite(LONG id) {
  if (id == 0) return;
  try {
    // The constructor itself throws for an id without a picture, hence the outer try.
    XSprite temporary(id);
    temporary.Preload();
  } catch (const CException&) {
  }
}

bool SpriteExists(LONG id) { return Sprites().contains(id); }

void DropIdleSprites() {
  SpriteMap& map = Sprites();
  // Out of the map first, then deleted together.
  std::vector<std::unique_ptr<XSpriteRef>> idle;
  // The empty sprite's entry goes too when it has no handle; Obtain makes it again on demand.
  for (auto entry = map.begin(); entry != map.end();) {
    if (entry->second->handles_ == 0) {
      idle.push_back(std::move(entry->second));
      entry = map.erase(entry);
    } else {
      ++entry;
    }
  }
}

LONG GetSpriteCount() { return static_cast<LONG>(Sprites().size()); }

// Takes no handle: the pointer may dangle once the picture is purged or dropped, so make an
// XSprite to keep it.
XSpriteRef* FindSpriteRef(LONG id) {
  const auto found = Sprites().find(id);
  return found != Sprites().end() ? found->second.get() : nullptr;
}

void XSpriteRef::Draw(LONG x, LONG y, XDrawer& drawer, const XRect& clip, int flags,
                      XFixed scaleX, XFixed scaleY) {
  WithPixels([&](XPixelMap& pixels) {
    drawer.DrawPixelMap(pixels, XRect(XPoint(0, 0), size_), GetScaledBounds(x, y, scaleX, scaleY), &clip, flags);
  });
}

// --- the sprite sets' services ---

namespace {

class SpriteCacheSetServices final : public XSpriteSetServices {
 public:
  bool SpriteExists(LONG id) override { return ::SpriteExists(id); }
  void PreloadSprite(LONG id) override { ::PreloadSprite(id); }
  // A failed decode throws to the caller before the use count changes. When temporary goes, the
  // handle count may fall to zero; the lowered use count then holds the picture until the matching
  // ReleaseSprite.
  void UseSprite(LONG id) override {
    XSprite temporary(id);
    XSpriteRef* ref = temporary.GetRef();
    if (id == 0) return;
    ref->Lock();
    ref->Unlock();
    ref->LowerUseCount();
  }
  void ReleaseSprite(LONG id) override {
    XSprite temporary(id);
    if (id != 0) temporary->RaiseUseCount();
  }
};

// Installed before the program starts; nothing is undone at exit.
const bool g_servicesInstalled = [] {
  // Services installed earlier are kept. The accessor builds its object at the first call, so it
  // can be used during static initialization.
  if (GetSpriteSetServices() == nullptr) SetSpriteSetServices(&GetSpriteCacheSetServices());
  return true;
}();

}  // namespace

XSpriteSetServices& GetSpriteCacheSetServices() {
  // Never destroyed: the sets may still ask while the program's statics go.
  static auto* services = new SpriteCacheSetServices;
  return *services;
}
