// A layer with its own off-screen picture, the size of its layer pane. Everywhere outside its
// two damage lists the buffer holds this layer's items over everything below it.
#pragma once
#include "framework/display/XLayer.h"

#include <memory>

class XScreenBuffer;

class XBufferedLayer : public XLayer {
 public:
  // The buffer is made at the pane's size (isScreen: the one global screen buffer); both
  // lists cover the whole buffer. A buffer that cannot be made throws.
  XBufferedLayer(XLayerPane& pane, bool isScreen, XLayer* lower, XLayer* upper);
  ~XBufferedLayer() override;

  // The buffer copied for every rectangle of the damage.
  void Draw(XDrawer& drawer, const XDamage& damage) override;
  XPixelMap* GetPixelMap() override;
  void InvalidateAll() override;
  // A new lower layer: the whole buffer is composed again.
  void SetLower(XLayer* layer) override;
  bool HasDamage() override;
  // The layers below recompose first; then what changed there and this layer's own damage
  // are composed into the buffer; the list comes back with every area of it that changed.
  void CollectDamage(XRectListDamage& damage) override;

  // This layer's items must be drawn again there.
  virtual void AddOwnDamage(const XRect& rect);
  // The picture below must be copied in again there, and the items drawn over it.
  virtual void AddDamage(const XRect& rect);
  // Draws this layer's own items into the buffer for every rectangle of the damage.
  virtual void Render(const XDamage& damage) = 0;

  const XRect& GetBufferRect() const { return bufferRect_; }
  XScreenBuffer& GetBuffer() const { return *buffer_; }
  const XRectListDamage& GetOwnDamage() const { return ownDamage_; }
  const XRectListDamage& GetBelowDamage() const { return belowDamage_; }

 private:
  std::unique_ptr<XScreenBuffer> buffer_;
  XRect bufferRect_;
  XRectListDamage belowDamage_;
  XRectListDamage ownDamage_;
};
