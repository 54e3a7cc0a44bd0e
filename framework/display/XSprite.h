// The sprite cache: pictures named by a resource id and shared by every user that shows them.
//
// Each user holds a small handle, XSprite; all handles of one id share one XSpriteRef, found in
// one process-wide map keyed by the id. The shared object knows the picture's size and hot spot
// as soon as it is made, but decodes the pixels only at its first lock (the first draw or hit
// test) and keeps them as a purgeable cache entry: priority 2 while any handle exists, 5 when
// none is left, so that pictures nobody shows go first under memory pressure. Id 0 is the empty
// sprite: no picture, never decoded, never drawn, never hit.
//
// A picture is placed with its top-left corner at position + hot spot.
#pragma once
#include "framework/core/XFixed.h"
#include "framework/core/XPoint.h"
#include "framework/core/XPurgeable.h"
#include "framework/core/XRect.h"
#include "platform/base/WinTypes.h"

#include <memory>

class XDrawer;
class XImageResource;
class XPixelMap;
class XSpriteSetServices;

class XSpriteRef : public XPurgeable {
 public:
  static constexpr SHORT kHeldPriority = 2;
  static constexpr SHORT kIdlePriority = 5;

  LONG GetId() const { return id_; }
  XSize GetSize() const { return size_; }
  XPoint GetHotSpot() const { return hotSpot_; }
  LONG GetHandleCount() const { return handles_; }
  bool HasPixels() const { return pixels_ != nullptr; }
  bool HasImage() const { return image_ != nullptr; }

  // (scaleX * width, scaleY * height), integer parts, each truncated to 16 bits.
  XSize GetScaledSize(XFixed scaleX, XFixed scaleY) const;
  // The rectangle the picture covers when placed at (x, y) with the scales.
  XRect GetScaledBounds(LONG x, LONG y, XFixed scaleX, XFixed scaleY) const;

  // Draws the picture placed at (x, y) through the drawer, limited to clip. Decodes at the
  // first lock; nothing for id 0; a class-library exception draws nothing.
  void Draw(LONG x, LONG y, XDrawer& drawer, const XRect& clip, int flags, XFixed scaleX,
            XFixed scaleY);
  // The same, copying straight into a pixel map.
  void DrawInto(LONG x, LONG y, XPixelMap& target, const XRect& clip, int flags, XFixed scaleX,
                XFixed scaleY);

  // Pixel hit tests of a point given relative to the position: inside the scaled bounds
  // (half-open) and on a pixel that is not index 0. Id 0 and decoding failures give false.
  bool HitTest(LONG x, LONG y, XFixed scale);
  bool HitTestScaled(LONG x, LONG y, XFixed scaleX, XFixed scaleY);

  // Not locked, and the pixel map, if any, not locked either.
  bool MayPurge() const override;
  LONG PurgeableSize() const override;
  // Frees the pixels (and any undecoded image); with no handle left the map lets go of the object.
  void Purge() override;
  // Decodes the pixels when there are none (making the image again when it was dropped).
  void Load() override;
  // Deletes the pixels; the next lock decodes them again.
  void Unload();

 private:
  friend class XSprite;
  friend void DropIdleSprites();
  friend struct std::default_delete<XSpriteRef>;  // the cache's map owns every shared picture

  explicit XSpriteRef(LONG id);
  ~XSpriteRef() override;
  // The shared object of the id, made and entered in the map when absent.
  static XSpriteRef* Obtain(LONG id);
  // Takes this object out of the map, which deletes it: nothing of it may be used afterwards.
  void LeaveCache();
  void TakeHandle();
  void ReleaseHandle();
  // Runs use on the decoded pixels, locked for the call; nothing for id 0, without pixels or
  // when decoding fails.
  template <class Use>
  void WithPixels(Use&& use);

  LONG id_;
  XImageResource* image_ = nullptr;
  std::unique_ptr<XPixelMap> pixels_;
  XSize size_{0, 0};
  XPoint hotSpot_{0, 0};
  LONG handles_ = 0;
};

// A handle on the shared picture of one id. Copies share the picture.
class XSprite {
 public:
  // The id's shared picture, made when needed. An id without a picture: CResourceException.
  explicit XSprite(LONG id = 0);
  XSprite(const XSprite& other);
  XSprite& operator=(const XSprite& other) {
    Assign(other);
    return *this;
  }
  ~XSprite();

  // Takes the other handle's picture (nothing when both already share one).
  void Assign(const XSprite& other);
  // Decodes the pixels now; class-library exceptions are swallowed.
  void Preload();

  XSpriteRef* GetRef() const { return ref_; }
  XSpriteRef* operator->() const { return ref_; }
  LONG GetId() const { return ref_->GetId(); }
  bool HasImage() const { return ref_->GetId() != 0; }

 private:
  XSpriteRef* ref_;
};

// Decodes the id's picture now (nothing for id 0); exceptions are swallowed.
void PreloadSprite(LONG id);
// Whether the map holds a shared picture of the id.
bool SpriteExists(LONG id);
// Deletes every shared picture that has no handle, decoded or not (a module closing).
void DropIdleSprites();
// The number of shared pictures in the map.
LONG GetSpriteCount();
// The shared picture of the id, or null.
XSpriteRef* FindSpriteRef(LONG id);

// What sprite sets ('IMG#') ask of the cache. The cache installs them as the resource sets'
// sprite services when the program starts (SetSpriteSetServices) and keeps them.
// - UseSprite: a temporary handle decodes the picture (found in the set while the set is
//   registered) and lowers its use count, so it is never purged while the set holds it;
// - ReleaseSprite: a temporary handle raises the use count again.
XSpriteSetServices& GetSpriteCacheSetServices();
