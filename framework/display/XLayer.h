// Layers: the links of the chain that composes a layer pane's picture off screen. From the
// bottom up: a background, buffered layers over it, and at the root the pane's own layer.
// Each layer owns the chain below it.
#pragma once
#include "framework/display/XDamage.h"
#include "framework/display/XEvent.h"

#include <cstdint>

class XDrawer;
class XLayerPane;
class XPixelMap;

class XLayer {
 public:
  // Links both neighbours as SetLower and SetUpper do.
  XLayer(XLayer* lower, XLayer* upper);
  // The upper layer forgets this one; then the chain below is deleted.
  virtual ~XLayer();
  XLayer(const XLayer&) = delete;
  XLayer& operator=(const XLayer&) = delete;

  // Draws this layer's composite into the drawer for every rectangle of the damage.
  virtual void Draw(XDrawer& drawer, const XDamage& damage) = 0;
  // Passed down; 0 at the bottom. Non-zero when handled.
  virtual int MouseDown(const XEvent& event);
  // Asked up the chain: the pane the chain hangs under.
  virtual XLayerPane* GetPane();
  // Asked down the chain: the nearest buffer.
  virtual XPixelMap* GetPixelMap();
  // Every buffered layer damages its whole buffer.
  virtual void InvalidateAll();
  virtual void SetUpper(XLayer* layer);
  virtual void SetLower(XLayer* layer);
  virtual void Step();
  // Passed up to the pane layer, which collects and propagates the damage.
  virtual void Update();
  virtual bool HasDamage();
  // The areas that changed, collected from the bottom layer up into the list.
  virtual void CollectDamage(XRectListDamage& damage);
  virtual void ForgetUpper() { upper_ = nullptr; }
  virtual void ForgetLower() { lower_ = nullptr; }
  virtual void LinkUpper(XLayer* layer) { upper_ = layer; }
  virtual void LinkLower(XLayer* layer) { lower_ = layer; }

  XLayer* GetUpper() const { return upper_; }
  XLayer* GetLower() const { return lower_; }
  uint32_t GetTag() const { return tag_; }

 protected:
  uint32_t tag_ = 0;
  XLayer* upper_ = nullptr;
  XLayer* lower_ = nullptr;
};
