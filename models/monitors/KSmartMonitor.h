// A value monitor beside a model: its layout's label picture on the static layer and, at the
// layout's text rectangle (relative to the picture's top-left corner), the live value text on
// the animation layer. Made out of sight; the monitor set stacks it in the model's column. Like
// every holder of pictures and boxes on a pane's layers, it goes before the layers do.
#pragma once
#include "framework/core/XRect.h"
#include "models/defs/KDefinitionTables.h"
#include "models/monitors/KMonitor.h"

#include <memory>

class XAnimationLayer;
class XStaticLayer;
class XStaticSprite;

class KSmartMonitor {
 public:
  // Where a monitor waits until it is stacked, and where one stays that the column has no
  // room for.
  static constexpr XPoint kOutOfSight{-16000, -16000};

  // The layout's picture (none for picture 0) and a value text in the font that listens to the
  // broadcaster (none: an empty text).
  KSmartMonitor(const KLayoutRecord& layout, XStaticLayer* staticLayer, XAnimationLayer* animationLayer,
                KMonitor::Broadcaster* broadcaster, LONG fontId);
  virtual ~KSmartMonitor();
  KSmartMonitor(const KSmartMonitor&) = delete;
  KSmartMonitor& operator=(const KSmartMonitor&) = delete;

  // The picture to the point, the text to the point plus the text rectangle's top-left.
  virtual void MoveTo(const XPoint& at);
  // The picture's size; empty without a picture.
  virtual XSize GetSize() const;
  // The text rectangle, relative to the picture.
  virtual XRect GetRect() const { return textRect_; }

  XPoint GetPosition() const { return position_; }
  KMonitor& GetText() { return *text_; }
  const XStaticSprite* GetPicture() const { return picture_.get(); }

 private:
  std::unique_ptr<XStaticSprite> picture_;
  XRect textRect_;
  std::unique_ptr<KMonitor> text_;
  XPoint position_;
};
