// A display format of the definition tables: the model's background picture, the rectangle its
// figures are drawn in and the column its monitors are stacked in (none when all four numbers
// of it are 0), both relative to the point the model is placed at.
#pragma once
#include "framework/core/XRect.h"
#include "models/defs/KDefinitionTables.h"

class KModelFormat {
 public:
  explicit KModelFormat(const KFormatRecord& record);

  LONG GetId() const { return id_; }
  LONG GetPictureId() const { return pictureId_; }
  const XRect& GetDrawingRect() const { return drawing_; }
  const XRect& GetMonitorRect() const { return monitors_; }
  bool HasMonitors() const { return monitors_ != XRect(); }

 private:
  LONG id_;
  LONG pictureId_;
  XRect drawing_;
  XRect monitors_;
};

// A monitor layout of the definition tables: the label picture, the value text's rectangle
// relative to the monitor's position and the value type it shows.
using MonitorLayout = KLayoutRecord;
