// A model placed on the page (one subclass per kind): its background picture on the manager's
// static layer, its drawing, and its monitors in the format's column, made when it is placed at
// a point with a concrete spec. Its options and format are the manager's.
#pragma once
#include "framework/core/XPoint.h"
#include "models/base/KModelFormat.h"
#include "models/base/KModelLines.h"
#include "models/base/KModelOptions.h"
#include "models/monitors/KSmartMonitorSet.h"

#include <memory>

class KModelSpec;
class KModelState;
class XStaticSprite;

class KModelGroup {
 public:
  KModelGroup(const KModelOptions& options, const KModelFormat& format);
  virtual ~KModelGroup();
  KModelGroup(const KModelGroup&) = delete;
  KModelGroup& operator=(const KModelGroup&) = delete;

  // The background at the point, the drawing (CreateLines) in the format's drawing rectangle
  // moved there, the monitors of the options' layouts stacked in the format's column (none
  // without a column), then every value sent. Placing again replaces all of it.
  virtual void Place(const XPoint& point, const KModelSpec& spec, int kind);
  // The value of an answer value type; -1 in the base.
  virtual LONG GetValue(LONG valueType);
  // The drawing rebuilt for another concrete spec, its monitors made again, its values sent.
  virtual void ShowSpec(const KModelSpec& spec, int lock);
  // The kind's drawing for the rectangle (layer coordinates); none in the base.
  virtual std::unique_ptr<KModelLines> CreateLines(const XRect& drawingRect, const KModelSpec& spec);

  // The background picture's size (what the model takes in its text); empty without a picture.
  XSize GetExtent() const { return extent_; }
  // The drawing's state; none without a drawing.
  std::unique_ptr<KModelState> CaptureState();
  // Handed to the drawing; without a drawing the state goes.
  void RestoreState(std::unique_ptr<KModelState> state);

  bool IsPlaced() const { return placed_; }
  const XPoint& GetPosition() const { return position_; }
  int GetKind() const { return kind_; }
  const KModelOptions& GetOptions() const { return options_; }
  const KModelFormat& GetFormat() const { return format_; }
  KModelLines* GetLines() const { return drawing_.get(); }
  KSmartMonitorSet& GetMonitors() { return monitors_; }
  const XStaticSprite* GetBackground() const { return background_.get(); }

 protected:
  // The options' monitors made for the drawing and stacked in the column moved to the point.
  void MakeMonitors();

 private:
  const KModelOptions& options_;
  const KModelFormat& format_;
  XSize extent_;
  std::unique_ptr<XStaticSprite> background_;
  std::unique_ptr<KModelLines> drawing_;
  KSmartMonitorSet monitors_;
  XPoint position_;
  int kind_ = -1;
  bool placed_ = false;
};
